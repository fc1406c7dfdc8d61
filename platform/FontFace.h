// Fonts of this machine: a face name is looked up through fontconfig
// ("Arial" gives Liberation Sans), the file is opened with FreeType at a
// pixel size, and glyphs are measured and rendered as 8-bit coverage. Font
// files a game brings along are made known to the lookup first
// (AddFontFile), as the desktop's font-resource call does.
//
// Sizes follow the desktop's text fonts: a cell height is ascent plus
// descent of the face's Windows metrics (what a positive LOGFONT height
// asks for); an em height is the size of the em square (a negative one).
// Advances are whole pixels after hinting, without kerning.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct FontRequest {
    std::string face;        // family name; empty gives the default face
    int pixelHeight = 16;    // at least 1
    bool cellHeight = true;  // true: ascent + descent = height; false: em = height
    bool bold = false;
    bool italic = false;
};

// One glyph as coverage: rows top first, `width` bytes each (0 none, 255 full).
// left: pixels from the pen position to the first column; top: rows from the
// first row down to the baseline.
struct GlyphImage {
    int width = 0, height = 0;
    int left = 0, top = 0;
    int advance = 0;
    std::vector<uint8_t> coverage;
};

class FontFace {
public:
    // The face that fontconfig matches for the request at its size; null
    // when no font file can be found or opened at all.
    static std::unique_ptr<FontFace> Open(const FontRequest& request);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Pixels above and below the baseline; Height() is their sum (the cell).
    int Ascent() const { return m_ascent; }
    int Descent() const { return m_descent; }
    int Height() const { return m_ascent + m_descent; }
    // The advance of a code point in whole pixels; control characters
    // give 0 (a code point the face lacks shows its missing-glyph box).
    int Advance(uint32_t codePoint);
    // The glyph of a code point; false (and an empty image with the advance)
    // when it has no outline to show, such as a blank.
    bool Render(uint32_t codePoint, GlyphImage* out);
    // The file and the family that were matched.
    const std::string& FilePath() const { return m_path; }
    const std::string& FamilyName() const { return m_family; }

private:
    struct Impl;
    FontFace() = default;
    bool Load(uint32_t codePoint, bool render);

    std::unique_ptr<Impl> m_impl;
    std::string m_path;
    std::string m_family;
    int m_ascent = 0;
    int m_descent = 0;
    int m_asciiAdvance[128] = {};
    bool m_asciiKnown[128] = {};
};

// Makes the faces of the font file (a Windows path, resolved like every
// other) known to the face lookup; false when it is not a font file or
// cannot be read.
bool AddFontFile(const char* windowsPath);

}  // namespace platform
