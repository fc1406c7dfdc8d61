// Text boxes' paging (lines numbered from 1, the last page showing the last
// line) and the log console: its ring, the log echo, the grave key, paging
// keys, refills and their pause level.
#include <gtest/gtest.h>

#include <string>

#include "interface/CConsole.h"
#include "interface/CPic.h"
#include "interface/CTextBox.h"
#include "tests/interface/InterfaceTestKit.h"

namespace {

// "L1\r\nL2\r\n...": one line each.
std::u16string NumberedLines(int count) {
    // The "\r\n" after the last item adds no empty line: the tests expect 14 lines from
    // NumberedLines(14). A count of 0 gives an empty text.
    std::u16string text;
    for (int i = 1; i <= count; ++i) {
        const std::string line = "L" + std::to_string(i) + "\r\n";
        // Copying char by char into UTF-16 is right here because the line holds nothing but ASCII.
        text += std::u16string(line.begin(), line.end());
    }
    return text;
}

// A box like the console's: font 0 (30 pixels a line), area 460 x 195: 6 lines.
CTextBox* Box(InterfaceScope& ui) {
    // The visible line count comes from the area height: 195 / 30 is 6.5, so six whole lines show.
    // The page numbers expected in the tests below follow from this, so changing the font or the
    // height changes them too.
    auto* box = ui.Add(new CTextBox());
    box->position.x = 20;
    box->position.y = 50;
    box->SetFont(0);
    box->InitTextArea(512, 256, 15, 7, 460, 195);
    box->SetUpIcon(462, 17, "up.dds", "up2.dds");
    box->SetDownIcon(462, 180, "down.dds", "down2.dds");
    box->SetPageKeys(CConsole::kPageUpKey, CConsole::kPageDownKey);
    return box;
}

// Neither the lookup nor the cast is checked, so use this only while the id names a living CPic.
// Once the pictures are killed, test FindById for null instead.
int IconTint(int id) { return static_cast<CPic*>(g_engine.thingList->FindById(id))->tint; }

// The tint is compared as a signed int, so all bits set is written as -1. The two values differ in
// the top byte alone, the alpha: opaque white against fully transparent white.
constexpr int kShown = -1;  // 0xFFFFFFFF
constexpr int kHidden = 0x00FFFFFF;

}  // namespace

TEST(TextBox, PagesThroughFourteenLinesSixAtATime) {
    InterfaceScope ui;
    CTextBox* box = Box(ui);
    box->SetText(NumberedLines(14).c_str());
    ui.Tick();
    EXPECT_EQ(box->GetTotalLines(), 14);
    EXPECT_EQ(box->GetVisibleLines(), 6);
    EXPECT_EQ(box->GetFirstLine(), 1);
    EXPECT_EQ(IconTint(box->GetUpIcon()), kHidden);
    EXPECT_EQ(IconTint(box->GetDownIcon()), kShown);
    ui.PressKey(CConsole::kPageDownKey);
    EXPECT_EQ(box->GetFirstLine(), 7);
    EXPECT_EQ(IconTint(box->GetUpIcon()), kShown);
    ui.PressKey(CConsole::kPageDownKey);
    EXPECT_EQ(box->GetFirstLine(), 13);  // lines 13 and 14
    EXPECT_EQ(IconTint(box->GetDownIcon()), kHidden);
    ui.PressKey(CConsole::kPageDownKey);
    EXPECT_EQ(box->GetFirstLine(), 13);
    ui.PressKey(CConsole::kPageUpKey);
    EXPECT_EQ(box->GetFirstLine(), 7);
}

// Redraw(true) scrolls to the end and fills the last page, unlike paging by key: 14 - 6 + 1 = 9,
// where the key would reach 13.
TEST(TextBox, TheLastPageEndsWithTheLastLine) {
    InterfaceScope ui;
    CTextBox* box = Box(ui);
    box->SetText(NumberedLines(14).c_str());
    box->Redraw(true);
    EXPECT_EQ(box->GetFirstLine(), 9);  // 9 to 14
    EXPECT_EQ(IconTint(box->GetDownIcon()), kHidden);
    // What is drawn into the page: the six lines "L9" to "L14", 17 glyphs.
    ui.device->ClearLog();
    box->Redraw(false);
    ASSERT_EQ(ui.device->Draws().size(), 1u);
    // "L9" has two glyphs and "L10" to "L14" three each, so 2 + 5 * 3 = 17, with two triangles for
    // each glyph. The line ends draw nothing.
    EXPECT_EQ(ui.device->Draws()[0].primitives, 2u * 17u);
    box->SetText(NumberedLines(4).c_str());
    box->Redraw(true);
    // With four lines the same sum gives 4 - 6 + 1 = -1, so the first line is held at 1.
    EXPECT_EQ(box->GetFirstLine(), 1);
}

TEST(TextBox, PageUpStopsAtTheFirstLine) {
    InterfaceScope ui;
    CTextBox* box = Box(ui);
    box->SetText(NumberedLines(20).c_str());
    box->Redraw(false);
    ui.PressKey(CConsole::kPageDownKey);
    ASSERT_EQ(box->GetFirstLine(), 7);
    box->SetText(NumberedLines(20).c_str());  // a new text keeps the page
    ui.Tick();
    EXPECT_EQ(box->GetFirstLine(), 7);
    ui.PressKey(CConsole::kPageUpKey);
    EXPECT_EQ(box->GetFirstLine(), 1);
    // An empty text has no page in either direction, so both icons must be hidden.
    box->Clear();
    ui.Tick();
    EXPECT_EQ(box->GetTotalLines(), 0);
    EXPECT_EQ(IconTint(box->GetUpIcon()), kHidden);
    EXPECT_EQ(IconTint(box->GetDownIcon()), kHidden);
}

TEST(TextBox, KeepsWorkingWhenItsPicturesAreKilledAndKillsThemWhenItGoes) {
    InterfaceScope ui;
    CTextBox* box = Box(ui);
    box->SetText(NumberedLines(14).c_str());
    // The ids are taken while the pictures exist; later lookups by id show whether they are gone
    // without touching a freed object.
    const int text = box->GetTextPicture(), down = box->GetDownIcon();
    KillAllOfType(&ui.List(), kThingPic);
    ui.Tick();
    EXPECT_EQ(ui.List().FindById(down), nullptr);
    // The page key still reaches the box without its icons. It reports the lack as an error and
    // carries on, and the next SetText and tick must work as well.
    ui.PressKey(CConsole::kPageDownKey);
    EXPECT_TRUE(ui.log.HasError("Got a custom page move command, but no up/down icons exist to set."));
    box->SetText(u"more");
    ui.Tick();

    CTextBox* other = Box(ui);
    const int otherText = other->GetTextPicture();
    other->SetKill();
    ui.Tick(2);
    EXPECT_EQ(ui.List().FindById(otherText), nullptr);
    // The first box has been given a new text and several ticks since its picture was killed, yet
    // nothing has come back under the old id.
    EXPECT_EQ(ui.List().FindById(text), nullptr);
}

TEST(Console, KeepsTheLatestNinetyNineLines) {
    InterfaceScope ui;
    auto* console = ui.Add(new CConsole());
    EXPECT_EQ(g_engine.console, console);
    ASSERT_EQ(console->GetLineCount(), 1);
    EXPECT_STREQ(console->GetLine(0), "(Log Started)\r\n");
    for (int i = 1; i <= 98; ++i) console->AddLine(("line " + std::to_string(i) + "\r\n").c_str());
    EXPECT_EQ(console->GetLineCount(), 99);
    EXPECT_STREQ(console->GetLine(0), "(Log Started)\r\n");
    console->AddLine("line 99\r\n");
    EXPECT_EQ(console->GetLineCount(), 99);
    EXPECT_STREQ(console->GetLine(0), "line 1\r\n");
    EXPECT_STREQ(console->GetLine(98), "line 99\r\n");
    const std::string longLine = std::string(400, 'x') + "\r\n";
    console->AddLine(longLine.c_str());
    const std::string kept = console->GetLine(98);
    // An overlong line is cut in its text, not at its end: 252 characters are kept and "\r\n"
    // follows, 254 in all. Without the line end the next entry would run on in the same line.
    EXPECT_EQ(kept.size(), 254u);
    EXPECT_EQ(kept.substr(252), "\r\n");
    console->SetKill();
    ui.Tick();
    EXPECT_EQ(g_engine.console, nullptr);
}

TEST(Console, ReceivesEveryLogLineWhileItExists) {
    InterfaceScope ui;
    LogMessage("before the console");
    auto* console = ui.Add(new CConsole());
    LogMessage("hello %d", 7);
    LogErrorMessage("trouble");
    // The three lines are "(Log Started)" and the two logged after the console was added; the
    // message logged before it is not picked up later.
    ASSERT_EQ(console->GetLineCount(), 3);
    const std::string hello = console->GetLine(1), trouble = console->GetLine(2);
    // Just the last nine characters are compared, seven of text and two of line end, so whatever
    // the log puts in front does not matter.
    EXPECT_EQ(hello.substr(hello.size() - 9), "hello 7\r\n");
    EXPECT_EQ(trouble.substr(trouble.size() - 9), "trouble\r\n");
}

TEST(Console, TheGraveKeyOpensAndClosesItsBoxScrolledToTheEnd) {
    InterfaceScope ui;
    auto* console = ui.Add(new CConsole());
    for (int i = 1; i <= 40; ++i) LogMessage("entry %d", i);
    ui.PressKey(CConsole::kGraveKey);
    ASSERT_TRUE(console->IsOpen());
    auto* box = dynamic_cast<CTextBox*>(ui.List().FindById(console->GetBoxId()));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetPauseLevel(), CConsole::kPauseLevel);
    EXPECT_EQ(ui.List().FindById(box->GetTextPicture())->GetPauseLevel(), CConsole::kPauseLevel);
    EXPECT_EQ(box->GetLayer(), 80);
    // The start line and 40 entries make at least 41. The box counts lines as laid out, so the
    // total may be higher than the number of entries.
    EXPECT_GE(box->GetTotalLines(), 41);
    EXPECT_EQ(box->GetFirstLine(), box->GetTotalLines() - box->GetVisibleLines() + 1);
    // Paging up, then a new line scrolls back to the end at the next tick.
    ui.PressKey(CConsole::kPageUpKey);
    // After paging up, even the line just below the page is before the last one, so the return to
    // the end further down is a real move.
    EXPECT_LT(box->GetFirstLine() + box->GetVisibleLines(), box->GetTotalLines());
    LogMessage("newest");
    ui.Tick();
    EXPECT_EQ(box->GetFirstLine(), box->GetTotalLines() - box->GetVisibleLines() + 1);
    // A script pause below 300 neither freezes nor removes it.
    g_engine.pauseLevel = 100;
    KillAllOfType(&ui.List(), kThingPic);
    EXPECT_FALSE(ui.List().FindById(box->GetTextPicture())->IsKilled());
    g_engine.pauseLevel = 0;
    // The id is copied first because closing removes the box from the list, after which the
    // pointer must not be used.
    const int boxId = box->GetId();
    ui.PressKey(CConsole::kGraveKey);
    EXPECT_FALSE(console->IsOpen());
    EXPECT_EQ(ui.List().FindById(boxId), nullptr);
    LogMessage("while closed");
    ui.PressKey(CConsole::kGraveKey);
    EXPECT_TRUE(console->IsOpen());
}

TEST(Console, RefillsOnlyWhileRunningAndNotForItsOwnLines) {
    InterfaceScope ui;
    auto* console = ui.Add(new CConsole());
    // With the engine not running, a tick leaves the opened console dirty, so the fill is put off
    // rather than lost.
    g_engine.engineRunning = false;
    console->Open();
    ui.Tick();
    EXPECT_TRUE(console->IsDirty());
    g_engine.engineRunning = true;
    ui.List().InitDeviceObjects();  // the device pass makes the page's texture
    // The page cannot be drawn: the report of it, logged while filling,
    // lands in the ring but does not ask for another fill.
    ui.device->FailNext(DeviceCall::SetRenderTarget, E_FAIL, 4);
    ui.Tick();
    EXPECT_TRUE(ui.log.Contains("Error using D3DXCreateRenderToSurface"));
    EXPECT_FALSE(console->IsDirty());
    // If the report made the console dirty again, a later tick would fill the page once more and
    // could log another report. The count standing still over three ticks shows that this loop
    // does not start.
    const int reports = ui.log.CountContaining("Error using D3DXCreateRenderToSurface");
    ui.Tick(3);
    EXPECT_EQ(ui.log.CountContaining("Error using D3DXCreateRenderToSurface"), reports);
}
