// DDS file reading: header checks, pixel-format matching and level copying,
// every read checked against the data's size.
#include "platform/DdsReader.h"

#include <cstring>
#include <utility>

#include "core/Log.h"

namespace {

// Turns DDS bytes into a TextureImage: ReadDds checks the magic and header, ChooseLayout picks
// between copying texels as stored and rebuilding them through their bit masks, and CopyLevel
// fills the levels from the largest down at a running offset. ParseHeader, CopyLevel and this
// little-endian word reader do no bounds checks of their own, so ReadDds has to compare sizes
// before it calls them. The image is built in a local and moved to the caller at the very end; a
// failure goes through Fail, which leaves an empty one.
uint32_t Read32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Puts the first character in the low byte, the order Read32 gives, so "DXT1" becomes 0x31545844
// and can be a case label. The uint8_t casts stop a negative char from spreading its sign into the
// upper bytes.
constexpr uint32_t FourCC(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
           (uint32_t(uint8_t(d)) << 24);
}

// The header fields, read from the bytes after the magic (124 bytes).
DdsHeader ParseHeader(const uint8_t* p) {
    DdsHeader h;
    h.size = Read32(p);
    h.flags = Read32(p + 4);
    h.height = Read32(p + 8);
    h.width = Read32(p + 12);
    h.pitchOrLinearSize = Read32(p + 16);
    h.depth = Read32(p + 20);
    h.mipMapCount = Read32(p + 24);
    // Seven words (28 bytes) and 44 reserved bytes come before the pixel format; its 32 bytes end
    // at 104, where the caps begin.
    const uint8_t* pf = p + 72;
    h.pixelFormat.size = Read32(pf);
    h.pixelFormat.flags = Read32(pf + 4);
    h.pixelFormat.fourCC = Read32(pf + 8);
    h.pixelFormat.rgbBitCount = Read32(pf + 12);
    h.pixelFormat.rMask = Read32(pf + 16);
    h.pixelFormat.gMask = Read32(pf + 20);
    h.pixelFormat.bMask = Read32(pf + 24);
    h.pixelFormat.aMask = Read32(pf + 28);
    h.caps = Read32(p + 104);
    h.caps2 = Read32(p + 108);
    return h;
}

// How the stored texels become the image's texels.
struct SourceLayout {
    D3DFORMAT format = D3DFMT_UNKNOWN;  // the format the engine sees
    bool convert = false;               // texels need converting by masks
    uint32_t bytesPerTexel = 0;         // stored size when converting
};

bool Masks(const DdsPixelFormat& pf, uint32_t r, uint32_t g, uint32_t b) {
    return pf.rMask == r && pf.gMask == g && pf.bMask == b;
}

uint32_t AlphaMask(const DdsPixelFormat& pf) {
    // The alpha mask counts only when a flag declares it. A 32-bit file with a filled mask but
    // neither flag is therefore read as X8R8G8B8.
    return (pf.flags & (kDdsPixelAlpha | kDdsPixelAlphaOnly)) ? pf.aMask : 0;
}

// A layout the device takes as stored, or D3DFMT_UNKNOWN.
D3DFORMAT NativeFormat(const DdsPixelFormat& pf) {
    const uint32_t a = AlphaMask(pf);
    if (!(pf.flags & kDdsPixelRgb)) return D3DFMT_UNKNOWN;
    // Familiar colour masks with an odd alpha mask give D3DFMT_UNKNOWN, which sends the texels to
    // the mask conversion instead of misreading their alpha.
    if (pf.rgbBitCount == 32 && Masks(pf, 0xFF0000, 0xFF00, 0xFF))
        return a == 0xFF000000u ? D3DFMT_A8R8G8B8 : (a == 0 ? D3DFMT_X8R8G8B8 : D3DFMT_UNKNOWN);
    if (pf.rgbBitCount != 16) return D3DFMT_UNKNOWN;
    if (Masks(pf, 0xF800, 0x7E0, 0x1F) && a == 0) return D3DFMT_R5G6B5;
    if (Masks(pf, 0x7C00, 0x3E0, 0x1F)) return a == 0x8000 ? D3DFMT_A1R5G5B5 : (a == 0 ? D3DFMT_X1R5G5B5 : D3DFMT_UNKNOWN);
    if (Masks(pf, 0xF00, 0xF0, 0xF)) return a == 0xF000 ? D3DFMT_A4R4G4B4 : (a == 0 ? D3DFMT_X4R4G4B4 : D3DFMT_UNKNOWN);
    return D3DFMT_UNKNOWN;
}

bool ChooseLayout(const DdsPixelFormat& pf, SourceLayout* layout) {
    // The four-character code wins over any masks; a code outside these three is refused, not
    // tried as a masked layout.
    if (pf.flags & kDdsPixelFourCC) {
        switch (pf.fourCC) {
            case FourCC('D', 'X', 'T', '1'): layout->format = D3DFMT_DXT1; return true;
            case FourCC('D', 'X', 'T', '3'): layout->format = D3DFMT_DXT3; return true;
            case FourCC('D', 'X', 'T', '5'): layout->format = D3DFMT_DXT5; return true;
            default: return false;
        }
    }
    const D3DFORMAT native = NativeFormat(pf);
    if (native != D3DFMT_UNKNOWN) {
        layout->format = native;
        return true;
    }
    // Any other masked layout of 8 to 32 bits is converted.
    const uint32_t bits = pf.rgbBitCount;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (!(pf.flags & (kDdsPixelRgb | kDdsPixelLuminance | kDdsPixelAlphaOnly))) return false;
    const uint32_t colour = pf.flags & (kDdsPixelRgb | kDdsPixelLuminance) ? (pf.rMask | pf.gMask | pf.bMask) : 0;
    // With no usable mask at all, each texel would come out the same, so the layout is refused.
    if (colour == 0 && AlphaMask(pf) == 0) return false;
    layout->format = AlphaMask(pf) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    layout->convert = true;
    layout->bytesPerTexel = bits / 8;
    return true;
}

// A channel of the stored word scaled to 0..255; `missing` when the mask is 0.
uint32_t Channel(uint32_t word, uint32_t mask, uint32_t missing) {
    if (mask == 0) return missing;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    // The mask shifted down is also the channel's largest value, and adding half of it rounds to
    // nearest. A 5-bit 16 gives (16 * 255 + 15) / 31 = 132, and 31 gives 255. The product needs 64
    // bits because a mask may be up to 32 bits wide.
    const uint64_t max = mask >> shift;
    return static_cast<uint32_t>((uint64_t{(word & mask) >> shift} * 255 + max / 2) / max);
}

uint32_t ConvertTexel(const DdsPixelFormat& pf, uint32_t word) {
    const uint32_t a = Channel(word, AlphaMask(pf), 0xFF);
    if (!(pf.flags & (kDdsPixelRgb | kDdsPixelLuminance))) return (a << 24) | 0xFFFFFFu;  // alpha only: white
    const uint32_t r = Channel(word, pf.rMask, 0);
    // RGB wins when both flags are set. Otherwise the red mask holds the grey value, which is
    // repeated in all three channels: 0x80 without alpha becomes 0xFF808080.
    const bool luminance = (pf.flags & kDdsPixelLuminance) && !(pf.flags & kDdsPixelRgb);
    const uint32_t g = luminance ? r : Channel(word, pf.gMask, 0);
    const uint32_t b = luminance ? r : Channel(word, pf.bMask, 0);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

uint64_t StoredLevelSize(const SourceLayout& layout, uint32_t w, uint32_t h) {
    // Rows are taken as tightly packed, and the header's pitch is not consulted: a 5x3 level of
    // 24-bit texels takes 45 bytes.
    return layout.convert ? uint64_t{w} * h * layout.bytesPerTexel : LevelByteSize(layout.format, w, h);
}

void CopyLevel(const SourceLayout& layout, const DdsPixelFormat& pf, const uint8_t* src, ImageLevel* level,
               D3DFORMAT format) {
    level->pitch = static_cast<uint32_t>(LevelPitch(format, level->width, level->height));
    const size_t bytes = static_cast<size_t>(LevelByteSize(format, level->width, level->height));
    level->bytes.resize(bytes);
    if (!layout.convert) {
        std::memcpy(level->bytes.data(), src, bytes);
        return;
    }
    const size_t count = size_t{level->width} * level->height;
    for (size_t i = 0; i < count; ++i) {
        uint32_t word = 0;
        // Built byte by byte, so a 24-bit texel never reads a fourth byte, which for the last
        // texel could lie past the data.
        for (uint32_t k = 0; k < layout.bytesPerTexel; ++k) word |= uint32_t{src[i * layout.bytesPerTexel + k]} << (8 * k);
        const uint32_t argb = ConvertTexel(pf, word);
        std::memcpy(level->bytes.data() + i * 4, &argb, 4);
    }
}

const char* NameOf(const char* name) { return name ? name : "(memory)"; }

HRESULT Fail(TextureImage* out, const char* name, const char* why) {
    *out = TextureImage();
    LogErrorMessage("DDS file %s can't be read: %s.", NameOf(name), why);
    return D3DXERR_INVALIDDATA;
}

}  // namespace

bool IsDdsData(const uint8_t* data, size_t size) {
    return data != nullptr && size >= 4 && Read32(data) == kDdsMagic;
}

HRESULT ReadDds(const uint8_t* data, size_t size, const char* name, TextureImage* out) {
    *out = TextureImage();
    if (!IsDdsData(data, size)) return Fail(out, name, "not a DDS file");
    if (size < kDdsHeaderBytes) return Fail(out, name, "the header is truncated");
    const DdsHeader h = ParseHeader(data + 4);
    // The pixel format's own size word is not looked at: some writers leave
    // it 0, and its place in the header is fixed anyway.
    if (h.size != 124) return Fail(out, name, "the header size is wrong");
    // The upper bound also keeps sizes manageable: 16384 x 16384 at 4 bytes is 1 GiB, which still
    // fits the 32-bit pitch and a size_t.
    if (h.width == 0 || h.height == 0 || h.width > kDdsMaxDimension || h.height > kDdsMaxDimension)
        return Fail(out, name, "the size is out of range");
    if (h.caps2 & (kDdsCaps2CubeMap | kDdsCaps2Volume)) return Fail(out, name, "cube and volume textures are not supported");
    SourceLayout layout;
    if (!ChooseLayout(h.pixelFormat, &layout)) return Fail(out, name, "the pixel format is not supported");

    // The count is believed only with its flag set; a missing flag or a count of 0 means the
    // single top level.
    uint32_t levels = (h.flags & kDdsFlagMipMapCount) && h.mipMapCount > 0 ? h.mipMapCount : 1;
    const uint32_t full = FullMipChainLength(h.width, h.height);
    if (levels > full) levels = full;

    TextureImage image;
    image.width = h.width;
    image.height = h.height;
    image.format = layout.format;
    image.fileKind = ImageFileKind::Dds;
    image.levels.resize(levels);
    uint64_t offset = kDdsHeaderBytes;
    uint32_t w = h.width, hgt = h.height;
    for (ImageLevel& level : image.levels) {
        const uint64_t stored = StoredLevelSize(layout, w, hgt);
        // Both terms are 64-bit, so the sum can't wrap. This must come before CopyLevel, which
        // reads the whole stored level unchecked.
        if (offset + stored > size) return Fail(out, name, "the texel data is truncated");
        level.width = w;
        level.height = hgt;
        CopyLevel(layout, h.pixelFormat, data + offset, &level, layout.format);
        offset += stored;
        // Each side halves, rounding down, and stops at 1: 8x2 is followed by 4x1, 2x1 and 1x1.
        w = w > 1 ? w / 2 : 1;
        hgt = hgt > 1 ? hgt / 2 : 1;
    }
    *out = std::move(image);
    return S_OK;
}
