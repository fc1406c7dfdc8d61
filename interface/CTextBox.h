// A text box: a wide text of any length shown word-wrapped and paged on the
// screen. The box is a scene thing of its own (its position is its CVisual
// position) that owns pictures: a background, a text picture whose render
// target holds the visible page, page-down and page-up icons and an OK
// icon. The page is drawn into the texture only when something changed
// (the text, the page, the device or the font); the icons, or the page keys
// that click them, move it. Lines are numbered from 1; the last page shows
// the last line.
//
// A script can wait on the box (SetWaitingScript): once it has an OK icon,
// the icon, Enter or Right Ctrl plays the click sound and resumes that
// script, and every later answer resumes it again; a box without an OK icon
// resumes nothing. Only the very script given is resumed: one that took its
// index after it was deleted is not.
//
// The box keeps the ids of its pictures and looks them up, so one killed by
// a script simply stops being used; making a picture again kills the one it
// replaces, and the box's own destructor kills them all.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "resources/CVisual.h"

class CPic;
class CScript;

class CTextBox : public CVisual {
public:
    static constexpr int kSortLevel = -2;
    static constexpr int kDefaultLevel = 8;
    static constexpr uint32_t kHiddenIconColour = 0x00FFFFFFu;
    static constexpr uint32_t kShownIconColour = 0xFFFFFFFFu;
    static constexpr int kEnterKey = 28;
    static constexpr int kRightCtrlKey = 157;
    static constexpr int kLeftAltKey = 56;
    static constexpr int kRightAltKey = 184;
    static constexpr int kSoundSize = 256;  // sound file names: at most 255 characters
    static constexpr const char* kClickSound = "sound\\click2.wav";

    // Type 6, sort level -2, font 1, white pen, word wrap, level 8.
    CTextBox();
    ~CTextBox() override;

    void SetPenColor(uint32_t argb) { m_penColour = argb; }
    uint32_t GetPenColor() const { return m_penColour; }
    void SetPenOptions(uint32_t format) { m_penOptions = format; }
    void SetFont(int font);
    int GetFont() const { return m_font; }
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
    // Button icons at the box position plus (x, y); their ids. The arrows
    // are clickable; the OK icon is hidden and not clickable until a script
    // waits on the box.
    int SetDownIcon(float x, float y, const char* normalFile, const char* clickFile);
    int SetUpIcon(float x, float y, const char* normalFile, const char* clickFile);
    int SetOkIcon(float x, float y, const char* normalFile, const char* clickFile);
    // Key codes that click the icons (0: none).
    void SetPageKeys(int upKey, int downKey);
    // The sound of a confirmation (cut to 255 characters; "" plays none).
    void SetClickSound(const char* file);
    const char* GetClickSound() const { return m_clickSound; }

    // The script (an index of the script engine; -1 none) that an answer
    // resumes; shows the OK icon and makes it clickable.
    virtual void SetWaitingScript(int scriptIndex);
    int GetWaitingScript() const { return m_waitingScript; }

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
    virtual void UpdatePositions();

    // Draws the page when dirty (or when its font changed), pages by keys
    // and icons, and answers the waiting script.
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
    int GetOkIcon() const { return m_okIcon; }
    float GetAreaWidth() const { return m_areaWidth; }
    float GetAreaHeight() const { return m_areaHeight; }

protected:
    // What the line counts of the box depend on: the font, its face, size
    // and measured line height, and the width of the text area.
    struct FontMeasure {
        int font = -1;
        int height = 0;
        int lineHeight = 0;
        int width = 0;
        char face[32] = {};
        bool operator==(const FontMeasure& other) const {
            return font == other.font && height == other.height && lineHeight == other.lineHeight &&
                   width == other.width && std::strcmp(face, other.face) == 0;
        }
    };
    FontMeasure MeasureNow() const;

    // The picture with the id while it exists (null otherwise).
    static CPic* FindPic(int id);
    // A new picture in the scene list on the box's pause level; null when
    // the list cannot take it.
    CPic* NewPicture();
    // Kills the picture with the id when it exists (one being replaced).
    static void KillPic(int id);
    int MakeIcon(float x, float y, const char* normalFile, const char* clickFile);
    void PlaceIcon(int id, float offsetX, float offsetY, bool usable) const;
    // Places the text picture and the background.
    void PlaceTextAndBackground() const;
    // Clicks the icon when the key was hit in this tick.
    void ClickOnKey(int key, int icon) const;
    void ClickOnPageKeys() const;
    // True once for each click of the icon (a missing icon: false).
    static bool TakeIconClick(int icon);
    // Enter or Right Ctrl hit in this tick. Enter with an Alt key held is
    // the frame's full-screen toggle and answers nothing.
    static bool ConfirmKeyHit();
    // The font's line height (0 when it has none or there is no font system).
    int LineHeight() const;
    // Plays the click sound and resumes the waiting script while it exists.
    void ResumeWaitingScript() const;
    void SetDirty() { m_dirty = true; }
    void ClearDirty() { m_dirty = false; }
    bool FontChanged() const { return !(MeasureNow() == m_measure); }
    void RememberMeasure() { m_measure = MeasureNow(); }
    int& FirstLine() { return m_firstLine; }
    void SetCounts(int total, int visible) { m_totalLines = total, m_visibleLines = visible; }
    float TextX() const { return m_textX; }
    float TextY() const { return m_textY; }
    uint32_t GetPenOptions() const { return m_penOptions; }

    // Whether the page can move (the arrow icons show then).
    virtual bool CanPageDown() const { return m_firstLine + m_visibleLines <= m_totalLines; }
    virtual bool CanPageUp() const { return m_firstLine > 1; }
    // The waiting script while it exists (null otherwise).
    CScript* FindWaitingScript() const;
    // Remembers the script and its serial.
    void StoreWaitingScript(int scriptIndex);

private:
    bool Confirmed() const;

    int m_textPic = -1, m_background = -1, m_downIcon = -1, m_upIcon = -1, m_okIcon = -1;
    int m_level = kDefaultLevel;
    float m_textX = 0, m_textY = 0, m_areaWidth = 0, m_areaHeight = 0;
    float m_downX = 0, m_downY = 0, m_upX = 0, m_upY = 0, m_okX = 0, m_okY = 0;
    std::u16string m_text;
    int m_font = 1;
    uint32_t m_penColour = 0xFFFFFFFFu;
    uint32_t m_penOptions = 0x10;  // word wrap
    int m_totalLines = 0, m_visibleLines = 0, m_firstLine = 1;
    char m_clickSound[kSoundSize] = {};
    int m_upKey = 0, m_downKey = 0;
    bool m_dirty = false;
    int m_waitingScript = -1;
    uint32_t m_waitingSerial = 0;
    FontMeasure m_measure;
};
