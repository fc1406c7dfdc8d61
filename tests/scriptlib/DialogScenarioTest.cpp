// Dialogs, choices and conversations through the real set-up: scripts show
// them, the player answers with keys and the mouse (a fake input system),
// and the scripts run on with the answer.
#include <gtest/gtest.h>

#include <string>

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "interface/CConsole.h"
#include "interface/CConversation.h"
#include "interface/CPic.h"
#include "interface/CTextBox.h"
#include "interface/CTextChoice.h"
#include "script/CScript.h"
#include "script/CScriptEngine.h"
#include "tests/scriptlib/StartupScenario.h"
#include "tools/DemoBuilder.h"
#include "tools/GeneratedTextures.h"
#include "tools/InterfaceArt.h"
#include "tools/KitImage.h"

namespace {

// Runs whole scenes through the engine's set-up: a script is written to a temporary folder, the
// engine is started on it, and fake keys and mouse movements answer what it shows. A test calls
// Start with the body of the init script, finds the boxes by name, sends input, and reads the
// outcome from the log, the boxes and the script variable holding the last choice. Input takes
// effect only while frames run, so the helpers run some after each change. Two derived fixtures
// reuse this for placement on other screen sizes and for the demo's greeter.
class DialogScenario : public StartupScenario {
protected:
    void SetUp() override {
        // The base comes first because the files below go into the folder it prepares; they must
        // all be there before Start runs the script that loads them.
        StartupScenario::SetUp();
        std::string error;
        ASSERT_TRUE(datakit::WriteInterfaceArt(folder.Path(), &error)) << error;
        // The set-up's textures and the terrain's clear overlay, so that a
        // clean run logs no error at all.
        folder.Write("data/textures.txt",
                     "set_texture|1|texture\\grass.dds\r\nset_texture|207|texture\\overlay.dds\r\n");
        datakit::KitImage image;
        ASSERT_TRUE(datakit::MakePatternImage("solid", 8, 8, 0xFF00A000u, 0, &image));
        folder.Write("texture/grass.dds", datakit::EncodeDdsImage(image));
        folder.Write("texture/overlay.dds", datakit::EncodeDdsImage(image));
    }
    // Starts with the init script's MAIN body (a pointer "Pointer" at
    // (0, 0) comes first), in a window or on a full screen of the size,
    // then reads keys and the mouse from the fake.
    void Start(const std::string& body, UINT width = 0, UINT height = 0) {
        // The body is pasted into MAIN after the pointer's lines, so it must not declare "m"
        // again. The pointer starts at (0, 0), and ClickAt needs it to exist under this name.
        Script("script/init.c", "void ONCREATE()\n{\n}\nvoid ONKILL()\n{\n}\nvoid MAIN()\n{\nint m;\nm = CreateEntMouse(\"Pointer\");\n"
                                "EntSetSprite(m, \"interface\\\\pointer.dds\");\nEntSetXY(m, 0.0, 0.0);\n" +
                                    body + "\n}\n");
        CreateAndRun(3, 10, width, height);
        // Switched only after the engine has been created and has run, then given a few frames so
        // that the first key of a test meets a settled scene.
        UseFakeInput();
        RunFrames(3, 10);
    }
    // Null when no thing has the name or when it is of another kind. Look a box up again after
    // frames in which it may have been killed.
    template <class T>
    T* Named(const char* name) {
        return dynamic_cast<T*>(g_thingList.FindByName(name));
    }
    // Moves the pointer onto the screen point and clicks there.
    void ClickAt(float x, float y) {
        // A failed assertion leaves only this helper; the test calling it goes on.
        CThing* pointer = g_thingList.FindByName("Pointer");
        ASSERT_NE(pointer, nullptr);
        const auto* visual = static_cast<CVisual*>(static_cast<CPic*>(pointer));
        // The mouse reports movement, not a place, so the distance from the pointer's present
        // position is sent. From (0, 0) a click at (380, 368) sends 380 and 368; a second click at
        // the same point sends 0 and 0.
        keys->mouse.dx = static_cast<int>(x - visual->position.x);
        keys->mouse.dy = static_cast<int>(y - visual->position.y);
        keys->mouse.buttons[0] = kKeyDownBit;
        RunFrames(3, 10);
        // Letting go and running frames again makes the next click count as a new press instead of
        // a button still held.
        keys->mouse.buttons[0] = 0;
        RunFrames(3, 10);
    }
    // Reads the global script variable where the engine leaves the id of the chosen line. It is an
    // id given to DialogChoiceAdd, not a position in the list.
    int LastChoice() {
        CScript* global = g_engine.scriptEngine->GetGlobalScript();
        return global->GetVar(global->FindVarIndex("G_I_LAST_CHOICE"))->GetInt();
    }
    // Runs one frame and answers the ticks it ran.
    int OneFrame() {
        // A frame need not run exactly one tick, so the counter is compared instead of assuming
        // it.
        const int before = g_engine.tickCount;
        RunFrames(1, 10);
        return g_engine.tickCount - before;
    }
};

// Declares "d" and ends with a complete statement, so tests can append their own lines but must
// not declare "d" again.
const char* kStyledDialog =
    "int d;\nd = CreateDialog(\"Notice\");\nDialogSetStyleDefault(d);\n"
    "DialogSet(d, \"Welcome to the woods.\");\n";

// Three waits in a row on the same box, each ended by a different input. A wait that was not set
// up afresh, or a key that ended two at once, would show in the messages.
TEST_F(DialogScenario, AStyledDialogIsAnsweredByEnterRightCtrlAndAClick) {
    Start(std::string(kStyledDialog) +
          "DialogWaitForOk(d);\nLogMsg(\"ok 1\");\nDialogWaitForOk(d);\nLogMsg(\"ok 2\");\n"
          "DialogWaitForOk(d);\nLogMsg(\"ok 3\");");
    auto* box = Named<CTextBox>("Notice");
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->position.x, 144);
    EXPECT_FLOAT_EQ(box->position.y, 188);
    EXPECT_EQ(box->GetFont(), 2);
    auto* ok = dynamic_cast<CPic*>(g_thingList.FindById(box->GetOkIcon()));
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->noDraw);
    EXPECT_FLOAT_EQ(ok->position.x, 144 + 216);
    EXPECT_FLOAT_EQ(ok->position.y, 188 + 165);
    // Time alone must not end the wait, so frames pass without input before the first key.
    RunFrames(20, 10);
    EXPECT_FALSE(log.HasMessage("ok 1"));
    PressKey(CTextBox::kEnterKey);
    EXPECT_TRUE(log.HasMessage("ok 1"));
    // One press answers one wait, although the script is already waiting again when the key is let
    // go.
    EXPECT_FALSE(log.HasMessage("ok 2"));
    PressKey(CTextBox::kRightCtrlKey);
    EXPECT_TRUE(log.HasMessage("ok 2"));
    // The button's corner is at (144 + 216, 188 + 165) = (360, 353); the click lands 20 right and
    // 15 down of it, at (380, 368).
    ClickAt(144 + 216 + 20, 188 + 165 + 15);
    EXPECT_TRUE(log.HasMessage("ok 3"));
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

// Choosing and delivering are two steps: the box first marks the choice as pending, and the script
// gets it on the following tick.
TEST_F(DialogScenario, AChoiceIsAnsweredByKeysAndByTheMouseATickLater) {
    Start("int c;\nc = CreateDialogChoice(\"Answers\");\nDialogSetStyleDefault(c);\n"
          "DialogChoiceAdd(c, 7, \"Seven\");\nDialogChoiceAdd(c, 8, \"Eight\");\nDialogChoiceAdd(c, 9, \"Nine\");\n"
          "DialogChoiceWait(c);\nLogMsg(\"chose $G_I_LAST_CHOICE$\");\n"
          "DialogChoiceWait(c);\nLogMsg(\"then $G_I_LAST_CHOICE$\");");
    auto* choice = Named<CTextChoice>("Answers");
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->GetItemCount(), 3);
    // The style gave it an OK icon, which a choice box never shows.
    auto* ok = dynamic_cast<CPic*>(g_thingList.FindById(choice->GetOkIcon()));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->noDraw);
    PressKey(CTextChoice::kDownKey);
    EXPECT_EQ(choice->GetCurrent(), 1);
    // Pressed and held by hand rather than with PressKey, which would run past the moment between
    // the two steps. The loop stops at the first frame where the choice is pending, and gives up
    // after five.
    keys->Press(CTextBox::kEnterKey);
    for (int frame = 0; frame < 5 && !choice->IsChoicePending(); ++frame) OneFrame();
    ASSERT_TRUE(choice->IsChoicePending());
    keys->Release(CTextBox::kEnterKey);
    // Still 0 here: the choice is made but not yet handed over.
    EXPECT_EQ(LastChoice(), 0);
    // Asserts that the frame ran a single tick, as otherwise "a tick later" would not be what is
    // measured. The highlighted position 1 then arrives as its id, 8.
    ASSERT_EQ(OneFrame(), 1);
    EXPECT_EQ(LastChoice(), 8);
    EXPECT_TRUE(log.HasMessage("chose 8"));
    // The third line, with the mouse: text at (164, 203), 24 pixels a line.
    ClickAt(144 + 20 + 30, 188 + 15 + 2 * 24 + 10);
    EXPECT_TRUE(log.HasMessage("then 9"));
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

TEST_F(DialogScenario, AConversationClearsItsDialogWhenTheAnswerIsTaken) {
    // The last line uses DialogAdd, which appends. Had the greeting not been cleared, the dialog
    // would read "Hello there, traveller.Farewell.", so the exact comparison at the end proves the
    // clearing.
    Start("int t;\nint d;\nint c;\nt = CreateConversation(\"Talk\");\n"
          "ConversationSetPic(t, \"interface\\\\greeter_face.dds\");\n"
          "d = ConversationGetDialog(t);\nc = ConversationGetChoice(t);\n"
          "DialogSet(d, \"Hello there, traveller.\");\nDialogChoiceAdd(c, 1, \"Hello.\");\n"
          "DialogChoiceAdd(c, 2, \"Goodbye.\");\nDialogChoiceWait(c);\nLogMsg(\"answer $G_I_LAST_CHOICE$\");\n"
          "DialogAdd(d, \"Farewell.\");");
    auto* talk = Named<CConversation>("Talk");
    ASSERT_NE(talk, nullptr);
    auto* dialog = dynamic_cast<CTextBox*>(g_thingList.FindById(talk->GetDialog()));
    auto* choice = dynamic_cast<CTextChoice*>(g_thingList.FindById(talk->GetChoice()));
    ASSERT_TRUE(dialog && choice);
    EXPECT_EQ(dialog->GetText(), u"Hello there, traveller.");
    // Down moves from the first line to the second, whose id is 2; Enter then takes it.
    PressKey(CTextChoice::kDownKey);
    PressKey(CTextBox::kEnterKey);
    EXPECT_TRUE(log.HasMessage("answer 2"));
    // Cleared when the answer was taken, then the script wrote the next line.
    EXPECT_EQ(dialog->GetText(), u"Farewell.");
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

TEST_F(DialogScenario, LongTextsPageAndTheConsoleShowsItsNewestLine) {
    // The loop runs for i from 1 to 30. DialogClear comes first because the shared opening has
    // already set a line, which would make 31. The same 30 messages also fill the log for the
    // console part.
    std::string body = std::string(kStyledDialog) + "int i;\nDialogClear(d);\ni = 1;\nmore:\n"
                       "DialogAdd(d, \"Line $i$ of the story.\\n\");\nLogMsg(\"story line $i$\");\ni += 1;\n"
                       "if (i < 31)\n{\ngoto more;\n}\n";
    Start(body);
    auto* box = Named<CTextBox>("Notice");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetTotalLines(), 30);
    // 200 pixels of height at 24 a line give 8 whole lines; the remaining 8 pixels show no ninth.
    EXPECT_EQ(box->GetVisibleLines(), 200 / 24);
    ClickAt(144 + 462 + 12, 188 + 180 + 12);  // the down arrow
    // Lines count from 1 and the arrow moves by a full page, so the first line goes from 1 to 9.
    EXPECT_EQ(box->GetFirstLine(), 1 + box->GetVisibleLines());
    PressKey(CConsole::kGraveKey);
    CConsole* console = g_engine.console;
    ASSERT_NE(console, nullptr);
    auto* page = dynamic_cast<CTextBox*>(g_thingList.FindById(console->GetBoxId()));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetFirstLine() + page->GetVisibleLines() - 1, page->GetTotalLines());
    // Logged while the console is open, to show that the page takes in new lines and stays at the
    // end.
    LogMessage("the newest line");
    RunFrames(2, 10);
    const std::u16string& text = page->GetText();
    EXPECT_NE(text.find(u"the newest line"), std::u16string::npos);
    EXPECT_EQ(page->GetFirstLine() + page->GetVisibleLines() - 1, page->GetTotalLines());
}

TEST_F(DialogScenario, AnAssignedWaitDoesNotSuspend) {
    Start(std::string(kStyledDialog) + "int w;\nw = DialogWaitForOk(d);\nLogMsg(\"went on\");");
    // No key was sent, so the message can be there only if the script never stopped.
    EXPECT_TRUE(log.HasMessage("went on"));
    auto* box = Named<CTextBox>("Notice");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetWaitingScript(), -1);
}

// The box dies while its script waits: the script stays where it is, the
// box's pictures go with it, and later keys touch nothing.
TEST_F(DialogScenario, ABoxKilledWhileItsScriptWaits) {
    // The killing is done by a second script, since the first one is stuck in its wait. Wait(50)
    // must be long enough for the box to exist still when Start returns, and short enough to end
    // within the frames run below.
    Script("script/killer.c", "void ONCREATE()\n{\n}\nvoid ONKILL()\n{\n}\nvoid MAIN()\n{\nint d;\nWait(50);\nd = EntGetByName(\"Notice\");\nEntKill(d);\n"
                              "LogMsg(\"killed $d$\");\n}\n");
    // The killer has to be created before the wait, as nothing after that line runs.
    Start(std::string(kStyledDialog) + "CreateEntScript(\"Killer\", \"script\\\\killer.c\");\n"
                                       "DialogWaitForOk(d);\nLogMsg(\"never\");");
    auto* box = Named<CTextBox>("Notice");
    ASSERT_NE(box, nullptr);
    // The ids are taken while the box lives; once it is killed the pointer must not be used.
    const int ok = box->GetOkIcon(), text = box->GetTextPicture();
    RunFrames(10, 10);
    // Contains is used because the message goes on with the box's id, which the test does not fix.
    EXPECT_TRUE(log.Contains("killed"));
    EXPECT_EQ(g_thingList.FindByName("Notice"), nullptr);
    EXPECT_EQ(g_thingList.FindById(ok), nullptr);
    EXPECT_EQ(g_thingList.FindById(text), nullptr);
    PressKey(CTextBox::kEnterKey);
    ClickAt(144 + 216 + 20, 188 + 165 + 15);
    EXPECT_FALSE(log.HasMessage("never"));
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

// The default dialog and the conversation are laid out for 800 by 600 and
// moved by half the difference on another screen.
class DialogPlacement : public DialogScenario {
protected:
    // Creates both kinds of box on one screen and expects the same shift for each. A size of 0 by
    // 0 means the normal window of 800 by 600, where the shift is 0.
    void Check(UINT width, UINT height, float dx, float dy) {
        Start(std::string(kStyledDialog) + "int t;\nint td;\nt = CreateConversation(\"Talk\");\n"
                                           "td = ConversationGetDialog(t);\n",
              width, height);
        // Checked first, so that a wrong screen size is reported as such and not as misplaced
        // boxes.
        ASSERT_EQ(g_engine.GetScreenWidth(), width != 0 ? static_cast<int>(width) : 800);
        auto* box = Named<CTextBox>("Notice");
        auto* talk = Named<CConversation>("Talk");
        ASSERT_TRUE(box && talk);
        EXPECT_FLOAT_EQ(box->position.x, 144 + dx);
        EXPECT_FLOAT_EQ(box->position.y, 188 + dy);
        auto* said = dynamic_cast<CTextBox*>(g_thingList.FindById(talk->GetDialog()));
        ASSERT_NE(said, nullptr);
        EXPECT_FLOAT_EQ(said->position.x, 144 + dx);
        EXPECT_FLOAT_EQ(said->position.y, 65 + dy);
    }
};

TEST_F(DialogPlacement, OnTheWindowOf800By600) { Check(0, 0, 0, 0); }
// (1024 - 800) / 2 = 112 and (768 - 600) / 2 = 84, which puts the dialog at (256, 272).
TEST_F(DialogPlacement, OnAFullScreenOf1024By768) { Check(1024, 768, 112, 84); }
// On a smaller screen the shift is negative: the dialog goes to (64, 128) and the conversation's
// text box to (64, 5).
TEST_F(DialogPlacement, OnAFullScreenOf640By480) { Check(640, 480, -80, -60); }

// The demo's greeter talks to Rulvan when he comes up to it: the player
// answers the conversation, and the answer changes what it does.
class DemoGreeter : public DialogScenario {
protected:
    void SetUp() override {
        // Calls the base of the base on purpose: the demo builder fills the folder itself, so the
        // textures written for the other scenarios are left out.
        StartupScenario::SetUp();
        std::string error;
        ASSERT_TRUE(datakit::BuildDemoFolder(std::string(ENGINE_SOURCE_DIR) + "/demo", folder.Path(), &error)) << error;
        CreateAndRun(3, 10);
        UseFakeInput();
        // Rulvan steps up to it.
        auto* greeter = dynamic_cast<CVisual*>(g_thingList.FindByName("Greeter"));
        auto* rulvan = dynamic_cast<CVisual*>(g_thingList.FindByName("Rulvan"));
        ASSERT_NE(greeter, nullptr);
        ASSERT_NE(rulvan, nullptr);
        // Placed 1.5 units away instead of walked there, so the greeting does not depend on
        // movement.
        rulvan->position = greeter->position + D3DXVECTOR3(1.5f, 0, 0);
        // Waits for the conversation to appear rather than for a fixed time, up to 50 frames; on
        // failure the whole log is printed.
        for (int i = 0; i < 50 && Named<CConversation>("GreeterTalk") == nullptr; ++i) RunFrames(1, 10);
        ASSERT_NE(Named<CConversation>("GreeterTalk"), nullptr) << ::testing::PrintToString(log.Texts());
        RunFrames(3, 10);
    }
    // Looked up afresh on each call, because the conversation is removed once it has been
    // answered. Null then, and also when the conversation has no choice box.
    CTextChoice* Answers() {
        auto* talk = Named<CConversation>("GreeterTalk");
        return talk != nullptr ? dynamic_cast<CTextChoice*>(g_thingList.FindById(talk->GetChoice())) : nullptr;
    }
};

TEST_F(DemoGreeter, TellsOfTheTreesWhenAskedWithTheKeys) {
    ASSERT_NE(Answers(), nullptr);
    EXPECT_EQ(Answers()->GetItemCount(), 3);
    EXPECT_EQ(Answers()->GetCurrent(), 0);
    PressKey(CTextChoice::kDownKey);
    // Down and Enter take the second answer, the one that leads to the story.
    PressKey(CTextBox::kEnterKey);
    EXPECT_TRUE(log.HasMessage("Greeter heard answer 2."));
    // The greeter's script needs these frames to remove the conversation and put up the story box.
    RunFrames(2, 10);
    EXPECT_EQ(g_thingList.FindByName("GreeterTalk"), nullptr);
    auto* story = Named<CTextBox>("GreeterStory");
    ASSERT_NE(story, nullptr);
    EXPECT_GT(story->GetTotalLines(), story->GetVisibleLines());  // a page and more
    ClickAt(144 + 462 + 12, 188 + 180 + 12);
    EXPECT_GT(story->GetFirstLine(), 1);
    // Enter now answers the story's own wait, even though the reader is on a later page.
    PressKey(CTextBox::kEnterKey);
    EXPECT_TRUE(log.HasMessage("Greeter told of the trees."));
    RunFrames(2, 10);
    EXPECT_EQ(g_thingList.FindByName("GreeterStory"), nullptr);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

TEST_F(DemoGreeter, TurnsAwayWhenGrowledAtWithTheMouse) {
    // The third answer of the choice box at (202, 397): text at (214, 409),
    // 24 pixels a line.
    ClickAt(214 + 40, 409 + 2 * 24 + 10);
    EXPECT_TRUE(log.HasMessage("Greeter heard answer 3."));
    EXPECT_TRUE(log.HasMessage("Greeter turns away, pale."));
    // This answer must not lead to the story, so no such box may exist.
    EXPECT_EQ(Named<CTextBox>("GreeterStory"), nullptr);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

}  // namespace
