// Turns stored texels into A8R8G8B8 words (0xAARRGGBB): 4x4 DXT1/3/5 blocks,
// the 16-bit formats and X8R8G8B8 (whose unused byte reads as opaque). Used by
// texture locks that read back and by tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/D3D8Types.h"

// One texel of a 16-bit format (A4R4G4B4, X4R4G4B4, R5G6B5, A1R5G5B5,
// X1R5G5B5); other formats give 0. Channels widen by repeating their top bits,
// so full scale stays full scale (0xF -> 0xFF, 0x1F -> 0xFF).
uint32_t Texel16ToArgb(D3DFORMAT format, uint16_t texel);

// The 16 texels of one block, row by row (texel (x, y) at out[y * 4 + x]).
// DXT1 with colour 0 <= colour 1 has a transparent black fourth entry; the
// colour half of DXT3/DXT5 blocks always uses four colours. Format must be
// DXT1, DXT3 or DXT5 (others give 16 zero texels); `block` holds 8 bytes for
// DXT1 and 16 for the others.
void DecodeDxtBlock(D3DFORMAT format, const uint8_t* block, uint32_t out[16]);

// A whole width x height level stored with `pitch` bytes per row (per row of
// blocks for DXT) into width * height words, row by row. Fails (false, `out`
// cleared) when the format is not one of the texture image formats or `size`
// bytes do not hold the level.
bool DecodeLevelToArgb(D3DFORMAT format, uint32_t width, uint32_t height, const uint8_t* data, size_t size,
                       size_t pitch, std::vector<uint32_t>* out);
