// Writes A8R8G8B8 texels (0xAARRGGBB words, row by row) as PNG or JPG file
// bytes, through stb_image_write: for test fixtures, failure images of pixel
// tests and the data kit.
#pragma once

#include <cstdint>
#include <vector>

// PNG with an alpha channel when `withAlpha`, else RGB. False (and `out`
// empty) for a zero size or when encoding fails.
bool EncodePng(uint32_t width, uint32_t height, const uint32_t* argb, bool withAlpha, std::vector<uint8_t>* out);

// JPG of the colour channels at the quality (1..100).
bool EncodeJpg(uint32_t width, uint32_t height, const uint32_t* argb, int quality, std::vector<uint8_t>* out);
