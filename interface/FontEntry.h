// One text font of the font system: its logical font, the device font made
// from it, the pen colour and format flags it draws with, and the measured
// height of one line. A font without a device font, or whose measure was
// rejected, has a line height of 0: it draws nothing and counts 0 lines.
#pragma once

#include <cstdint>

#include "platform/D3DXFont.h"

class FontEntry {
public:
    static constexpr int kFaceSize = 32;  // at most 31 characters are kept
    static constexpr uint32_t kDefaultPen = 0xFFFFFF00u;  // opaque yellow

    // Height 32 replaced by the given one, weight 500, "Arial" when the
    // face is null or empty; nothing is created yet.
    FontEntry(const char* face, int height);
    ~FontEntry();
    FontEntry(const FontEntry&) = delete;
    FontEntry& operator=(const FontEntry&) = delete;

    // Makes the device font again on the engine's device and measures the
    // line height with "TEST". Failure: "Failed creating font. (%s)" and no
    // font; a line height above 10000 is rejected (0) with "Looks like
    // garbage font was created. Couldn't find %s?".
    void Create();
    // Releases the device font (the line height is kept for later).
    void Release();

    // Draws the text into the rectangle, its bottom first cut down to a
    // whole number of lines (bottom = line height x (bottom / line height)).
    void Render(const char16_t* text, RECT rect) const;
    // Wrapped lines of the text at the width (0 for a null text).
    int CountLines(const char16_t* text, int width) const;
    // Index of the first character of the wrapped line (1-based) of the
    // text at the width; line 1 (or less) gives 0 without measuring. A line
    // past the last one gives one past the text's last blank or line feed;
    // without either "Error compute starting char." is logged and the length
    // comes back (0 for an empty text).
    int LineStart(const char16_t* text, int width, int line) const;

    // Returns the old height; a new one makes the font again while the
    // engine runs.
    int ChangeHeight(int height);
    // Nothing when the height and the face (case ignored) are the current
    // ones; otherwise stores both (the face cut to 31 characters) and makes
    // the font again while the engine runs.
    void SetFace(const char* face, int height);

    const LOGFONT& GetLogFont() const { return m_logFont; }
    ID3DXFont* GetDeviceFont() const { return m_font; }
    int GetLineHeight() const { return m_lineHeight; }
    uint32_t penColour = kDefaultPen;
    uint32_t penOptions = DT_WORDBREAK;

private:
    // Usable for drawing and measuring: a device font and a line height.
    bool Usable() const { return m_font != nullptr && m_lineHeight > 0; }
    void StoreFace(const char* face);

    LOGFONT m_logFont;
    ID3DXFont* m_font = nullptr;
    int m_lineHeight = 0;
};
