// Choice boxes: the highlight and its keys, pages of whole items (at least
// one), choosing by keys and by the mouse only on lines of the page, the
// chosen id in "G_I_LAST_CHOICE" a tick later for the very script waiting,
// colours, line counts that follow the font, cut texts and killed pictures.
#include <gtest/gtest.h>

#include <string>

#include "interface/CPic.h"
#include "interface/CTextChoice.h"
#include "resources/CResourceTex.h"
#include "tests/interface/InterfaceTestKit.h"

namespace {

constexpr float kX = 100, kY = 300, kTextX = 10, kTextY = 10;
constexpr int kLine = 30;  // font 0's line height

CPic* Pic(InterfaceScope& ui, int id) { return dynamic_cast<CPic*>(ui.List().FindById(id)); }
uint32_t Tint(InterfaceScope& ui, int id) { return static_cast<uint32_t>(Pic(ui, id)->tint); }

// A choice box on font 0 whose area shows `lines` lines, 300 wide.
CTextChoice* Choice(InterfaceScope& ui, int lines = 3) {
    auto* box = ui.Add(new CTextChoice());
    box->position.x = kX;
    box->position.y = kY;
    box->SetFont(0);
    box->InitTextArea(512, 256, kTextX, kTextY, 300, static_cast<float>(lines * kLine + 5));
    box->SetUpIcon(372, 13, ui.Sprite("up.dds", 24, 24).c_str(), ui.Sprite("up2.dds", 24, 24).c_str());
    box->SetDownIcon(372, 129, ui.Sprite("down.dds", 24, 24).c_str(), ui.Sprite("down2.dds", 24, 24).c_str());
    return box;
}

// Items "A", "B", ... with ids 10, 20, ...
void AddItems(CTextChoice* box, int count) {
    for (int i = 0; i < count; ++i) box->AddChoice(10 * (i + 1), std::u16string(1, char16_t(u'A' + i)).c_str());
}

int LastChoice(InterfaceScope& ui) {
    CScript* global = ui.scripts.GetGlobalScript();
    return global->GetVar(global->FindVarIndex("G_I_LAST_CHOICE"))->GetInt();
}

// Clicks the list at the line of the page (0-based), a few pixels in.
void ClickLine(InterfaceScope& ui, int line) {
    ui.ClickAt(kX + kTextX + 5, kY + kTextY + static_cast<float>(line * kLine + 5));
    ui.Tick();
}

}  // namespace

TEST(TextChoice, IsATypeEightTextBoxWithItsColours) {
    InterfaceScope ui;
    CTextChoice* box = Choice(ui);
    EXPECT_EQ(box->GetType(), kThingTextChoice);
    EXPECT_EQ(box->GetSortLevel(), -2);
    EXPECT_EQ(box->GetPenColor(), 0xFFC8BEBEu);
    AddItems(box, 3);
    EXPECT_EQ(box->GetCurrent(), 0);
    box->SetCurrent(20);
    EXPECT_EQ(box->GetCurrent(), 1);
    box->SetCurrent(99);  // no such line
    EXPECT_EQ(box->GetCurrent(), 1);
    // Each line is drawn in its colour: pen, highlight (the current), pen.
    std::vector<uint32_t> colours;
    ui.Tick();
    ui.device->ClearLog();
    box->SetCurrent(10);
    box->SetAlternateColor(0xFF102030u);
    box->Redraw();
    ASSERT_EQ(ui.device->Draws().size(), 3u);
    for (const auto& draw : ui.device->Draws()) {
        uint32_t colour = 0;
        std::memcpy(&colour, draw.vertices.data() + 16, 4);  // the first vertex's diffuse colour
        colours.push_back(colour);
    }
    EXPECT_EQ(colours, (std::vector<uint32_t>{0xFFFFFFFFu, 0xFF102030u, 0xFFC8BEBEu}));
}

TEST(TextChoice, DownMovesTheHighlightAndThePage) {
    InterfaceScope ui;
    CTextChoice* box = Choice(ui);
    AddItems(box, 4);
    ui.Tick();
    EXPECT_EQ(box->GetVisibleLines(), 3);
    EXPECT_EQ(Tint(ui, box->GetUpIcon()), CTextBox::kHiddenIconColour);
    EXPECT_EQ(Tint(ui, box->GetDownIcon()), CTextBox::kShownIconColour);
    for (int i = 0; i < 3; ++i) ui.PressKey(CTextChoice::kDownKey);
    EXPECT_EQ(box->GetCurrent(), 3);
    EXPECT_EQ(box->GetFirstItem(), 3);
    EXPECT_EQ(Tint(ui, box->GetUpIcon()), CTextBox::kShownIconColour);
    EXPECT_EQ(Tint(ui, box->GetDownIcon()), CTextBox::kHiddenIconColour);
    EXPECT_EQ(ui.sounds, std::vector<std::string>(3, "sound\\click3.wav"));
    ui.PressKey(CTextChoice::kDownKey);  // the last item: nothing moves, nothing sounds
    EXPECT_EQ(ui.sounds.size(), 3u);
}

TEST(TextChoice, TheHighlightedItemIsAlwaysOnThePage) {
    InterfaceScope ui;
    CTextChoice* box = Choice(ui);
    AddItems(box, 7);
    ui.Tick();
    std::vector<int> firsts;
    for (int i = 0; i < 6; ++i) {
        ui.PressKey(CTextChoice::kDownKey);
        firsts.push_back(box->GetFirstItem());
        EXPECT_GE(box->GetCurrent(), box->GetFirstItem());
        EXPECT_LT(box->GetCurrent(), box->GetFirstItem() + box->ItemsOnPage(box->GetFirstItem(), 3));
    }
    EXPECT_EQ(firsts, (std::vector<int>{0, 0, 3, 3, 3, 6}));
    for (int i = 0; i < 6; ++i) ui.PressKey(CTextChoice::kUpKey);
    EXPECT_EQ(box->GetCurrent(), 0);
    EXPECT_EQ(box->GetFirstItem(), 0);
}

TEST(TextChoice, OneVisibleLinePagesOneItemAtATimeBothWays) {
    InterfaceScope ui;
    CTextChoice* box = Choice(ui, 1);
    AddItems(box, 3);
    ui.Tick();
    ui.PressKey(CTextChoice::kDownKey);
    EXPECT_EQ(box->GetFirstItem(), 1);
    ui.ClickAt(kX + 372 + 5, kY + 13 + 5);  // the up icon
    ui.Tick();
    EXPECT_EQ(box->GetFirstItem(), 0);
    ui.ClickAt(kX + 372 + 5, kY + 129 + 5);  // the down icon
    ui.Tick();
    EXPECT_EQ(box->GetFirstItem(), 1);
    box->SetCurrent(20);
    ui.PressKey(CTextChoice::kUpKey);  // Up on item 1 shows item 0 again
    EXPECT_EQ(box->GetFirstItem(), 0);
    EXPECT_EQ(box->GetCurrent(), 0);
}

// A two-line item that does not fit the last line is left for the next
// page; an item taller than the page still makes a page of its own, drawn
// cut to it, and paging goes on past it.
TEST(TextChoice, PagesHoldWholeItemsAndAtLeastOne) {
    InterfaceScope ui;
    CTextChoice* box = Choice(ui);
    box->AddChoice(1, u"one");
    box->AddChoice(2, u"two");
    EXPECT_EQ(box->AddChoice(3, u"three\r\nand more"), 2);
    EXPECT_EQ(box->AddChoice(4, u"a\r\nb\r\nc\r\nd\r\ne"), 5);
    box->AddChoice(5, u"five");
    ui.Tick();
    EXPECT_EQ(box->GetTotalLines(), 10);
    EXPECT_EQ(box->ItemsOnPage(0, 3), 2);
    EXPECT_EQ(box->LastVisibleLine(), 2);
    ui.device->ClearLog();
    box->Redraw();
    EXPECT_EQ(ui.device->Draws().size(), 2u);
    EXPECT_EQ(box->ItemsOnPage(3, 3), 1);
    EXPECT_EQ(box->ItemsBackFrom(3, 3), 1);
    std::vector<int> firsts;
    for (int i = 0; i < 4; ++i) {
        ui.ClickAt(kX + 372 + 5, kY + 129 + 5);
        ui.Tick();
        firsts.push_back(box->GetFirstItem());
    }
    EXPECT_EQ(firsts, (std::vector<int>{2, 3, 4, 4}));
    ui.ClickAt(kX + 372 + 5, kY + 13 + 5);
    ui.Tick();
    EXPECT_EQ(box->GetFirstItem(), 3);
    ui.device->ClearLog();
    box->Redraw();
    ASSERT_EQ(ui.device->Draws().size(), 1u);  // the tall item alone, cut to the page:
    EXPECT_EQ(ui.device->Draws()[0].primitives, 2u * 3u);  // "a", "b" and "c"
    EXPECT_EQ(box->ItemAtLine(100), -1);
}

TEST(TextChoice, TheMouseChoosesOnlyLinesOfThePage) {
    InterfaceScope ui;
    CTextChoice* box = Choice(ui);
    AddItems(box, 8);
    ui.Tick();
    for (int i = 0; i < 3; ++i) ui.PressKey(CTextChoice::kDownKey);
    ASSERT_EQ(box->GetFirstItem(), 3);
    EXPECT_EQ(box->ChooseAtPoint(5, 2 * kLine + 5), 60);  // the third line: item 5
    EXPECT_EQ(box->GetChosenItem(), 5);
    ui.Tick();  // delivered
    EXPECT_EQ(box->ChooseAtPoint(5, 3 * kLine + 5), -1);  // below the page
    EXPECT_EQ(box->ChooseAtPoint(301, 5), -1);           // right of the area
    EXPECT_EQ(box->ChooseAtPoint(5, -1), -1);
    // The next Down highlights item 0 again, on its page; on the page at
    // item 6 two items show, and below them nothing is chosen.
    ui.PressKey(CTextChoice::kDownKey);
    EXPECT_EQ(box->GetCurrent(), 0);
    EXPECT_EQ(box->GetFirstItem(), 0);
    for (int i = 0; i < 6; ++i) ui.PressKey(CTextChoice::kDownKey);
    ASSERT_EQ(box->GetFirstItem(), 6);
    EXPECT_EQ(box->ChooseAtPoint(5, 2 * kLine + 5), -1);
    EXPECT_EQ(box->ChooseAtPoint(5, kLine + 5), 80);
    ui.Tick();
    // A tall item cut by the page is chosen on its visible lines only.
    CTextChoice* tall = Choice(ui);
    tall->AddChoice(7, u"a\r\nb\r\nc\r\nd\r\ne");
    ui.Tick();
    EXPECT_EQ(tall->ChooseAtPoint(5, 3 * kLine + 5), -1);
    EXPECT_EQ(tall->ChooseAtPoint(5, 2 * kLine + 5), 7);
}

// Enter on the highlighted line, or a click on a line: the line shows in
// the highlight colour, then on the next tick the id goes into
// "G_I_LAST_CHOICE" and the waiting script runs on; the list takes no click
// meanwhile, and no line is highlighted afterwards.
TEST(TextChoice, AChoiceIsDeliveredToTheWaitingScriptATickLater) {
    InterfaceScope ui;
    ui.scripts.GetGlobalScript()->AddVar("g_i_last_choice", VAR_INT);
    CTextChoice* box = Choice(ui);
    AddItems(box, 3);
    box->SetWaitingScript(ui.WaitingScript());
    ui.Tick();
    ui.keys->Press(CTextChoice::kDownKey);
    ui.Tick();
    ui.keys->Release(CTextChoice::kDownKey);
    ui.keys->Press(CTextBox::kLeftAltKey);  // Alt+Enter toggles the full screen
    ui.PressKey(CTextBox::kEnterKey);
    ui.keys->Release(CTextBox::kLeftAltKey);
    EXPECT_FALSE(box->IsChoicePending());
    ui.keys->Press(CTextBox::kEnterKey);
    ui.Tick();
    EXPECT_TRUE(box->IsChoicePending());
    EXPECT_EQ(box->GetChosenId(), 20);
    EXPECT_FALSE(Pic(ui, box->GetTextPicture())->clickFlag);
    EXPECT_FALSE(ui.log.Contains("resumed"));
    EXPECT_EQ(LastChoice(ui), 0);
    ui.keys->Release(CTextBox::kEnterKey);
    ui.Tick();
    EXPECT_EQ(LastChoice(ui), 20);
    EXPECT_TRUE(ui.log.HasMessage("resumed 1"));
    EXPECT_EQ(box->GetCurrent(), -1);
    EXPECT_TRUE(Pic(ui, box->GetTextPicture())->clickFlag);
    EXPECT_EQ(ui.sounds, (std::vector<std::string>{"sound\\click3.wav", "sound\\click2.wav"}));
    // No highlighted line: Enter chooses nothing.
    ui.PressKey(CTextBox::kEnterKey);
    ui.Tick();
    EXPECT_FALSE(ui.log.HasMessage("resumed 2"));
    // A click on the third line chooses it; the box kept its script.
    ClickLine(ui, 2);
    EXPECT_EQ(box->GetChosenId(), 30);
    EXPECT_TRUE(box->TakeChosenFlag());
    EXPECT_FALSE(box->TakeChosenFlag());
    ui.Tick();
    EXPECT_EQ(LastChoice(ui), 30);
    EXPECT_TRUE(ui.log.HasMessage("resumed 2"));
}

TEST(TextChoice, WithoutAWaitingScriptOrGlobalTheChoiceIsStillMade) {
    InterfaceScope ui;
    ui.scripts.GetGlobalScript()->AddVar("g_i_last_choice", VAR_INT);
    CTextChoice* box = Choice(ui);
    AddItems(box, 2);
    ui.Tick();
    ui.PressKey(CTextBox::kEnterKey);
    EXPECT_FALSE(box->IsChoicePending());
    EXPECT_EQ(LastChoice(ui), 0);

    InterfaceScope bare;  // no "G_I_LAST_CHOICE" in script 0
    CTextChoice* other = Choice(bare);
    AddItems(other, 2);
    other->SetWaitingScript(bare.WaitingScript());
    bare.Tick();
    bare.PressKey(CTextBox::kEnterKey);
    EXPECT_TRUE(bare.log.HasError("CTextChoice, there is no G_I_LAST_CHOICE to hold the choice 10."));
    EXPECT_TRUE(bare.log.HasMessage("resumed 1"));
}

// Item lines are counted with the box's font and width when added and
// counted again when the font changes; texts keep at most 511 characters.
TEST(TextChoice, LineCountsFollowTheFontAndTextsAreCut) {
    InterfaceScope ui;
    CTextChoice* box = Choice(ui);
    const std::u16string words = u"many words that wrap at three hundred pixels";
    const int before = box->AddChoice(1, words.c_str());
    EXPECT_GE(before, 2);
    ui.fonts->ChangeFont(0, "Arial", "", 10);
    ui.Tick();
    EXPECT_LT(box->GetItem(0).lines, before);
    EXPECT_EQ(box->GetTotalLines(), box->GetItem(0).lines);
    box->AddChoice(2, std::u16string(700, u'x').c_str());
    EXPECT_EQ(box->GetItem(1).text.size(), 511u);
    // Lines added before the text area has its width are counted again
    // once it has one.
    auto* early = ui.Add(new CTextChoice());
    early->SetFont(0);
    const int narrow = early->AddChoice(1, words.c_str());
    early->InitTextArea(512, 256, 0, 0, 300, 95);
    ui.Tick();
    EXPECT_LT(early->GetItem(0).lines, narrow);
    EXPECT_EQ(early->GetItem(0).lines, ui.fonts->GetFontHeight(0, words.c_str(), 300));
}

// Pictures killed by a script leave the box choosing without them; a
// paused box neither moves nor chooses.
TEST(TextChoice, KeepsWorkingWithoutItsPicturesAndRestsWhilePaused) {
    InterfaceScope ui;
    CTextChoice* box = Choice(ui);
    AddItems(box, 5);
    ui.Tick();
    g_engine.pauseLevel = 10;
    ui.PressKey(CTextChoice::kDownKey);
    EXPECT_EQ(box->GetCurrent(), 0);
    g_engine.pauseLevel = 0;
    KillAllOfType(&ui.List(), kThingPic);
    ui.Tick();
    EXPECT_EQ(ui.List().FindById(box->GetTextPicture()), nullptr);
    for (int i = 0; i < 4; ++i) ui.PressKey(CTextChoice::kDownKey);
    EXPECT_EQ(box->GetCurrent(), 4);
    ui.PressKey(CTextBox::kEnterKey);
    EXPECT_EQ(box->GetChosenId(), -1);  // delivered
    box->Clear();
    EXPECT_EQ(box->GetItemCount(), 0);
    ui.PressKey(CTextChoice::kDownKey);
    ui.PressKey(CTextBox::kEnterKey);
    EXPECT_EQ(box->GetChosenId(), -1);
}
