// The one file that compiles stb_image (privately): the few calls the image
// decoder needs, on plain types.
#pragma once

#include <cstddef>
#include <cstdint>

// Which of its decoders stb_image would pick for the bytes, tried in its own
// order (JPG, PNG, BMP, then TGA, which has no signature).
enum class StbImageKind { None, Jpg, Png, Bmp, Tga };
StbImageKind StbDetectImage(const uint8_t* data, int size);

// Width, height and channel count (1 grey, 2 grey+alpha, 3 RGB, 4 RGBA) of a
// BMP, PNG, JPG or TGA file, without decoding it. False when the bytes are not
// such a file; `why` then names the reason.
bool StbImageInfo(const uint8_t* data, int size, int* width, int* height, int* channels, const char** why);

// Decodes to RGBA bytes, row by row, top row first; free with StbImageFree.
// Null on failure, with the reason in `why`.
uint8_t* StbImageLoadRgba(const uint8_t* data, int size, int* width, int* height, int* channels,
                          const char** why);
void StbImageFree(uint8_t* pixels);
