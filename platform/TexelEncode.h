// Turns A8R8G8B8 words (0xAARRGGBB) into stored texels: the 16-bit formats,
// X8R8G8B8, and DXT1/3/5 blocks through stb_dxt (DXT1 keeps one-bit alpha by
// its three-colour blocks). The reverse of TexelDecode.h, used by the file
// loader when it scales an image or converts it to another format.
#pragma once

#include <cstdint>

#include "platform/D3D8Types.h"
#include "platform/TextureImage.h"

// One texel of a 16-bit format (A4R4G4B4, X4R4G4B4, R5G6B5, A1R5G5B5,
// X1R5G5B5), channels rounded to the nearest step (A1R5G5B5: alpha 128 and
// above is set); unused bits are set. Other formats give 0.
uint16_t ArgbToTexel16(D3DFORMAT format, uint32_t argb);

// The 16 texels of one 4x4 block (texel (x, y) at texels[y * 4 + x]) as a DXT1
// (8 bytes), DXT3 or DXT5 (16 bytes) block at `out`. DXT1: a block with a
// texel of alpha below 128 becomes a three-colour block whose fourth entry is
// transparent black (those texels use it), so alpha 0/255 survives; other
// blocks are fully opaque. DXT3 keeps 4 bits of alpha (0 and 255 exactly).
// Other formats write nothing.
void EncodeDxtBlock(D3DFORMAT format, const uint32_t texels[16], uint8_t* out);

// A whole width x height level from width * height words (row by row) into
// `out` (size, tightly packed pitch and bytes; DXT edge blocks repeat the last
// row and column). False (`out` cleared) for a zero size or a format that is
// not a texture image format.
bool EncodeLevelFromArgb(D3DFORMAT format, uint32_t width, uint32_t height, const uint32_t* argb,
                         ImageLevel* out);
