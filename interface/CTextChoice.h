// A choice box: a text box that shows a list of lines, each with an id the
// script gave, instead of a running text. The player highlights a line with
// the Up and Down arrows and chooses it with Enter or Right Ctrl, or clicks
// a line with the mouse pointer; the chosen line shows in the highlight
// colour for a tick, then its id goes into the script-0 global
// "G_I_LAST_CHOICE" and the script waiting on the box is resumed (the box
// keeps that script for later choices, and resumes only the very script it
// was given).
//
// In a choice box the text box's first line is the index of the first
// visible item (0-based). A page holds the items that fit whole, and at
// least one: an item taller than the page is drawn cut to it. Line counts
// are taken with the box's font and text-area width, and are taken again
// when either changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/CTickTimer.h"
#include "interface/CTextBox.h"

class CTextChoice : public CTextBox {
public:
    static constexpr uint32_t kDefaultPen = 0xFFC8BEBEu;
    static constexpr uint32_t kHighlight = 0xFFFFFFFFu;
    static constexpr size_t kItemTextSize = 512;  // at most 511 characters
    static constexpr const char* kMoveSound = "sound\\click3.wav";
    static constexpr int kDownKey = 208;
    static constexpr int kUpKey = 200;

    struct Item {
        int id = 0;
        std::u16string text;
        int lines = 0;
    };

    // Type 8, sort level -2, pen colour 0xFFC8BEBE, no items.
    CTextChoice();

    // Appends a line (cut to 511 characters) and answers its wrapped lines.
    int AddChoice(int id, const char16_t* text);
    // Deletes every line; the highlight and the page go back to the first
    // line (a choice already made is still delivered).
    void Clear();
    // The first line with the id is highlighted (nothing when none has it).
    void SetCurrent(int id);
    // True once after each choice.
    bool TakeChosenFlag();
    // The script a delivered choice resumes (-1 none). A choice box answers
    // only with choices: an OK icon it may have stays hidden.
    void SetWaitingScript(int scriptIndex) override { StoreWaitingScript(scriptIndex); }

    void Choose(int item);
    // The point is relative to the text picture; answers the chosen id, or
    // -1 when the point is on no line of the page.
    int ChooseAtPoint(float x, float y);
    void MoveDown();
    void MoveUp();
    void ChooseCurrent();
    void Redraw();
    // The text box's placing; the list is clickable while no choice waits
    // for its delivery.
    void UpdatePositions() override;

    // Idle: keys and clicks act; a pending choice is delivered a tick later.
    void Think() override;

    // Whole items that fit from first on (at least one while first is an
    // item); items back from the given one (inclusive) that fit together
    // (at least one for an item, 0 for none); lines before an item; the
    // item at a 1-based line of the list (-1 past the end); the last line
    // of the page.
    int ItemsOnPage(int first, int visible) const;
    int ItemsBackFrom(int item, int visible) const;
    int LinesBefore(int item) const;
    int ItemAtLine(int line) const;
    int LastVisibleLine() const;

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    const Item& GetItem(int index) const { return m_items[static_cast<size_t>(index)]; }
    int GetCurrent() const { return m_current; }
    int GetFirstItem() const { return GetFirstLine(); }
    int GetChosenId() const { return m_chosenId; }
    int GetChosenItem() const { return m_chosenItem; }
    bool IsChoicePending() const { return m_chosenId != -1; }
    void SetAlternateColor(uint32_t argb) { m_alternate = argb; }
    void SetHighlightColor(uint32_t argb) { m_highlight = argb; }

protected:
    // The arrows show while there are items before or after the page.
    bool CanPageDown() const override;
    bool CanPageUp() const override;

private:
    // Counts the items' lines again when the font or the width changed.
    void RecountIfFontChanged();
    int CountLines(const std::u16string& text) const;
    void DrawItems(int lineHeight);
    void Deliver();
    void MoveTo(int item);
    void StepPageDown();
    void StepPageUp();
    void ShowCurrent();
    void SetTextClickable(bool clickable) const;
    void HandleKeys();

    uint32_t m_alternate = kDefaultPen;
    int m_current = 0;
    std::vector<Item> m_items;
    uint32_t m_highlight = kHighlight;
    int m_chosenItem = -1;
    int m_chosenId = -1;
    CTickTimer m_delayTimer;
    int m_delay = 0;
    bool m_chosenFlag = false;
};
