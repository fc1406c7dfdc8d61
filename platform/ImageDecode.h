// Decodes texture files held in memory: DDS through our own reader, BMP, PNG,
// JPG and TGA through stb_image. The file decides the format the engine sees:
// an image with an alpha channel gives A8R8G8B8, one without X8R8G8B8 (its
// unused byte 0xFF); a 16-bit BMP keeps R5G6B5, X1R5G5B5 or A1R5G5B5.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/D3DResult.h"
#include "platform/TextureImage.h"

// Largest width or height, and largest texel count, of a decoded image.
constexpr uint32_t kImageMaxDimension = 16384;
constexpr uint64_t kImageMaxTexels = uint64_t{8192} * 8192;

// The kind of file the bytes hold: DDS by its magic, the others as the
// decoder recognises them (TGA, which has no signature, by a plausible header).
ImageFileKind SniffImageFile(const uint8_t* data, size_t size);

// Decodes the file into `out` (one level, except DDS files with mip levels).
// Empty, truncated, corrupt, oversized or unsupported data gives
// D3DXERR_INVALIDDATA, an error line naming `name` (LogErrorMessage; null
// names "(memory)") and an empty `out`.
HRESULT DecodeImageFile(const uint8_t* data, size_t size, const char* name, TextureImage* out);
