// The size and level count a texture made from an image file gets, as the
// file loader decides them before it scales the image and builds the levels.
#pragma once

#include <cstdint>

#include "platform/D3D8Types.h"

// "Take it from the file" for a loader's width, height and level count.
constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;

struct TextureSize {
    uint32_t width = 0, height = 0, levels = 0;
};

// The rule the file loader follows (the same on every device, whatever its
// caps say about power-of-two textures):
// 1. A requested width or height of 0 or D3DX_DEFAULT takes the file's side
//    and rounds it UP to the next power of two (a side that already is one
//    stays): a 100x50 file makes a 128x64 texture, a 3x5 file a 4x8 one.
// 2. A width or height the caller asks for explicitly is used as given
//    (no rounding).
// 3. A side above the device's maximum (MaxTextureWidth/Height, when the caps
//    give one) is cut: a rounded side to the largest power of two within the
//    maximum, an explicit side to the maximum itself.
// 4. Levels: 0 or D3DX_DEFAULT gives the full chain down to 1x1; a request
//    longer than the full chain is cut to it; otherwise the count asked for.
// A zero file side (a broken image) counts as 1.
TextureSize ChooseTextureSize(uint32_t fileWidth, uint32_t fileHeight, uint32_t requestedWidth,
                              uint32_t requestedHeight, uint32_t requestedLevels, const D3DCAPS8& caps);

// The smallest power of two at or above `value` (1 for 0; values above 2^31
// give 2^31).
uint32_t NextPowerOfTwo(uint32_t value);
