// PNG and JPG encoding through stb_image_write (compiled here, privately).
#include "platform/ImageEncode.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#pragma clang diagnostic ignored "-Wmissing-field-initializers"
#pragma clang diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image_write.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

namespace {

// The write callback for stb, which may hand over the file in several pieces. Each is added at the
// end of the caller's vector, so the encoders must clear it first.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Reorders each texel into the R, G, B, A byte order stb expects: 0x80FF4020 becomes FF 40 20,
// then 80 if there are four channels. Rows are packed without padding, and argb must hold width *
// height texels.
std::vector<uint8_t> ToRgbBytes(uint32_t width, uint32_t height, const uint32_t* argb, int channels) {
    std::vector<uint8_t> bytes(size_t{width} * height * channels);
    for (size_t i = 0; i < size_t{width} * height; ++i) {
        const uint32_t t = argb[i];
        uint8_t* p = bytes.data() + i * channels;
        p[0] = uint8_t(t >> 16);
        p[1] = uint8_t(t >> 8);
        p[2] = uint8_t(t);
        if (channels == 4) p[3] = uint8_t(t >> 24);
    }
    return bytes;
}

// 65535 is the most a JPEG's 16-bit size fields can hold; PNG output is held to the same limit.
bool SizeOk(uint32_t width, uint32_t height) {
    return width > 0 && height > 0 && width <= 65535 && height <= 65535;
}

}  // namespace

bool EncodePng(uint32_t width, uint32_t height, const uint32_t* argb, bool withAlpha, std::vector<uint8_t>* out) {
    out->clear();
    if (!SizeOk(width, height) || !argb) return false;
    const int channels = withAlpha ? 4 : 3;
    const std::vector<uint8_t> bytes = ToRgbBytes(width, height, argb, channels);
    if (!stbi_write_png_to_func(Append, out, int(width), int(height), channels, bytes.data(), int(width) * channels)) {
        // Pieces may already have been appended, so they are dropped: false always comes with an
        // empty vector.
        out->clear();
        return false;
    }
    return true;
}

// Alpha is discarded, as JPEG has no channel for it. The quality goes to stb unchanged.
bool EncodeJpg(uint32_t width, uint32_t height, const uint32_t* argb, int quality, std::vector<uint8_t>* out) {
    out->clear();
    if (!SizeOk(width, height) || !argb) return false;
    const std::vector<uint8_t> bytes = ToRgbBytes(width, height, argb, 3);
    if (!stbi_write_jpg_to_func(Append, out, int(width), int(height), 3, bytes.data(), quality)) {
        out->clear();
        return false;
    }
    return true;
}
