// Size rules of texture image levels.
#include "platform/TextureImage.h"

// Size arithmetic resting on one table: FormatBlockBytes gives the bytes of a texel or a 4x4
// block, and its 0 for an unlisted format is what makes IsTextureImageFormat false and the pitch
// and byte size 0.
bool IsTextureImageFormat(D3DFORMAT format) { return FormatBlockBytes(format) != 0; }

uint32_t FormatBlockBytes(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: return 4;
        case D3DFMT_A4R4G4B4: case D3DFMT_X4R4G4B4: case D3DFMT_R5G6B5:
        case D3DFMT_A1R5G5B5: case D3DFMT_X1R5G5B5: return 2;
        case D3DFMT_DXT1: return 8;
        case D3DFMT_DXT3: case D3DFMT_DXT5: return 16;
        default: return 0;
    }
}

uint64_t LevelPitch(D3DFORMAT format, uint32_t width, uint32_t height) {
    if (width == 0 || height == 0) return 0;
    const uint64_t unit = FormatBlockBytes(format);
    // A partly used block counts whole: a DXT1 level 5 texels wide has (5 + 3) / 4 = 2 blocks, so
    // 16 bytes a row.
    return IsCompressedFormat(format) ? ((uint64_t{width} + 3) / 4) * unit : uint64_t{width} * unit;
}

uint64_t LevelByteSize(D3DFORMAT format, uint32_t width, uint32_t height) {
    const uint64_t rows = IsCompressedFormat(format) ? (uint64_t{height} + 3) / 4 : height;
    return LevelPitch(format, width, height) * rows;
}

uint32_t FullMipChainLength(uint32_t width, uint32_t height) {
    // The longer side sets the count: 8x2 halves through 8, 4, 2, 1, so 4 levels.
    uint32_t size = width > height ? width : height;
    uint32_t levels = 1;
    while (size > 1) {
        size >>= 1;
        ++levels;
    }
    return levels;
}
