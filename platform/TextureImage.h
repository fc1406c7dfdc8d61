// The decoded form of a texture file, as the texture loader uploads it: the
// format the engine sees, and each mip level's texels in that format's memory
// layout (A8R8G8B8: bytes B, G, R, A, i.e. 0xAARRGGBB little-endian words;
// DXT formats stay as their 4x4 blocks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/D3D8Types.h"

enum class ImageFileKind { Unknown, Bmp, Jpg, Tga, Png, Dds };

struct ImageLevel {
    uint32_t width = 0, height = 0;
    // Bytes from one row to the next: a row of texels, or for DXT a row of
    // 4x4 blocks.
    uint32_t pitch = 0;
    std::vector<uint8_t> bytes;  // exactly LevelByteSize(format, width, height)
};

struct TextureImage {
    uint32_t width = 0, height = 0;  // of level 0
    D3DFORMAT format = D3DFMT_UNKNOWN;
    ImageFileKind fileKind = ImageFileKind::Unknown;
    std::vector<ImageLevel> levels;  // level 0 first, each half the previous (at least 1)
};

// Formats a texture image may hold: A8R8G8B8, X8R8G8B8, A4R4G4B4, X4R4G4B4,
// R5G6B5, A1R5G5B5, X1R5G5B5, DXT1, DXT3, DXT5.
bool IsTextureImageFormat(D3DFORMAT format);

// Bytes of one 4x4 block (DXT) or one texel (others); 0 for other formats.
uint32_t FormatBlockBytes(D3DFORMAT format);

// Row pitch and total size of a width x height level of the format, as 64-bit
// values so that hostile sizes cannot overflow; 0 for formats not listed above
// or a zero size.
uint64_t LevelPitch(D3DFORMAT format, uint32_t width, uint32_t height);
uint64_t LevelByteSize(D3DFORMAT format, uint32_t width, uint32_t height);

// Number of levels of a full chain down to 1x1 for the size (1 for 1x1).
uint32_t FullMipChainLength(uint32_t width, uint32_t height);
