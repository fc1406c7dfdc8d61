// Glyph texture layout of the fast fonts.
#include "interface/FastFontAtlas.h"

#include <cstdint>

// Chooses the texture size of a fast font, converts its height to pixels and places its glyphs row
// by row. The functions share no state.
uint32_t FastFontTextureSide(int height) {
    if (height > 40) return 1024;
    if (height > 20) return 512;
    return 256;
}

int FastFontPixelHeight(int height, float scale) {
    const int64_t dpi = static_cast<int64_t>(96.0f * scale);
    const int64_t product = static_cast<int64_t>(height) * dpi;
    // Half of 72 is added away from zero, as division truncates: height 11 at scale 1 gives (1056
    // + 36) / 72 = 15.
    const int64_t rounded = product >= 0 ? (product + 36) / 72 : (product - 36) / 72;
    if (rounded > INT32_MAX) return INT32_MAX;
    if (rounded < INT32_MIN) return INT32_MIN;
    return static_cast<int>(rounded);
}

bool LayOutFastGlyphs(const int (&cx)[kFastGlyphCount], const int (&cy)[kFastGlyphCount], int width, int height,
                      FastGlyphCell (&cells)[kFastGlyphCount]) {
    int64_t x = 0, y = 0;
    for (int i = 0; i < kFastGlyphCount; ++i) {
        if (cx[i] < 0 || cy[i] < 0 || cx[i] + 1 > width) return false;
        // At width 256, cells 9 wide advance by 10, so the 26th, at x = 250, starts a new row.
        if (x + cx[i] + 1 > width) {
            y += cy[i] + 1;
            x = 0;
        }
        if (y + cy[i] > height) return false;
        cells[i] = {static_cast<int>(x), static_cast<int>(y), cx[i], cy[i]};
        x += cx[i] + 1;
    }
    return true;
}
