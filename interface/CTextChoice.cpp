// Choice boxes: the list, its pages, the highlight, choosing by keys and by
// the mouse, and delivering the choice to the waiting script.
#include "interface/CTextChoice.h"

#include <algorithm>

#include "core/CInput.h"
#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "interface/CPic.h"
#include "interface/CThingFont.h"
#include "interface/InterfaceSound.h"
#include "interface/LastString.h"
#include "resources/CResourceTex.h"
#include "script/CScript.h"

CTextChoice::CTextChoice() {
    SetType(kThingTextChoice);
    SetPenColor(kDefaultPen);
    // Needed besides clearing the list: the text box starts its first line at 1, while a choice
    // box uses it as an item index that starts at 0.
    Clear();
}

// Writes the box's pen options into the shared font entry before counting, and they stay there
// afterwards. Without a font system an item counts as 0 lines.
int CTextChoice::CountLines(const std::u16string& text) const {
    CThingFont* fonts = g_engine.font;
    if (fonts == nullptr) return 0;
    const unsigned font = static_cast<unsigned>(GetFont());
    fonts->SetPenOptions(font, GetPenOptions());
    return fonts->GetFontHeight(font, text.c_str(), static_cast<int>(GetAreaWidth()));
}

// The measure is remembered only after the recount, so the counts in m_items belong to the
// remembered font and width.
void CTextChoice::RecountIfFontChanged() {
    if (!FontChanged()) return;
    for (Item& item : m_items) item.lines = CountLines(item.text);
    RememberMeasure();
}

int CTextChoice::AddChoice(int id, const char16_t* text) {
    // Brings the older items up to date first, so the new count and the old ones come from the
    // same font and width.
    RecountIfFontChanged();
    Item item;
    item.id = id;
    item.text = text != nullptr ? text : u"";
    if (item.text.size() > kItemTextSize - 1) item.text.resize(kItemTextSize - 1);
    item.lines = CountLines(item.text);
    m_items.push_back(item);
    SetDirty();
    return item.lines;
}

// Leaves m_chosenId and m_chosenItem alone, which keeps a pending choice deliverable, but drops
// the flag that TakeChosenFlag would report.
void CTextChoice::Clear() {
    m_items.clear();
    m_current = 0;
    FirstLine() = 0;
    m_chosenFlag = false;
    SetDirty();
}

void CTextChoice::SetCurrent(int id) {
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].id != id) continue;
        m_current = static_cast<int>(i);
        SetDirty();
        return;
    }
}

bool CTextChoice::TakeChosenFlag() {
    const bool chosen = m_chosenFlag;
    m_chosenFlag = false;
    return chosen;
}

// Adds up whole items until the next would overflow. With items of 2, 1 and 3 lines and 4 visible
// lines, a page from item 0 holds two (2 + 1 = 3, and 3 more would make 6).
int CTextChoice::ItemsOnPage(int first, int visible) const {
    const int count = GetItemCount();
    if (first < 0 || first >= count) return 0;
    int items = 0, lines = 0;
    for (int i = first; i < count && lines + m_items[static_cast<size_t>(i)].lines <= visible; ++i) {
        lines += m_items[static_cast<size_t>(i)].lines;
        ++items;
    }
    // An item taller than the page still counts as one, so paging down moves on by at least one
    // item.
    return std::max(items, 1);
}

// The same sum walked backwards: for items of 2, 1 and 3 lines and 4 visible lines, going back
// from item 2 gives two items (3 + 1 = 4). An index past the end is treated as the last item.
int CTextChoice::ItemsBackFrom(int item, int visible) const {
    if (item < 0 || m_items.empty()) return 0;
    item = std::min(item, GetItemCount() - 1);
    int items = 0, lines = 0;
    for (int i = item; i >= 0 && lines + m_items[static_cast<size_t>(i)].lines <= visible; --i) {
        lines += m_items[static_cast<size_t>(i)].lines;
        ++items;
    }
    return std::max(items, 1);
}

int CTextChoice::LinesBefore(int item) const {
    int lines = 0;
    for (int i = 0; i < item && i < GetItemCount(); ++i) lines += m_items[static_cast<size_t>(i)].lines;
    return lines;
}

int CTextChoice::ItemAtLine(int line) const {
    int lines = 0;
    for (int i = 0; i < GetItemCount(); ++i) {
        lines += m_items[static_cast<size_t>(i)].lines;
        if (lines >= line) return i;
    }
    return -1;
}

int CTextChoice::LastVisibleLine() const {
    const int first = GetFirstLine();
    const int onPage = ItemsOnPage(first, GetVisibleLines());
    return LinesBefore(first + onPage);
}

bool CTextChoice::CanPageDown() const {
    return GetFirstLine() + ItemsOnPage(GetFirstLine(), GetVisibleLines()) < GetItemCount();
}

bool CTextChoice::CanPageUp() const { return GetFirstLine() > 0; }

void CTextChoice::SetTextClickable(bool clickable) const {
    if (CPic* text = FindPic(GetTextPicture())) text->clickFlag = clickable;
}

void CTextChoice::UpdatePositions() {
    CTextBox::UpdatePositions();
    // Redraw ends in this method, so a redraw during a pending choice keeps the list unclickable,
    // and the one in Deliver makes it clickable again.
    SetTextClickable(!IsChoicePending());
}

void CTextChoice::DrawItems(int lineHeight) {
    CPic* pic = FindPic(GetTextPicture());
    CResourceTex* texture = pic != nullptr ? pic->GetSpriteTexture() : nullptr;
    CThingFont* fonts = g_engine.font;
    if (texture == nullptr || fonts == nullptr) return;
    texture->Clear(0);
    const int first = GetFirstLine(), visible = GetVisibleLines();
    const int width = static_cast<int>(GetAreaWidth()), height = static_cast<int>(GetAreaHeight());
    int drawn = 0;
    bool alternate = false;
    // The first item of the page is drawn even when it is taller than the
    // page (cut to it); the others only when they fit whole.
    for (int i = std::max(first, 0); i < GetItemCount(); ++i) {
        const Item& item = m_items[static_cast<size_t>(i)];
        if (i != first && drawn + item.lines > visible) break;
        // The two colours alternate from the top of the page, not by item index, so an item can
        // change colour when the page moves.
        uint32_t colour = alternate ? m_alternate : GetPenColor();
        // A pending choice takes the highlight away from m_current, because a mouse click can
        // choose an item other than the highlighted one.
        if (i == m_chosenItem || (m_chosenItem < 0 && i == m_current)) colour = m_highlight;
        fonts->SetPenColor(static_cast<unsigned>(GetFont()), colour);
        // The top follows the lines already drawn: after 2 lines of height 20 the next item starts
        // at 40. The bottom stays at the area height, which cuts an oversized first item.
        texture->RenderText(GetFont(), RECT{0, drawn * lineHeight, width, height}, item.text.c_str());
        drawn += item.lines;
        alternate = !alternate;
    }
}

// The order matters: the recount feeds LinesBefore, and SetCounts must run before DrawItems, which
// reads the visible line count. An area 100 high with a line height of 30 shows 3 lines.
void CTextChoice::Redraw() {
    ClearDirty();
    RecountIfFontChanged();
    const int lineHeight = LineHeight();
    const int visible = lineHeight > 0 ? static_cast<int>(GetAreaHeight() / static_cast<float>(lineHeight)) : 0;
    SetCounts(LinesBefore(GetItemCount()), visible);
    DrawItems(lineHeight);
    UpdatePositions();
}

void CTextChoice::Choose(int item) {
    if (item < 0 || item >= GetItemCount()) return;
    PlayInterfaceSound(GetClickSound());
    m_chosenItem = item;
    // The id doubles as the pending mark, with -1 for none, so an item needs an id other than -1
    // for its choice to be delivered.
    m_chosenId = m_items[static_cast<size_t>(item)].id;
    m_chosenFlag = true;
    m_delayTimer.SetInterval(m_delay);
    Redraw();
    SetTextClickable(false);
}

int CTextChoice::ChooseAtPoint(float x, float y) {
    const int lineHeight = LineHeight();
    if (lineHeight <= 0 || x < 0 || y < 0 || x > GetAreaWidth()) return -1;
    // Only a line of the page can be chosen: not one below the text area.
    const int onPage = static_cast<int>(y) / lineHeight;
    if (onPage >= GetVisibleLines()) return -1;
    const int line = LinesBefore(GetFirstLine()) + onPage + 1;
    // Rows left blank under the last whole item would otherwise map to the next item, which is not
    // drawn on this page.
    const int item = line <= LastVisibleLine() ? ItemAtLine(line) : -1;
    if (item < 0) return -1;
    Choose(item);
    return m_chosenId;
}

void CTextChoice::StepPageDown() { FirstLine() += ItemsOnPage(GetFirstLine(), GetVisibleLines()); }

// Steps back by as many items as fit ending just before the current page. At item 0 nothing lies
// before it, so the page stays.
void CTextChoice::StepPageUp() {
    FirstLine() = std::max(0, GetFirstLine() - ItemsBackFrom(GetFirstLine() - 1, GetVisibleLines()));
}

// Pages until the highlighted item is on the page; redraws when it paged.
void CTextChoice::ShowCurrent() {
    // Deliver leaves m_current at -1. Without this check the first loop would never end, since
    // StepPageUp stops at 0.
    if (m_current < 0 || m_current >= GetItemCount()) return;
    const int first = GetFirstLine();
    while (m_current < GetFirstLine()) StepPageUp();
    while (m_current >= GetFirstLine() + ItemsOnPage(GetFirstLine(), GetVisibleLines())) StepPageDown();
    if (GetFirstLine() != first) Redraw();
}

// Highlights the item (a sound when it changed) and keeps it on the page.
void CTextChoice::MoveTo(int item) {
    if (item != m_current) {
        PlayInterfaceSound(kMoveSound);
        SetDirty();
    }
    m_current = item;
    ShowCurrent();
}

void CTextChoice::MoveDown() {
    // After a delivery m_current is -1, so the first press of either arrow key highlights item 0.
    if (!m_items.empty()) MoveTo(std::min(m_current + 1, GetItemCount() - 1));
}

void CTextChoice::MoveUp() {
    if (!m_items.empty()) MoveTo(std::clamp(m_current - 1, 0, GetItemCount() - 1));
}

void CTextChoice::ChooseCurrent() {
    if (m_current >= 0 && m_current < GetItemCount()) Choose(m_current);
}

// The id is saved before the reset, and the box is idle and redrawn before the script resumes. A
// missing global is only logged; the script resumes anyway.
void CTextChoice::Deliver() {
    const int id = m_chosenId;
    m_chosenId = m_chosenItem = m_current = -1;
    Redraw();
    CScript* script = FindWaitingScript();
    if (script == nullptr) return;
    if (!SetLastChoice(id)) LogErrorMessage("CTextChoice, there is no G_I_LAST_CHOICE to hold the choice %d.", id);
    script->Resume();
}

void CTextChoice::HandleKeys() {
    const CInput* input = g_engine.input;
    if (input == nullptr) return;
    if (input->IsKeyHit(kDownKey)) MoveDown();
    if (input->IsKeyHit(kUpKey)) MoveUp();
    // Comes after the arrows, so an arrow and Enter hit in the same tick choose the newly
    // highlighted item.
    if (ConfirmKeyHit()) ChooseCurrent();
}

void CTextChoice::Think() {
    // A paused box does not deliver a pending choice either.
    if (IsPaused()) return;
    if (IsDirty() || FontChanged()) Redraw();
    if (IsChoicePending()) {
        // While the delay runs, keys and icon clicks are not handled; once the choice is
        // delivered, the same tick goes on to them.
        if (!m_delayTimer.IsReady()) return;
        Deliver();
    }
    ClickOnPageKeys();
    // The click is taken before CanPageDown is asked, so a click that cannot page is used up
    // instead of acting later.
    if (TakeIconClick(GetDownIcon()) && CanPageDown()) {
        StepPageDown();
        Redraw();
    }
    if (TakeIconClick(GetUpIcon()) && CanPageUp()) {
        StepPageUp();
        Redraw();
    }
    CPic* text = FindPic(GetTextPicture());
    if (text != nullptr && text->TakeClick()) {
        text->SetClicked(false);
        if (!IsChoicePending()) ChooseAtPoint(text->GetClickOffsetX(), text->GetClickOffsetY());
    }
    // Checked again because the click above may just have made a choice; the keys must not replace
    // it in the same tick.
    if (!IsChoicePending()) HandleKeys();
}
