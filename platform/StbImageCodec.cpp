// stb_image compiled for BMP, PNG, JPG and TGA from memory, all of its
// functions static to this file. (This file is built without the sanitizer's
// non-null-argument check: stb copies zero bytes from a null buffer when a PNG
// holds an empty data chunk, which is harmless.)
#include "platform/StbImageCodec.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
#define STBI_MAX_DIMENSIONS 16384
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#pragma clang diagnostic ignored "-Wsign-compare"
#pragma clang diagnostic ignored "-Wmissing-field-initializers"
#pragma clang diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_image.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

bool StbImageInfo(const uint8_t* data, int size, int* width, int* height, int* channels, const char** why) {
    if (stbi_info_from_memory(data, size, width, height, channels)) return true;
    *why = stbi_failure_reason();
    return false;
}

uint8_t* StbImageLoadRgba(const uint8_t* data, int size, int* width, int* height, int* channels,
                          const char** why) {
    uint8_t* pixels = stbi_load_from_memory(data, size, width, height, channels, 4);
    if (!pixels) *why = stbi_failure_reason();
    return pixels;
}

void StbImageFree(uint8_t* pixels) { stbi_image_free(pixels); }

StbImageKind StbDetectImage(const uint8_t* data, int size) {
    if (data == nullptr || size <= 0) return StbImageKind::None;
    stbi__context s;
    stbi__start_mem(&s, data, size);
    if (stbi__jpeg_test(&s)) return StbImageKind::Jpg;
    if (stbi__png_test(&s)) return StbImageKind::Png;
    if (stbi__bmp_test(&s)) return StbImageKind::Bmp;
    if (stbi__tga_test(&s)) return StbImageKind::Tga;
    return StbImageKind::None;
}
