// Reads DDS texture files from memory: the header, the pixel format (DXT1,
// DXT3, DXT5 kept compressed; uncompressed 16- and 32-bit formats recognised
// by their bit masks; other uncompressed layouts converted to A8R8G8B8 or
// X8R8G8B8) and every mip level the file stores.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/D3DResult.h"
#include "platform/TextureImage.h"

// The fixed layout of a DDS file: the magic "DDS " and a 124-byte header, then
// the levels, largest first.
struct DdsPixelFormat {
    uint32_t size = 32, flags = 0, fourCC = 0, rgbBitCount = 0;
    uint32_t rMask = 0, gMask = 0, bMask = 0, aMask = 0;
};

struct DdsHeader {
    uint32_t size = 124, flags = 0, height = 0, width = 0, pitchOrLinearSize = 0, depth = 0, mipMapCount = 0;
    DdsPixelFormat pixelFormat;
    uint32_t caps = 0, caps2 = 0;
};

constexpr uint32_t kDdsMagic = 0x20534444;  // "DDS "
constexpr size_t kDdsHeaderBytes = 128;      // magic + header
constexpr uint32_t kDdsFlagMipMapCount = 0x20000;
constexpr uint32_t kDdsPixelAlpha = 0x1;       // alpha mask is valid
constexpr uint32_t kDdsPixelAlphaOnly = 0x2;   // only an alpha channel
constexpr uint32_t kDdsPixelFourCC = 0x4;
constexpr uint32_t kDdsPixelRgb = 0x40;
constexpr uint32_t kDdsPixelLuminance = 0x20000;
constexpr uint32_t kDdsCaps2CubeMap = 0x200;
constexpr uint32_t kDdsCaps2Volume = 0x200000;

// The largest width or height accepted.
constexpr uint32_t kDdsMaxDimension = 16384;

// True when the data starts with the DDS magic.
bool IsDdsData(const uint8_t* data, size_t size);

// Decodes a DDS file into `out`. Any size or offset the data does not hold,
// a zero or oversized dimension, a cube or volume texture or a pixel format
// that cannot be read gives D3DXERR_INVALIDDATA, an error line naming
// `name` (LogErrorMessage) and an empty `out`. A mip count above the full
// chain is cut to the full chain.
HRESULT ReadDds(const uint8_t* data, size_t size, const char* name, TextureImage* out);
