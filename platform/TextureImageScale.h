// Scaling and mip-level generation for textures loaded from files: turns a
// decoded file image (TextureImage) into the size, level count and format the
// texture gets (see TextureSizeRule.h for the size choice).
//
// For the texture loader (D3DXCreateTextureFromFileExA / ...InMemoryEx): after
// ChooseTextureSize, the format choice and CreateTexture, one call fills it:
//     hr = FillTextureFromFileImage(tex, image, format, filter, mipFilter, colorKey);
// (it replaces a loader's own resampling and DXT packing). The parts it is
// made of, BuildTextureLevels and CopyImageLevelToLocked, are public too.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/D3D8Types.h"
#include "platform/D3DResult.h"
#include "platform/TextureImage.h"
#include "platform/TextureSizeRule.h"

// A8R8G8B8 texels (0xAARRGGBB words, row by row, top row first).
struct ArgbPixels {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> texels;
};

// Filter codes, the low byte of the loader's D3DX_FILTER_* flags (NONE 1,
// POINT 2, LINEAR 3, TRIANGLE 4, BOX 5; 0 and D3DX_DEFAULT count as TRIANGLE
// for the top level and BOX for mip levels), with the mirror flags 0x10000
// (U), 0x20000 (V), which hold the edge texels on that axis; without them the
// image wraps at its edges.
//
// Scales to width x height. Same size: a copy. NONE and POINT: the nearest
// texel. Otherwise a filter through stb_image_resize, per axis: a box filter
// where the axis scales by a whole factor (up or down), so texel-aligned
// scales keep exact values (a 2x2 block of one colour becomes one texel of
// that colour, one texel becomes a 2x2 block); a triangle filter elsewhere.
// All four channels are filtered alike (colours of transparent texels stay).
// An empty source or a zero target size gives an empty image.
ArgbPixels ScaleArgbPixels(const ArgbPixels& source, uint32_t width, uint32_t height, uint32_t filter);

// True when every texel's alpha is 0 or 255.
bool HasOnlyBinaryAlpha(const ArgbPixels& image);

// Builds the levels of a texture loaded from a file: size.width x size.height
// at level 0, size.levels levels (0 or more than the full chain: the full
// chain down to 1x1) each half the previous (sides at least 1),
// all in `format`. A level whose size and format the file already holds (and
// no colour key) is copied as stored, so DXT files that fit keep their own
// blocks; the other levels are made from A8R8G8B8: level 0 scaled from the
// file's level 0 with `filter`, each further one halved from the level above
// with `mipFilter`, then encoded in `format` (16-bit formats keep their
// format; DXT1/3/5 are re-encoded with stb_dxt). When the file's alpha is only
// 0 and 255, every made level's alpha is put back to 0 or 255 (128 and above
// opaque), so alpha tests behave the same at every size. A colour key other
// than 0 turns texels of exactly that colour (alpha included) into
// transparent black first.
// False (`out` empty) when the file image has no readable level 0, the format
// is not a texture image format, or the size is zero or beyond
// kImageMaxDimension per side / kImageMaxTexels.
bool BuildTextureLevels(const TextureImage& file, const TextureSize& size, D3DFORMAT format, uint32_t filter,
                        uint32_t mipFilter, D3DCOLOR colorKey, TextureImage* out);

// Copies a level's rows into a locked rectangle of a texture level of the same
// format and size (rows of blocks for DXT). False, copying nothing, when the
// locked pitch is smaller than the level's or the level's bytes are short.
bool CopyImageLevelToLocked(const ImageLevel& level, D3DFORMAT format, const D3DLOCKED_RECT& rect);

class IDirect3DTexture8;

// Fills every level of `texture` (its level-0 size, its level count and the
// format it was created with, which must be `format`) from the file image, as
// BuildTextureLevels makes them (render-target textures of the device, which
// cannot be locked, through their whole-level write). D3DXERR_INVALIDDATA when the levels cannot be
// made or a level's size or format does not match the texture's; the
// texture's error when a lock fails. S_OK otherwise.
HRESULT FillTextureFromFileImage(IDirect3DTexture8* texture, const TextureImage& file, D3DFORMAT format,
                                 uint32_t filter, uint32_t mipFilter, D3DCOLOR colorKey);
