// The glyph texture of a fast font: the size its height asks for, and the
// cells of the characters 32 to 126 laid out in rows from the top-left
// corner, one free pixel after each cell and each row. A layout that does
// not fit the texture is refused, and the fast font then draws its glyphs
// smaller until it does, so no glyph is ever written outside the texture.
#pragma once

#include <cstdint>

constexpr int kFastFirstChar = 32;
constexpr int kFastLastChar = 126;
constexpr int kFastGlyphCount = kFastLastChar - kFastFirstChar + 1;  // 95

struct FastGlyphCell {
    int x = 0, y = 0;    // top-left corner in the texture
    int cx = 0, cy = 0;  // extent of the character
};

// Side of the square texture for a height in points: 1024 above 40, 512
// from 21 to 40, 256 up to 20.
uint32_t FastFontTextureSide(int height);

// The pixel height of a height in points at 96 pixels an inch, scaled:
// (height x (int)(96 x scale) + 36) / 72, as the desktop's rounding does.
int FastFontPixelHeight(int height, float scale);

// Lays the cells out in a texture of width x height; false when a cell
// would pass the texture's bottom or a single cell is wider than it.
bool LayOutFastGlyphs(const int (&cx)[kFastGlyphCount], const int (&cy)[kFastGlyphCount], int width, int height,
                      FastGlyphCell (&cells)[kFastGlyphCount]);
