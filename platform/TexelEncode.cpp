// Encoding of A8R8G8B8 texels into the 16-bit formats and DXT blocks.
#include "platform/TexelEncode.h"

#include <algorithm>
#include <cstring>

#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_dxt.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

namespace {

// value (0..255) scaled to 0..maxStep, rounded.
uint32_t Narrow(uint32_t value, uint32_t maxStep) { return (value * maxStep + 127) / 255; }

uint32_t Alpha(uint32_t c) { return c >> 24; }
uint32_t Red(uint32_t c) { return (c >> 16) & 0xFF; }
uint32_t Green(uint32_t c) { return (c >> 8) & 0xFF; }
uint32_t Blue(uint32_t c) { return c & 0xFF; }

// Each channel is rounded on its own: 0x80 in all three gives steps 16, 32 and 16, packed as
// 0x8410.
uint16_t To565(uint32_t c) {
    return uint16_t((Narrow(Red(c), 31) << 11) | (Narrow(Green(c), 63) << 5) | Narrow(Blue(c), 31));
}

// 565 back to 8-bit channels, as the decoder widens them.
void From565(uint16_t c, int rgb[3]) {
    const uint32_t r = c >> 11, g = (c >> 5) & 0x3F, b = c & 0x1F;
    rgb[0] = int((r << 3) | (r >> 2));
    rgb[1] = int((g << 2) | (g >> 4));
    rgb[2] = int((b << 3) | (b >> 2));
}

// The low byte goes first whatever the host's byte order, as the decoder reads it.
void Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// A DXT1 block in three-colour mode (colour 0 <= colour 1): the opaque texels
// pick the nearest of the two end points and their midpoint, the
// transparent ones the fourth, transparent entry.
void EncodeDxt1WithAlpha(const uint32_t texels[16], uint8_t* out) {
    // The bounds start inverted so that the first opaque texel sets both. They are kept per
    // channel, so an end point can be a colour that no texel has: pure red and pure green give
    // black and yellow.
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    bool anyOpaque = false;
    for (int i = 0; i < 16; ++i) {
        // Transparent texels are left out, or their hidden colours would stretch the range and
        // cost the visible ones precision.
        if (Alpha(texels[i]) < 128) continue;
        anyOpaque = true;
        const int c[3] = {int(Red(texels[i])), int(Green(texels[i])), int(Blue(texels[i]))};
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], c[k]);
            hi[k] = std::max(hi[k], c[k]);
        }
    }
    // With no opaque texel both end points stay 0. Being equal, they still select three-colour
    // mode, and every texel gets index 3.
    uint16_t c0 = 0, c1 = 0;
    if (anyOpaque) {
        c0 = To565((uint32_t(lo[0]) << 16) | (uint32_t(lo[1]) << 8) | uint32_t(lo[2]));
        c1 = To565((uint32_t(hi[0]) << 16) | (uint32_t(hi[1]) << 8) | uint32_t(hi[2]));
        // The order of the end points is what selects the mode: with colour 0 above colour 1, a
        // decoder would read index 3 as an opaque blend.
        if (c0 > c1) std::swap(c0, c1);
    }
    int palette[3][3];
    From565(c0, palette[0]);
    From565(c1, palette[1]);
    // The midpoint is taken from the widened end points with the decoder's own rounding, so
    // distances are measured to the colours that will be read back.
    for (int k = 0; k < 3; ++k) palette[2][k] = (palette[0][k] + palette[1][k] + 1) / 2;
    uint32_t indices = 0;
    for (int i = 0; i < 16; ++i) {
        uint32_t best = 3;
        if (Alpha(texels[i]) >= 128) {
            const int c[3] = {int(Red(texels[i])), int(Green(texels[i])), int(Blue(texels[i]))};
            // This start value is above the largest possible distance, 3 * 255 * 255 = 195075, so
            // an opaque texel always leaves index 3. On a tie the lower index stays.
            int bestDistance = 1 << 30;
            for (uint32_t p = 0; p < 3; ++p) {
                int d = 0;
                for (int k = 0; k < 3; ++k) d += (c[k] - palette[p][k]) * (c[k] - palette[p][k]);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = p;
                }
            }
        }
        indices |= best << (i * 2);
    }
    Put16(out, c0);
    Put16(out + 2, c1);
    for (int i = 0; i < 4; ++i) out[4 + i] = uint8_t(indices >> (i * 8));
}

}  // namespace

uint16_t ArgbToTexel16(D3DFORMAT format, uint32_t c) {
    const uint32_t a = Alpha(c), r = Red(c), g = Green(c), b = Blue(c);
    switch (format) {
        case D3DFMT_R5G6B5: return To565(c);
        case D3DFMT_X1R5G5B5:
            return uint16_t(0x8000 | (Narrow(r, 31) << 10) | (Narrow(g, 31) << 5) | Narrow(b, 31));
        case D3DFMT_A1R5G5B5:
            return uint16_t((a >= 128 ? 0x8000 : 0) | (Narrow(r, 31) << 10) | (Narrow(g, 31) << 5) | Narrow(b, 31));
        case D3DFMT_A4R4G4B4:
            // Alpha is rounded like the colours: 128 gives 2047 / 255 = 8, which the decoder
            // widens to 136.
            return uint16_t((Narrow(a, 15) << 12) | (Narrow(r, 15) << 8) | (Narrow(g, 15) << 4) | Narrow(b, 15));
        case D3DFMT_X4R4G4B4:
            return uint16_t(0xF000 | (Narrow(r, 15) << 8) | (Narrow(g, 15) << 4) | Narrow(b, 15));
        default: return 0;
    }
}

void EncodeDxtBlock(D3DFORMAT format, const uint32_t texels[16], uint8_t* out) {
    if (format != D3DFMT_DXT1 && format != D3DFMT_DXT3 && format != D3DFMT_DXT5) return;
    // stb_dxt takes the texels as bytes in the order R, G, B, A, so the words are taken apart
    // rather than passed as they lie in memory.
    uint8_t rgba[64];
    bool anyTransparent = false;
    for (int i = 0; i < 16; ++i) {
        rgba[i * 4 + 0] = uint8_t(Red(texels[i]));
        rgba[i * 4 + 1] = uint8_t(Green(texels[i]));
        rgba[i * 4 + 2] = uint8_t(Blue(texels[i]));
        rgba[i * 4 + 3] = uint8_t(Alpha(texels[i]));
        // A single texel below 128 is enough to switch a whole DXT1 block to three-colour mode.
        // The flag has no effect on DXT3 and DXT5, which store alpha separately.
        anyTransparent = anyTransparent || Alpha(texels[i]) < 128;
    }
    if (format == D3DFMT_DXT1) {
        if (anyTransparent)
            EncodeDxt1WithAlpha(texels, out);
        else
            stb_compress_dxt_block(out, rgba, 0, STB_DXT_HIGHQUAL);
        return;
    }
    if (format == D3DFMT_DXT5) {
        // The alpha argument of 1 makes stb write the eight alpha bytes first and the colours
        // after them, 16 bytes in all.
        stb_compress_dxt_block(out, rgba, 1, STB_DXT_HIGHQUAL);
        return;
    }
    // DXT3: 4-bit alpha, two texels a byte (low nibble first), then colours.
    for (int i = 0; i < 8; ++i)
        out[i] = uint8_t(Narrow(Alpha(texels[i * 2]), 15) | (Narrow(Alpha(texels[i * 2 + 1]), 15) << 4));
    // With the alpha argument 0, stb writes just the eight colour bytes, so the alphas stored
    // before them stay intact.
    stb_compress_dxt_block(out + 8, rgba, 0, STB_DXT_HIGHQUAL);
}

bool EncodeLevelFromArgb(D3DFORMAT format, uint32_t width, uint32_t height, const uint32_t* argb,
                         ImageLevel* out) {
    *out = ImageLevel{};
    const uint64_t bytes = LevelByteSize(format, width, height);
    // This check comes before the fields are set, so a refused call leaves an empty level.
    if (bytes == 0 || !argb) return false;
    out->width = width;
    out->height = height;
    out->pitch = uint32_t(LevelPitch(format, width, height));
    out->bytes.assign(size_t(bytes), 0);
    if (IsCompressedFormat(format)) {
        const uint32_t blockBytes = FormatBlockBytes(format);
        for (uint32_t by = 0; by < (height + 3) / 4; ++by)
            for (uint32_t bx = 0; bx < (width + 3) / 4; ++bx) {
                uint32_t block[16];
                for (uint32_t y = 0; y < 4; ++y)
                    for (uint32_t x = 0; x < 4; ++x) {
                        // Clamping keeps the reads inside the image: at width 5, the second
                        // block's columns 4 to 7 all read column 4.
                        const uint32_t sx = std::min(bx * 4 + x, width - 1), sy = std::min(by * 4 + y, height - 1);
                        block[y * 4 + x] = argb[size_t(sy) * width + sx];
                    }
                // The pitch counts bytes per row of blocks here, so it is multiplied by the block
                // row, not the texel row.
                EncodeDxtBlock(format, block, out->bytes.data() + size_t(by) * out->pitch + size_t(bx) * blockBytes);
            }
        return true;
    }
    const uint32_t unit = FormatBlockBytes(format);
    // Rows are tightly packed, so one running index serves both source and destination and the
    // pitch is not needed.
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        uint8_t* p = out->bytes.data() + i * unit;
        if (unit == 4) {
            // The unused byte is stored as 255 whatever alpha the source had.
            const uint32_t v = format == D3DFMT_X8R8G8B8 ? (argb[i] | 0xFF000000u) : argb[i];
            for (int k = 0; k < 4; ++k) p[k] = uint8_t(v >> (k * 8));
        } else {
            Put16(p, ArgbToTexel16(format, argb[i]));
        }
    }
    return true;
}
