// A text box: a wide text of any length shown word-wrapped and paged on the
// screen. The box is a scene thing of its own (its position is its CVisual
// position) that owns pictures: a background, a text picture whose render
// target holds the visible page, and page-down and page-up icons. The page
// is drawn into the texture only when something changed; the icons, or
// the page keys that click them, move it. Lines are numbered from 1; the
// last page shows the last line. The box keeps the ids of its pictures and
// looks them up, so one killed by a script simply stops being used; its
// own destructor kills them.
#pragma once

#include <cstdint>
#include <string>

#include "resources/CVisual.h"

class CPic;

class CTextBox : public CVisual {
public:
    static constexpr int kSortLevel = -2;
    static constexpr int kDefaultLevel = 8;
    static constexpr uint32_t kHiddenIconColour = 0x00FFFFFFu;

    // Type 6, sort level -2, font 1, white pen, word wrap, level 8.
    CTextBox();
    ~CTextBox() override;

    void SetPenColor(uint32_t argb) { m_penColour = argb; }
    void SetPenOptions(uint32_t format) { m_penOptions = format; }
    void SetFont(int font);
    // Background at the level, text picture at level + 1, icons at + 2.
    void SetLayer(int level);
    int GetLayer() const { return m_level; }
    // Re-places the pictures after the box position was written.
    void UpdateLayout() { UpdatePositions(); }
    // Creates the text picture ("TBTEXT<box id>", a render target of the
    // texture size) at the offset with the text area; returns its id.
    int InitTextArea(int textureWidth, int textureHeight, float textX, float textY, float areaWidth,
                     float areaHeight);
    // A picture of the file at the box position on the box's level; its id.
    int SetBackground(const char* file);
    // Clickable button icons at the box position plus (x, y); their ids.
    int SetDownIcon(float x, float y, const char* normalFile, const char* clickFile);
    int SetUpIcon(float x, float y, const char* normalFile, const char* clickFile);
    // Key codes that click the icons (0: none).
    void SetPageKeys(int upKey, int downKey);

    void Clear();
    void AddText(const char16_t* text);
    void AddNarrowText(const char* text);
    void SetText(const char16_t* text);
    const std::u16string& GetText() const { return m_text; }

    // Draws the page into the text picture; with scroll to end the page
    // ends with the last line.
    void Redraw(bool scrollToEnd);
    // Positions, layers and icon tints (an icon that cannot be used is
    // transparent, though it can still be clicked).
    void UpdatePositions();

    // Draws the page when dirty, then pages by keys and icons.
    void Think() override;
    // A new device means a new texture: the page is drawn again.
    void RestoreDeviceObjects() override { m_dirty = true; }
    void InitDeviceObjects() override { m_dirty = true; }

    int GetFirstLine() const { return m_firstLine; }
    int GetTotalLines() const { return m_totalLines; }
    int GetVisibleLines() const { return m_visibleLines; }
    bool IsDirty() const { return m_dirty; }
    int GetTextPicture() const { return m_textPic; }
    int GetBackgroundPicture() const { return m_background; }
    int GetDownIcon() const { return m_downIcon; }
    int GetUpIcon() const { return m_upIcon; }

protected:
    // The picture with the id while it exists (null otherwise).
    static CPic* FindPic(int id);
    // A new picture in the scene list on the box's pause level; null when
    // the list cannot take it.
    CPic* NewPicture();
    int MakeIcon(float x, float y, const char* normalFile, const char* clickFile);
    bool CanPageDown() const { return m_firstLine + m_visibleLines <= m_totalLines; }
    bool CanPageUp() const { return m_firstLine > 1; }

private:
    void PlaceIcon(int id, float offsetX, float offsetY, bool usable) const;
    void ClickOnKey(int key, int icon) const;

    int m_textPic = -1, m_background = -1, m_downIcon = -1, m_upIcon = -1;
    int m_level = kDefaultLevel;
    float m_textX = 0, m_textY = 0, m_areaWidth = 0, m_areaHeight = 0;
    float m_downX = 0, m_downY = 0, m_upX = 0, m_upY = 0;
    std::u16string m_text;
    int m_font = 1;
    uint32_t m_penColour = 0xFFFFFFFFu;
    uint32_t m_penOptions = 0x10;  // word wrap
    int m_totalLines = 0, m_visibleLines = 0, m_firstLine = 1;
    int m_upKey = 0, m_downKey = 0;
    bool m_dirty = false;
};
