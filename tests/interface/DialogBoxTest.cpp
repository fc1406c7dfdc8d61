// Text boxes holding a script: the OK icon, Enter (not Alt+Enter) and Right
// Ctrl resume the very script given (and keep it), with "sound\click2.wav";
// clicks reach the box on any layer; pictures made again replace the old
// ones; a font change draws the page again with new line counts.
#include <gtest/gtest.h>

#include <string>

#include "interface/CMouse.h"
#include "interface/CPic.h"
#include "interface/CTextBox.h"
#include "interface/CTextChoice.h"
#include "tests/interface/InterfaceTestKit.h"

namespace {

constexpr float kBoxX = 100, kBoxY = 80;
constexpr float kOkX = 216, kOkY = 165;

CPic* Pic(InterfaceScope& ui, int id) { return dynamic_cast<CPic*>(ui.List().FindById(id)); }

// A dialog like the default one, on font 0 (30 pixels a line): 440 x 200
// shows 6 lines; OK icon 64 x 40 at (216, 165).
CTextBox* Dialog(InterfaceScope& ui, bool withOk = true) {
    auto* box = ui.Add(new CTextBox());
    box->position.x = kBoxX;
    box->position.y = kBoxY;
    box->SetFont(0);
    box->InitTextArea(512, 256, 20, 15, 440, 200);
    box->SetBackground(ui.Sprite("panel.dds", 496, 216).c_str());
    box->SetUpIcon(462, 17, ui.Sprite("up.dds", 24, 24).c_str(), ui.Sprite("up2.dds", 24, 24).c_str());
    box->SetDownIcon(462, 180, ui.Sprite("down.dds", 24, 24).c_str(), ui.Sprite("down2.dds", 24, 24).c_str());
    if (withOk) box->SetOkIcon(kOkX, kOkY, ui.Sprite("ok.dds", 64, 40).c_str(), ui.Sprite("ok2.dds", 64, 40).c_str());
    box->UpdateLayout();
    return box;
}

std::u16string Lines(int count) {
    std::u16string text;
    for (int i = 1; i <= count; ++i) text += u"Line " + std::u16string(1, char16_t(u'a' + i % 26)) + u"\r\n";
    return text;
}

}  // namespace

TEST(DialogBox, EnterRightCtrlAndTheOkIconResumeTheWaitingScriptEachTime) {
    InterfaceScope ui;
    CTextBox* box = Dialog(ui);
    EXPECT_STREQ(box->GetClickSound(), "sound\\click2.wav");
    CPic* ok = Pic(ui, box->GetOkIcon());
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->noDraw);
    EXPECT_FALSE(ok->clickFlag);
    EXPECT_EQ(ok->GetLayer(), CTextBox::kDefaultLevel + 2);
    // An OK icon but no waiting script: Enter does nothing.
    ui.PressKey(CTextBox::kEnterKey);
    EXPECT_TRUE(ui.sounds.empty());

    const int script = ui.WaitingScript();
    box->SetWaitingScript(script);
    EXPECT_FALSE(ok->noDraw);
    EXPECT_TRUE(ok->clickFlag);
    ui.Tick(3);
    EXPECT_FALSE(ui.log.HasMessage("resumed 1"));
    // Alt+Enter toggles the full screen; it answers nothing.
    for (int alt : {CTextBox::kLeftAltKey, CTextBox::kRightAltKey}) {
        ui.keys->Press(alt);
        ui.PressKey(CTextBox::kEnterKey);
        ui.keys->Release(alt);
    }
    EXPECT_FALSE(ui.log.HasMessage("resumed 1"));
    ui.PressKey(CTextBox::kEnterKey);
    EXPECT_TRUE(ui.log.HasMessage("resumed 1"));
    EXPECT_EQ(ui.sounds, std::vector<std::string>{"sound\\click2.wav"});
    ui.PressKey(CTextBox::kRightCtrlKey);
    EXPECT_TRUE(ui.log.HasMessage("resumed 2"));
    ui.ClickAt(kBoxX + kOkX + 10, kBoxY + kOkY + 10);
    ui.Tick();
    EXPECT_TRUE(ui.log.HasMessage("resumed 3"));
    EXPECT_EQ(ui.sounds.size(), 3u);
    EXPECT_FALSE(ok->noDraw);  // the icon stays
    // A click elsewhere, or none, resumes nothing.
    ui.ClickAt(kBoxX + 5, kBoxY + 5);
    ui.Tick(3);
    EXPECT_FALSE(ui.log.HasMessage("resumed 4"));
}

TEST(DialogBox, WithoutAnOkIconNothingResumesTheScript) {
    InterfaceScope ui;
    CTextBox* box = Dialog(ui, false);
    box->SetWaitingScript(ui.WaitingScript());
    ui.PressKey(CTextBox::kEnterKey);
    ui.PressKey(CTextBox::kRightCtrlKey);
    EXPECT_FALSE(ui.log.Contains("resumed"));
    EXPECT_TRUE(ui.sounds.empty());
}

// A box given no script (an assigned call) or one that was deleted
// resumes nothing, not even a new script that took the freed index.
TEST(DialogBox, ResumesOnlyTheVeryScriptItWasGiven) {
    InterfaceScope ui;
    CTextBox* box = Dialog(ui);
    box->SetWaitingScript(-1);
    EXPECT_FALSE(Pic(ui, box->GetOkIcon())->noDraw);  // shown all the same
    const int waiting = ui.WaitingScript();
    ui.ClickAt(kBoxX + kOkX + 10, kBoxY + kOkY + 10);  // an early click is not kept for later
    ui.PressKey(CTextBox::kEnterKey);
    box->SetWaitingScript(waiting);
    ui.Tick(2);
    EXPECT_FALSE(ui.log.Contains("resumed"));
    ui.scripts.DeleteScript(waiting);
    const int reused = ui.WaitingScript();
    ASSERT_EQ(reused, waiting);
    ui.PressKey(CTextBox::kEnterKey);
    EXPECT_FALSE(ui.log.Contains("resumed"));
}

// The pointer (layer 100) clicks icons on a layer above it in its own
// think, after the box has thought and before the icon thinks and clears
// its clicked flag: the click still reaches the box at its next think.
TEST(DialogBox, ClicksOnItsIconsReachItWhateverItsLayer) {
    for (int level : {8, 150}) {
        SCOPED_TRACE(level);
        InterfaceScope ui;
        ui.input.SetExclusiveMouse(true);
        CTextBox* box = Dialog(ui);
        box->SetLayer(level);
        EXPECT_EQ(Pic(ui, box->GetOkIcon())->GetLayer(), level + 2);
        box->SetText(Lines(14).c_str());
        box->SetWaitingScript(ui.WaitingScript());
        CMouse* mouse = ui.Add(new CMouse());
        ui.Tick();
        ASSERT_EQ(box->GetFirstLine(), 1);
        auto clickAt = [&](float x, float y) {
            ui.keys->mouse.dx = static_cast<int>(x - mouse->position.x);
            ui.keys->mouse.dy = static_cast<int>(y - mouse->position.y);
            ui.keys->mouse.buttons[0] = kKeyDownBit;
            ui.Tick(3);
            ui.keys->mouse.buttons[0] = 0;
            ui.Tick(2);
        };
        clickAt(kBoxX + 462 + 10, kBoxY + 180 + 10);
        EXPECT_EQ(box->GetFirstLine(), 7);
        clickAt(kBoxX + kOkX + 10, kBoxY + kOkY + 10);
        EXPECT_TRUE(ui.log.HasMessage("resumed 1"));
    }
}

TEST(DialogBox, MakingItsPicturesAgainKillsTheOnesTheyReplace) {
    InterfaceScope ui;
    CTextBox* box = Dialog(ui);
    const int first[] = {box->GetTextPicture(), box->GetBackgroundPicture(), box->GetUpIcon(), box->GetDownIcon(),
                         box->GetOkIcon()};
    Dialog(ui);  // another box, whose pictures must stay
    box->InitTextArea(512, 256, 20, 15, 440, 200);
    box->SetBackground(ui.Sprite("panel.dds", 496, 216).c_str());
    box->SetUpIcon(462, 17, ui.Sprite("up.dds", 24, 24).c_str(), "");
    box->SetDownIcon(462, 180, ui.Sprite("down.dds", 24, 24).c_str(), "");
    box->SetOkIcon(kOkX, kOkY, ui.Sprite("ok.dds", 64, 40).c_str(), "");
    ui.Tick();
    for (int id : first) EXPECT_EQ(ui.List().FindById(id), nullptr) << id;
    const int now[] = {box->GetTextPicture(), box->GetBackgroundPicture(), box->GetUpIcon(), box->GetDownIcon(),
                       box->GetOkIcon()};
    for (int id : now) EXPECT_NE(Pic(ui, id), nullptr) << id;
    EXPECT_EQ(ui.CountOf(kThingPic), 10);
}

// A later change of the box's font (a script's FontSet) draws the page
// again with the new line counts, without anything else changing.
TEST(DialogBox, AFontChangeRecountsTheLines) {
    InterfaceScope ui;
    CTextBox* box = Dialog(ui);
    box->SetText(Lines(10).c_str());
    ui.Tick();
    EXPECT_EQ(box->GetVisibleLines(), 6);
    EXPECT_EQ(box->GetTotalLines(), 10);
    ui.fonts->ChangeFont(0, "Arial", "", 16);
    ui.Tick();
    EXPECT_EQ(box->GetVisibleLines(), 200 / ui.fonts->GetRealFontHeight(0));
    EXPECT_GT(box->GetVisibleLines(), 10);
    EXPECT_EQ(static_cast<uint32_t>(Pic(ui, box->GetDownIcon())->tint), CTextBox::kHiddenIconColour);
}

// A font that cannot draw (line height 0) counts no line and divides by
// nothing.
TEST(DialogBox, AFontWithoutLinesShowsNothingAndDoesNotFail) {
    InterfaceScope ui;
    CTextBox* box = Dialog(ui);
    box->SetFont(7);  // not added
    box->SetText(Lines(10).c_str());
    ui.Tick();
    EXPECT_EQ(box->GetVisibleLines(), 0);
    EXPECT_EQ(box->GetTotalLines(), 0);
    EXPECT_TRUE(ui.log.Contains("Font 7 has not been added"));
}

// The page is drawn into its texture only when something changed: ticks
// in between draw nothing, for a text box and for a choice box.
TEST(DialogBox, ThinksWithoutDrawingWhileNothingChanges) {
    InterfaceScope ui;
    CTextBox* box = Dialog(ui);
    box->SetText(Lines(10).c_str());
    auto* choice = ui.Add(new CTextChoice());
    choice->SetFont(0);
    choice->InitTextArea(512, 256, 10, 10, 300, 95);
    choice->AddChoice(1, u"One");
    ui.Tick();
    ui.device->ClearLog();
    ui.Tick(5);
    EXPECT_TRUE(ui.device->Draws().empty());
    box->AddText(u"More.");
    ui.Tick();
    EXPECT_EQ(ui.device->Draws().size(), 1u);
}
