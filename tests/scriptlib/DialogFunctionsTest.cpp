// The dialog, choice and conversation functions driven from scripts: what
// the creators make and answer, the default style and its placement, wide
// texts passed as they are, waits that suspend only as statements, font
// changes, and the messages for missing and wrong targets.
#include <gtest/gtest.h>

#include <string>

#include "interface/CConversation.h"
#include "interface/CPic.h"
#include "interface/CTextBox.h"
#include "interface/CTextChoice.h"
#include "tests/scriptlib/PictureHarness.h"

namespace {

// The picture harness with the set-up's fonts 1 ("Arial" 36) and 2 (24).
class DialogHarness : public PictureHarness {
public:
    // Fonts are numbered in the order they are added, from 1. The order must stay: the default
    // style is expected to pick font 2, and the font test changes font 2.
    DialogHarness() {
        fonts->AddFont("Arial", "", 36);
        fonts->AddFont("Arial", "", 24);
    }
    // Turns a script variable into the object it refers to: the variable holds an id, the thing
    // list finds the thing, and the cast checks its kind. Null means either no such thing or one
    // of another kind, so callers assert before using it. Variables are looked up in upper case,
    // so a script's "int d" is read as "D".
    template <class T>
    T* Thing(int script, const char* var) {
        return dynamic_cast<T*>(List().FindById(IdOf(script, var)));
    }
    // Null for an id that no thing has, such as -1 before a picture was made, and for a thing that
    // is no picture.
    CPic* Pic(int id) { return dynamic_cast<CPic*>(List().FindById(id)); }
};

// Used to splice ids into script source, because a later script cannot see the variables of an
// earlier one.
std::string N(int v) { return std::to_string(v); }

}  // namespace

TEST(DialogFunctions, CreatorsMakeTheirKindsAndAnswerIds) {
    DialogHarness h;
    // Exactly 32 letters, the shortest name expected to draw the message. The name is only
    // complained about: the thing is made all the same, as the check on "U" shows.
    const std::string longName(32, 'n');
    const int s = h.RunMain("int d;\nint c;\nint t;\nint u;\nd = CreateDialog(\"Notice\");\n"
                            "c = CreateDialogChoice(\"Answers\");\nt = CreateConversation(\"Talk\");\n"
                            "u = CreateDialog(\"" + longName + "\");");
    auto* box = h.Thing<CTextBox>(s, "D");
    auto* choice = h.Thing<CTextChoice>(s, "C");
    auto* talk = h.Thing<CConversation>(s, "T");
    ASSERT_TRUE(box && choice && talk);
    EXPECT_STREQ(box->GetName(), "Notice");
    EXPECT_EQ(box->GetType(), kThingTextBox);
    EXPECT_STREQ(choice->GetName(), "Answers");
    EXPECT_STREQ(talk->GetName(), "Talk");
    EXPECT_TRUE(box->IsDirty());  // its device objects were made
    EXPECT_TRUE(h.log.HasError(longName + " is too long a thing name. 32 is the max."));
    EXPECT_NE(h.List().FindById(h.IdOf(s, "U")), nullptr);
    // A conversation comes without boxes; the first request makes one.
    EXPECT_EQ(talk->GetPanel(), -1);
    // A and B come from two requests to the same conversation and must be the same id: the first
    // request makes the box, the second finds it again.
    const int s2 = h.RunMain("int a;\nint b;\nint c;\na = ConversationGetDialog(" + N(talk->GetId()) +
                             ");\nb = ConversationGetDialog(" + N(talk->GetId()) + ");\nc = ConversationGetChoice(" +
                             N(talk->GetId()) + ");");
    EXPECT_EQ(h.Var(s2, "A"), h.Var(s2, "B"));
    EXPECT_NE(h.Thing<CTextBox>(s2, "A"), nullptr);
    EXPECT_NE(h.Thing<CTextChoice>(s2, "C"), nullptr);
}

// The layout is made for 800 by 600 and shifted by half the difference in size. For 1024 by 768
// that is 144 + 112 = 256 and 188 + 84 = 272. A width of 801 still gives 144, so the odd half
// pixel is dropped.
TEST(DialogFunctions, TheDefaultStyleLaysTheBoxOutForTheScreen) {
    const struct {
        int width, height;
        float x, y;
    } cases[] = {{800, 600, 144, 188}, {1024, 768, 256, 272}, {640, 480, 64, 128}, {801, 600, 144, 188}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        DialogHarness h;
        // The size has to be set before the script runs, because the style reads it when it is
        // applied and the box is not moved later in this test.
        g_engine.backBufferWidth = c.width;
        g_engine.backBufferHeight = c.height;
        const int s = h.RunMain("int d;\nd = CreateDialog(\"Notice\");\nDialogSetStyleDefault(d);");
        auto* box = h.Thing<CTextBox>(s, "D");
        ASSERT_NE(box, nullptr);
        EXPECT_FLOAT_EQ(box->position.x, c.x);
        EXPECT_FLOAT_EQ(box->position.y, c.y);
        EXPECT_EQ(box->GetFont(), 2);
        EXPECT_FLOAT_EQ(box->GetAreaWidth(), 440);
        EXPECT_FLOAT_EQ(box->GetAreaHeight(), 200);
        CPic* text = h.Pic(box->GetTextPicture());
        CPic* ok = h.Pic(box->GetOkIcon());
        ASSERT_TRUE(text && ok && h.Pic(box->GetBackgroundPicture()));
        // The parts are placed relative to the box, so they move with it. The text starts 20 right
        // and 15 down; being 440 wide it ends at 460, which leaves the arrows at 462 just beside
        // it.
        EXPECT_FLOAT_EQ(text->position.x, c.x + 20);
        EXPECT_FLOAT_EQ(text->position.y, c.y + 15);
        EXPECT_FLOAT_EQ(h.Pic(box->GetUpIcon())->position.y, c.y + 17);
        EXPECT_FLOAT_EQ(h.Pic(box->GetDownIcon())->position.x, c.x + 462);
        EXPECT_FLOAT_EQ(ok->position.x, c.x + 216);
        EXPECT_FLOAT_EQ(ok->position.y, c.y + 165);
        EXPECT_TRUE(ok->noDraw);  // until a script waits
        EXPECT_EQ(h.Pic(box->GetBackgroundPicture())->GetLayer(), 8);
    }
    DialogHarness h;
    // No thing has the id 4242. This function's message does not repeat the id, unlike those of
    // its neighbours.
    h.RunMain("DialogSetStyleDefault(4242);");
    EXPECT_EQ(h.log.Errors(), std::vector<std::string>{"DialogSetStyleDefault got a bad id."});
}

// Texts reach the boxes as the wide text they are (no narrow copy: a
// Greek letter outside the code page survives).
TEST(DialogFunctions, TextsAreAddedSetAndClearedAsWideText) {
    DialogHarness h;
    // Adding appends directly with nothing put between the pieces; the space after "One Ω." comes
    // from the script's own text.
    const int s = h.RunMain("int d;\nd = CreateDialog(\"Notice\");\nDialogAdd(d, \"One Ω. \");\nDialogAdd(d, \"Two.\");");
    auto* box = h.Thing<CTextBox>(s, "D");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetText(), u"One Ω. Two.");
    // The box outlives the script that made it, so the later scripts reach it by number and the
    // pointer stays usable.
    const std::string id = N(box->GetId());
    h.RunMain("DialogSet(" + id + ", \"Replaced.\");");
    EXPECT_EQ(box->GetText(), u"Replaced.");
    h.RunMain("DialogClear(" + id + ");");
    EXPECT_TRUE(box->GetText().empty());
    // A number in place of the text is refused with a message instead of being converted.
    h.RunMain("DialogAdd(" + id + ", 5);");
    EXPECT_TRUE(h.log.HasError("DialogAdd> parm 2 is not a string."));
}

TEST(DialogFunctions, ChoiceLinesAreAddedHighlightedAndCleared) {
    DialogHarness h;
    // Styling a choice works because a choice box is accepted as a text box; the reverse is
    // refused, as the last test shows.
    const int s = h.RunMain("int c;\nc = CreateDialogChoice(\"Answers\");\nDialogSetStyleDefault(c);\n"
                            "DialogChoiceAdd(c, 10, \"Ten\");\nDialogChoiceAdd(c, 20, \"Twenty\");\n"
                            "DialogChoiceAdd(c, 30, \"Thirty\");\nDialogChoiceSetCurrent(c, 20);");
    auto* choice = h.Thing<CTextChoice>(s, "C");
    ASSERT_NE(choice, nullptr);
    ASSERT_EQ(choice->GetItemCount(), 3);
    EXPECT_EQ(choice->GetItem(2).id, 30);
    EXPECT_EQ(choice->GetItem(1).text, u"Twenty");
    EXPECT_EQ(choice->GetItem(1).lines, 1);
    // The script names the line by its id, 20, while GetCurrent answers its position counted from
    // 0, here 1. The ids are chosen so that the two cannot be mistaken for each other.
    EXPECT_EQ(choice->GetCurrent(), 1);
    h.RunMain("DialogChoiceClear(" + N(choice->GetId()) + ");");
    EXPECT_EQ(choice->GetItemCount(), 0);
}

// A wait stands as a statement: the box keeps the script's index and the
// script waits; assigned, the box gets -1 and the script goes on. A box
// that does not exist writes no wait.
TEST(DialogFunctions, WaitsSuspendOnlyAsStatements) {
    DialogHarness h;
    const int made = h.RunMain("int d;\nint c;\nd = CreateDialog(\"Notice\");\nc = CreateDialogChoice(\"Answers\");");
    auto* box = h.Thing<CTextBox>(made, "D");
    auto* choice = h.Thing<CTextChoice>(made, "C");
    ASSERT_TRUE(box && choice);
    const std::string d = N(box->GetId()), c = N(choice->GetId());
    // RunMain returns the script's index, the same number that the box keeps to know whom to wake.
    // The missing message proves that the script stopped at the wait and not after it.
    const int waits = h.RunMain("DialogWaitForOk(" + d + ");\nLogMsg(\"after ok\");");
    EXPECT_EQ(box->GetWaitingScript(), waits);
    EXPECT_TRUE(h.engine.PeekScript(waits)->IsWaiting());
    EXPECT_FALSE(h.log.HasMessage("after ok"));
    const int picks = h.RunMain("DialogChoiceWait(" + c + ");\nLogMsg(\"after pick\");");
    EXPECT_EQ(choice->GetWaitingScript(), picks);
    EXPECT_TRUE(h.engine.PeekScript(picks)->IsWaiting());
    // This runs after the two real waits on purpose: the boxes still hold those scripts' indexes,
    // so reading -1 afterwards shows that the assigned call overwrote them.
    const int assigned = h.RunMain("int w;\nw = DialogWaitForOk(" + d + ");\nw = DialogChoiceWait(" + c +
                                   ");\nLogMsg(\"went on\");");
    EXPECT_TRUE(h.log.HasMessage("went on"));
    EXPECT_FALSE(h.engine.PeekScript(assigned)->IsWaiting());
    EXPECT_EQ(box->GetWaitingScript(), -1);
    EXPECT_EQ(choice->GetWaitingScript(), -1);
    const int missing = h.RunMain("DialogWaitForOk(4242);\nLogMsg(\"no box\");");
    EXPECT_TRUE(h.log.HasMessage("no box"));
    EXPECT_FALSE(h.engine.PeekScript(missing)->IsWaiting());
}

// The panel id is -1 until a picture is set, so finding a panel here proves that
// ConversationSetPic made it. Its resource name ends in the conversation's id, which keeps the
// names of two conversations apart.
TEST(DialogFunctions, ConversationsShowTheirPortrait) {
    DialogHarness h;
    const int s = h.RunMain("int t;\nt = CreateConversation(\"Talk\");\nConversationSetPic(t, \"interface\\\\face.dds\");");
    auto* talk = h.Thing<CConversation>(s, "T");
    ASSERT_NE(talk, nullptr);
    CPic* panel = h.Pic(talk->GetPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(panel->GetName(), "PanelPic");
    EXPECT_EQ(panel->resourceName, "Panel" + N(talk->GetId()));
    EXPECT_FLOAT_EQ(panel->position.x, 584);
}

TEST(DialogFunctions, FontSetChangesAFontOfTheFontSystem) {
    DialogHarness h;
    h.RunMain("FontSet(2, \"Liberation Serif\", \"\", 30);");
    const FontEntry* font = h.fonts->GetFont(2);
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->GetLogFont().lfFaceName, "Liberation Serif");
    EXPECT_EQ(font->GetLogFont().lfHeight, 30);
    EXPECT_EQ(h.log.Errors(), std::vector<std::string>{});
    // FontSet changes an existing font and never adds one, so a number that was not added before
    // is an error.
    h.RunMain("FontSet(9, \"Arial\", \"\", 30);");
    EXPECT_TRUE(h.log.HasError("Font 9 has not been added so it can't be changed."));
    // Without a font system the function must log and return. The pointer is put back at the end,
    // since the harness still owns a font thing at that point.
    g_engine.font = nullptr;
    // Needed because the error about font 9 is still in the log and the next check compares the
    // whole list.
    h.log.Clear();
    h.RunMain("FontSet(2, \"Arial\", \"\", 20);");
    EXPECT_EQ(h.log.Errors(), std::vector<std::string>{"FontSet> Can't change font, font system not initted at all yet."});
    g_engine.font = h.fonts;
}

// A conversation has the text boxes' type but is no text box, and a plain
// text box is no choice box: each function refuses the wrong kind.
TEST(DialogFunctions, TargetsOfTheWrongKindAreRefused) {
    DialogHarness h;
    const int s = h.RunMain("int d;\nint t;\nd = CreateDialog(\"Notice\");\nt = CreateConversation(\"Talk\");");
    const std::string d = h.Var(s, "D"), t = h.Var(s, "T");
    // All four calls stand in one script, so the check also shows that a refused call does not
    // stop the script. The messages must come in the order of the calls.
    h.RunMain("DialogAdd(" + t + ", \"x\");\nDialogSetStyleDefault(" + t + ");\nDialogChoiceAdd(" + d +
              ", 1, \"x\");\nConversationGetDialog(" + d + ");");
    // The extra brackets around the vector are required: the preprocessor does not treat braces as
    // grouping and would split the macro's arguments at the commas.
    EXPECT_EQ(h.log.Errors(), (std::vector<std::string>{
                                  "DialogAdd> thing " + t + " is not a text box.",
                                  "DialogSetStyleDefault> thing " + t + " is not a text box.",
                                  "DialogChoiceAdd> thing " + d + " is not a text choice.",
                                  "ConversationGetDialog> thing " + d + " is not a conversation.",
                              }));
}
