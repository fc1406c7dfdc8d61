// Texel decoding of block-compressed and 16-bit texture formats to A8R8G8B8.
#include "platform/TexelDecode.h"

#include "platform/TextureImage.h"

namespace {

// Expands stored texels into 32-bit ARGB words. A level is first checked against its pitch and
// byte size, then walked either block by block or texel by texel. A DXT block yields a palette and
// sixteen indices, with separate alphas laid over the colours for DXT3 and DXT5. Channels narrower
// than eight bits are widened on the way, before any blending of end colours.
uint32_t Widen(uint32_t value, int bits) {
    switch (bits) {
        case 1: return value ? 0xFF : 0;
        case 4: return value * 17;
        // The top bits fill the gap at the bottom: 16 becomes 128 | 4 = 132, and 31 becomes 248 |
        // 7 = 255.
        case 5: return (value << 3) | (value >> 2);
        case 6: return (value << 2) | (value >> 4);
        default: return value;
    }
}

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Joining bytes low first makes the result independent of the host's byte order and of the
// alignment of p.
uint32_t Read32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

struct Rgb {
    uint32_t r, g, b;
};

Rgb From565(uint16_t c) { return {Widen(c >> 11, 5), Widen((c >> 5) & 0x3F, 6), Widen(c & 0x1F, 5)}; }

// (2a + b) / 3 rounded, per channel.
Rgb TwoThirds(const Rgb& a, const Rgb& b) {
    // Adding 1 rounds to the nearest value: channels 255 and 0 give 511 / 3 = 170, and with the
    // arguments swapped 256 / 3 = 85.
    return {(2 * a.r + b.r + 1) / 3, (2 * a.g + b.g + 1) / 3, (2 * a.b + b.b + 1) / 3};
}

Rgb Half(const Rgb& a, const Rgb& b) { return {(a.r + b.r + 1) / 2, (a.g + b.g + 1) / 2, (a.b + b.b + 1) / 2}; }

// The colour half of a block: four ARGB colours (alpha 255, or 0 for DXT1's
// transparent entry) indexed by two bits per texel.
void DecodeColourBlock(const uint8_t* p, bool allowTransparent, uint32_t out[16]) {
    const uint16_t c0 = Read16(p), c1 = Read16(p + 2);
    const Rgb a = From565(c0), b = From565(c1);
    Rgb palette[4] = {a, b, {}, {}};
    uint32_t alpha3 = 0xFF;
    // The raw 565 words are compared, not the widened colours. Equal end points in DXT1 therefore
    // take the else branch, where index 3 means transparent.
    if (c0 > c1 || !allowTransparent) {
        palette[2] = TwoThirds(a, b);
        palette[3] = TwoThirds(b, a);
    } else {
        palette[2] = Half(a, b);
        palette[3] = {0, 0, 0};
        alpha3 = 0;
    }
    const uint32_t indices = Read32(p + 4);
    for (int i = 0; i < 16; ++i) {
        // Texel 0 uses the lowest two bits: an index word of 0xE4 gives texels 0 to 3 the entries
        // 0, 1, 2 and 3.
        const uint32_t k = (indices >> (2 * i)) & 3;
        const Rgb& c = palette[k];
        out[i] = Argb(k == 3 ? alpha3 : 0xFF, c.r, c.g, c.b);
    }
}

void ApplyAlpha(uint32_t out[16], const uint32_t alpha[16]) {
    for (int i = 0; i < 16; ++i) out[i] = (out[i] & 0x00FFFFFFu) | (alpha[i] << 24);
}

// Explicit 4-bit alphas, texel i in bits 4i..4i+3.
void DecodeDxt3Alpha(const uint8_t* p, uint32_t alpha[16]) {
    for (int i = 0; i < 16; ++i) {
        // Even texels take the low nibble and odd ones the high nibble, so texel 5 is the high
        // half of byte 2.
        const uint32_t nibble = (p[i / 2] >> ((i & 1) * 4)) & 0xF;
        alpha[i] = nibble * 17;
    }
}

// Two end alphas and 3-bit indices into the eight-entry ramp between them.
void DecodeDxt5Alpha(const uint8_t* p, uint32_t alpha[16]) {
    const uint32_t a0 = p[0], a1 = p[1];
    uint32_t ramp[8] = {a0, a1};
    if (a0 > a1) {
        // Six steps lie between the ends. With a0 = 255 and a1 = 0, entry 2 is 1533 / 7 = 219 and
        // entry 7 is 258 / 7 = 36.
        for (uint32_t i = 1; i <= 6; ++i) ramp[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
    } else {
        // Here just four steps are blended, and the last two entries are fixed at 0 and 255. With
        // a0 = 0 and a1 = 255, entry 2 is 257 / 5 = 51.
        for (uint32_t i = 1; i <= 4; ++i) ramp[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
        ramp[6] = 0;
        ramp[7] = 0xFF;
    }
    // The six index bytes are gathered into one word because a 3-bit index can straddle two bytes,
    // as texel 2 does with bits 6 to 8.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= uint64_t{p[2 + i]} << (8 * i);
    for (int i = 0; i < 16; ++i) alpha[i] = ramp[(bits >> (3 * i)) & 7];
}

uint32_t DecodeTexel(D3DFORMAT format, const uint8_t* p) {
    switch (format) {
        case D3DFMT_A8R8G8B8: return Read32(p);
        case D3DFMT_X8R8G8B8: return Read32(p) | 0xFF000000u;
        default: return Texel16ToArgb(format, Read16(p));
    }
}

void DecodeBlockLevel(D3DFORMAT format, uint32_t width, uint32_t height, const uint8_t* data, size_t pitch,
                      uint32_t* out) {
    const uint32_t unit = FormatBlockBytes(format);
    uint32_t texels[16];
    // Blocks are stored whole even where the level ends inside one: a width of 5 takes (5 + 3) / 4
    // = 2 blocks per row. The copy loops below drop the texels beyond the edge, which would
    // otherwise land in the next row or past the output.
    for (uint32_t by = 0; by < (height + 3) / 4; ++by) {
        for (uint32_t bx = 0; bx < (width + 3) / 4; ++bx) {
            DecodeDxtBlock(format, data + by * pitch + size_t{bx} * unit, texels);
            for (uint32_t y = 0; y < 4 && by * 4 + y < height; ++y)
                for (uint32_t x = 0; x < 4 && bx * 4 + x < width; ++x)
                    out[size_t{by * 4 + y} * width + bx * 4 + x] = texels[y * 4 + x];
        }
    }
}

}  // namespace

uint32_t Texel16ToArgb(D3DFORMAT format, uint16_t t) {
    switch (format) {
        case D3DFMT_A4R4G4B4:
            return Argb(Widen(t >> 12, 4), Widen((t >> 8) & 0xF, 4), Widen((t >> 4) & 0xF, 4), Widen(t & 0xF, 4));
        case D3DFMT_X4R4G4B4:
            return Argb(0xFF, Widen((t >> 8) & 0xF, 4), Widen((t >> 4) & 0xF, 4), Widen(t & 0xF, 4));
        case D3DFMT_R5G6B5:
            return Argb(0xFF, Widen(t >> 11, 5), Widen((t >> 5) & 0x3F, 6), Widen(t & 0x1F, 5));
        case D3DFMT_A1R5G5B5:
            return Argb(Widen(t >> 15, 1), Widen((t >> 10) & 0x1F, 5), Widen((t >> 5) & 0x1F, 5), Widen(t & 0x1F, 5));
        case D3DFMT_X1R5G5B5:
            return Argb(0xFF, Widen((t >> 10) & 0x1F, 5), Widen((t >> 5) & 0x1F, 5), Widen(t & 0x1F, 5));
        default:
            return 0;
    }
}

void DecodeDxtBlock(D3DFORMAT format, const uint8_t* block, uint32_t out[16]) {
    uint32_t alpha[16];
    switch (format) {
        case D3DFMT_DXT1:
            DecodeColourBlock(block, true, out);
            return;
        case D3DFMT_DXT3:
            // The colour half follows the eight alpha bytes. It must be decoded first, since it
            // writes whole words with alpha 255 that ApplyAlpha then replaces.
            DecodeColourBlock(block + 8, false, out);
            DecodeDxt3Alpha(block, alpha);
            ApplyAlpha(out, alpha);
            return;
        case D3DFMT_DXT5:
            DecodeColourBlock(block + 8, false, out);
            DecodeDxt5Alpha(block, alpha);
            ApplyAlpha(out, alpha);
            return;
        default:
            for (int i = 0; i < 16; ++i) out[i] = 0;
    }
}

bool DecodeLevelToArgb(D3DFORMAT format, uint32_t width, uint32_t height, const uint8_t* data, size_t size,
                       size_t pitch, std::vector<uint32_t>* out) {
    out->clear();
    // A zero minimum pitch is refused together with a short pitch or null data, before anything is
    // allocated.
    const uint64_t minPitch = LevelPitch(format, width, height);
    if (minPitch == 0 || pitch < minPitch || data == nullptr) return false;
    // For DXT a row is a row of blocks, so height 6 gives 2 rows. The sum is done in 64 bits so
    // that adding 3 cannot wrap.
    const uint64_t rows = IsCompressedFormat(format) ? (uint64_t{height} + 3) / 4 : height;
    // The last row needs only its own bytes, not a whole pitch.
    if (uint64_t{pitch} * (rows - 1) + minPitch > size) return false;
    out->assign(size_t{width} * height, 0);
    if (IsCompressedFormat(format)) {
        DecodeBlockLevel(format, width, height, data, pitch, out->data());
        return true;
    }
    const uint32_t unit = FormatBlockBytes(format);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            (*out)[size_t{y} * width + x] = DecodeTexel(format, data + y * pitch + size_t{x} * unit);
    return true;
}
