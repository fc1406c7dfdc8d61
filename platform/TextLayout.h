// Line breaking of the desktop's text drawing, in one pass that gives both
// the number of lines and where each starts (the paging of text boxes and
// the console needs both): with word wrap a line breaks at a blank before
// the word that would pass the width, a word longer than the line is broken
// where it overflows, and a line feed (CR LF, CR or LF) always ends a line.
// Measuring goes through a TextMeasure, so tests lay text out with a
// deterministic one and the fonts with their faces.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Text-drawing format flags (the DrawText ones this layer understands).
constexpr uint32_t DT_TOP = 0x0;
constexpr uint32_t DT_LEFT = 0x0;
constexpr uint32_t DT_CENTER = 0x1;
constexpr uint32_t DT_RIGHT = 0x2;
constexpr uint32_t DT_VCENTER = 0x4;
constexpr uint32_t DT_BOTTOM = 0x8;
constexpr uint32_t DT_WORDBREAK = 0x10;
constexpr uint32_t DT_SINGLELINE = 0x20;
constexpr uint32_t DT_EXPANDTABS = 0x40;
constexpr uint32_t DT_NOCLIP = 0x100;
constexpr uint32_t DT_CALCRECT = 0x400;

namespace platform {

// Widths of characters in whole pixels.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual int Advance(uint32_t codePoint) = 0;
};

// One line: the code units [start, end) it shows (blanks where it was
// wrapped and its line feed are outside) and its width in pixels.
struct TextLine {
    int start = 0;
    int end = 0;
    int width = 0;
};

struct TextLayoutResult {
    std::vector<TextLine> lines;
    int widest = 0;
};

// Lays the text out at the width (pixels) with the format's DT_WORDBREAK,
// DT_SINGLELINE and DT_EXPANDTABS. An empty text has no line; a text
// ending in a line feed has no empty line after it. Every line holds at
// least one character, so a width below one character still ends (one
// character a line). Tabs are 8 blanks with DT_EXPANDTABS, else one.
void LayOutText(std::u16string_view text, int width, uint32_t format, TextMeasure& measure, TextLayoutResult* out);

// The code point at index i of the text and how many code units it takes
// (a surrogate pair is one code point; a lone surrogate stands for itself).
uint32_t CodePointAt(std::u16string_view text, size_t i, int* units);

}  // namespace platform
