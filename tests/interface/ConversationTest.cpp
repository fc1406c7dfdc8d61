// Conversations: a type-6 thing that is no text box, its boxes made once
// on request, its layout for 800 by 600 centred on other screens, the
// dialog cleared when an answer is chosen, and its parts killed by scripts
// or with it.
#include <gtest/gtest.h>

#include "interface/CConversation.h"
#include "interface/CPic.h"
#include "interface/CTextBox.h"
#include "interface/CTextChoice.h"
#include "tests/interface/InterfaceTestKit.h"

namespace {

// Looks up a thing by id as a T. Null means either that no thing has the id or that it is of
// another class; the type number could not tell these apart, as a conversation shares its number
// with the text boxes.
template <class T>
T* Find(InterfaceScope& ui, int id) {
    return dynamic_cast<T*>(ui.List().FindById(id));
}

}  // namespace

TEST(Conversation, MakesEachBoxOnceOnItsFirstRequest) {
    InterfaceScope ui;
    auto* talk = ui.Add(new CConversation());
    EXPECT_EQ(talk->GetType(), kThingTextBox);
    EXPECT_STREQ(talk->GetName(), "Conversation");
    EXPECT_EQ(talk->GetSortLevel(), -3);
    // Going through CThing makes this a run-time question about the object. Code that picks things
    // by kThingTextBox can meet a conversation, so it must not cast to CTextBox unchecked.
    EXPECT_EQ(dynamic_cast<CTextBox*>(static_cast<CThing*>(talk)), nullptr);
    EXPECT_EQ(ui.CountOf(kThingTextBox), 1);  // itself: no boxes yet
    const int dialog = talk->GetDialog();
    EXPECT_EQ(talk->GetDialog(), dialog);
    // The second request returned the same id and added nothing: the count is the conversation
    // plus one dialog box. Asking for the dialog does not create the choice box either.
    EXPECT_EQ(ui.CountOf(kThingTextBox), 2);
    EXPECT_EQ(ui.CountOf(kThingTextChoice), 0);
    auto* box = Find<CTextBox>(ui, dialog);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetFont(), 1);
    EXPECT_EQ(box->GetLayer(), 20);
    EXPECT_FLOAT_EQ(box->GetAreaWidth(), 420);
    auto* choice = Find<CTextChoice>(ui, talk->GetChoice());
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(talk->GetChoice(), choice->GetId());
    EXPECT_EQ(choice->GetFont(), 2);
    EXPECT_EQ(choice->GetLayer(), 20);
    EXPECT_FLOAT_EQ(choice->GetAreaHeight(), 140);
}

TEST(Conversation, IsLaidOutFor800By600AndCentredOnOtherScreens) {
    // The offsets are half the difference from 800 by 600: (1024 - 800) / 2 = 112 and (768 - 600)
    // / 2 = 84. On a smaller screen they go negative, (640 - 800) / 2 = -80, and are not clamped
    // to 0.
    const struct {
        int width, height;
        float offsetX, offsetY;
    } cases[] = {{800, 600, 0, 0}, {1024, 768, 112, 84}, {640, 480, -80, -60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        InterfaceScope ui;
        // The screen size has to be set before the conversation is made, because its offsets are
        // fixed from then on.
        g_engine.backBufferWidth = c.width;
        g_engine.backBufferHeight = c.height;
        auto* talk = ui.Add(new CConversation());
        EXPECT_FLOAT_EQ(talk->GetOffsetX(), c.offsetX);
        EXPECT_FLOAT_EQ(talk->GetOffsetY(), c.offsetY);
        auto* dialog = Find<CTextBox>(ui, talk->GetDialog());
        auto* choice = Find<CTextChoice>(ui, talk->GetChoice());
        CPic* panel = Find<CPic>(ui, talk->SetPic(ui.Sprite("face.dds", 64, 64).c_str()));
        ASSERT_TRUE(dialog && choice && panel);
        EXPECT_FLOAT_EQ(dialog->position.x, 144 + c.offsetX);
        EXPECT_FLOAT_EQ(dialog->position.y, 65 + c.offsetY);
        EXPECT_FLOAT_EQ(choice->position.x, 202 + c.offsetX);
        EXPECT_FLOAT_EQ(choice->position.y, 397 + c.offsetY);
        EXPECT_FLOAT_EQ(panel->position.x, 584 + c.offsetX);
        EXPECT_FLOAT_EQ(panel->position.y, 29 + c.offsetY);
        EXPECT_EQ(panel->GetLayer(), 21);
        CPic* up = Find<CPic>(ui, choice->GetUpIcon());
        ASSERT_NE(up, nullptr);
        // The icon is placed relative to the choice box, 372 to the right of its left edge: x is
        // 574 at 800 by 600 and 686 at 1024 by 768.
        EXPECT_FLOAT_EQ(up->position.x, 202 + 372 + c.offsetX);
        EXPECT_EQ(up->GetLayer(), 22);
        // A later change of the screen does not move it again.
        g_engine.backBufferWidth = 1280;
        // Offsets worked out afresh for a width of 1280 would be (1280 - 800) / 2 = 240 and put
        // the dialog at 384, so this catches a Layout that reads the screen size again.
        talk->Layout();
        EXPECT_FLOAT_EQ(dialog->position.x, 144 + c.offsetX);
    }
}

TEST(Conversation, ChoosingAnAnswerClearsTheDialogBeforeTheScriptRunsOn) {
    InterfaceScope ui;
    ui.scripts.GetGlobalScript()->AddVar("g_i_last_choice", VAR_INT);
    auto* talk = ui.Add(new CConversation());
    auto* dialog = Find<CTextBox>(ui, talk->GetDialog());
    auto* choice = Find<CTextChoice>(ui, talk->GetChoice());
    dialog->SetText(u"Well met, stranger.");
    choice->AddChoice(1, u"Hello.");
    choice->AddChoice(2, u"Goodbye.");
    choice->SetWaitingScript(ui.WaitingScript());
    // One tick passes with Enter up, so that the key goes from up to down between two ticks.
    ui.Tick();
    ui.keys->Press(CTextBox::kEnterKey);
    ui.Tick();  // chosen
    ui.keys->Release(CTextBox::kEnterKey);
    EXPECT_EQ(dialog->GetText(), u"Well met, stranger.");
    // The order inside this tick matters: the resumed script may at once set the next line of
    // talk, and a clearing that came after it would wipe that new text.
    ui.Tick();  // the dialog is cleared, then the choice delivered
    EXPECT_TRUE(dialog->GetText().empty());
    // 1 is the number given to AddChoice for the first answer, which is the one chosen when no
    // other key was pressed.
    EXPECT_TRUE(ui.log.HasMessage("resumed 1"));

    // Without a choice box nothing clears the dialog.
    auto* alone = ui.Add(new CConversation());
    auto* said = Find<CTextBox>(ui, alone->GetDialog());
    said->SetText(u"Still here.");
    ui.PressKey(CTextBox::kEnterKey);
    // Enter by itself leaves a dialog's text alone; the clearing comes from a choice being made.
    EXPECT_EQ(said->GetText(), u"Still here.");
}

TEST(Conversation, PartsKilledByScriptsAreMadeAgainAndAllDieWithIt) {
    InterfaceScope ui;
    auto* talk = ui.Add(new CConversation());
    const int dialog = talk->GetDialog(), choice = talk->GetChoice();
    const int panel = talk->SetPic(ui.Sprite("face.dds", 64, 64).c_str());
    // While the panel picture lives, a second SetPic keeps its id, so scripts may go on using the
    // one they hold.
    EXPECT_EQ(talk->SetPic(ui.Sprite("other.dds", 64, 64).c_str()), panel);  // replaced, not added
    EXPECT_STREQ(ui.List().FindById(panel)->GetName(), "PanelPic");
    ui.List().FindById(dialog)->SetKill();
    // This takes every picture in the list, the panel and the boxes' own ones, while the choice
    // box itself is left alive.
    KillAllOfType(&ui.List(), kThingPic);
    ui.Tick();
    ui.Tick();  // the boxes' own pictures go a tick after them
    EXPECT_EQ(ui.List().FindById(dialog), nullptr);
    EXPECT_EQ(ui.List().FindById(panel), nullptr);
    // The conversation still holds the id of the dead dialog here. It has to notice that the id no
    // longer leads to a box and make a new one, rather than hand out the stale number.
    const int again = talk->GetDialog();
    EXPECT_NE(again, dialog);
    EXPECT_NE(Find<CTextBox>(ui, again), nullptr);
    // The choice box was not killed, so its id is unchanged although its pictures were taken away.
    EXPECT_EQ(talk->GetChoice(), choice);
    const int portrait = talk->SetPic(ui.Sprite("face.dds", 64, 64).c_str());
    EXPECT_NE(portrait, panel);
    ui.Tick();
    // Makes sure that there are pictures to lose, or the zero count at the end would prove
    // nothing.
    EXPECT_GT(ui.CountOf(kThingPic), 0);
    talk->SetKill();
    // Three ticks leave room for the deaths to pass down from the conversation to its boxes and
    // from these to their pictures.
    ui.Tick(3);
    EXPECT_EQ(ui.CountOf(kThingTextBox), 0);
    EXPECT_EQ(ui.CountOf(kThingTextChoice), 0);
    EXPECT_EQ(ui.CountOf(kThingPic), 0);
}
