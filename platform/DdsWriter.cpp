// DDS file writing for the texture formats the engine uses.
#include "platform/DdsWriter.h"

#include "platform/DdsReader.h"

namespace {

// Serialises a TextureImage in file order: magic, header, then the level bytes in the order the
// image holds them. WriteDds fills a DdsHeader with the help of FillPixelFormat, and this function
// appends each word low byte first whatever the host's byte order. The format and the level sizes
// are checked before the first byte is written, so the result is either whole or empty.
void Put32(std::vector<uint8_t>* out, uint32_t v) {
    for (int k = 0; k < 4; ++k) out->push_back(uint8_t(v >> (8 * k)));
}

bool FillPixelFormat(D3DFORMAT format, DdsPixelFormat* pf) {
    auto rgb = [&](uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
        pf->flags = kDdsPixelRgb | (a ? kDdsPixelAlpha : 0);
        pf->rgbBitCount = bits;
        pf->rMask = r;
        pf->gMask = g;
        pf->bMask = b;
        pf->aMask = a;
        return true;
    };
    switch (format) {
        case D3DFMT_DXT1: case D3DFMT_DXT3: case D3DFMT_DXT5:
            pf->flags = kDdsPixelFourCC;
            // Direct3D defines the DXT format values as their four-character codes, so the number
            // needs no translation.
            pf->fourCC = uint32_t(format);
            return true;
        case D3DFMT_A8R8G8B8: return rgb(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);
        case D3DFMT_X8R8G8B8: return rgb(32, 0xFF0000, 0xFF00, 0xFF, 0);
        case D3DFMT_R5G6B5: return rgb(16, 0xF800, 0x7E0, 0x1F, 0);
        case D3DFMT_A1R5G5B5: return rgb(16, 0x7C00, 0x3E0, 0x1F, 0x8000);
        case D3DFMT_X1R5G5B5: return rgb(16, 0x7C00, 0x3E0, 0x1F, 0);
        case D3DFMT_A4R4G4B4: return rgb(16, 0xF00, 0xF0, 0xF, 0xF000);
        case D3DFMT_X4R4G4B4: return rgb(16, 0xF00, 0xF0, 0xF, 0);
        default: return false;
    }
}

}  // namespace

std::vector<uint8_t> WriteDds(const TextureImage& image) {
    DdsHeader h;
    if (image.levels.empty() || !FillPixelFormat(image.format, &h.pixelFormat)) return {};
    // The file stores no offsets for its levels, so one level of the wrong length would shift all
    // those after it.
    for (const ImageLevel& level : image.levels)
        if (level.bytes.size() != LevelByteSize(image.format, level.width, level.height)) return {};
    constexpr uint32_t kCaps = 0x1, kHeight = 0x2, kWidth = 0x4, kPixelFormat = 0x1000;
    h.flags = kCaps | kHeight | kWidth | kPixelFormat | (image.levels.size() > 1 ? kDdsFlagMipMapCount : 0);
    h.width = image.width;
    h.height = image.height;
    h.pitchOrLinearSize = static_cast<uint32_t>(LevelPitch(image.format, image.width, image.height));
    h.mipMapCount = static_cast<uint32_t>(image.levels.size());
    constexpr uint32_t kCapsTexture = 0x1000, kCapsMipMap = 0x400000, kCapsComplex = 0x8;
    h.caps = kCapsTexture | (image.levels.size() > 1 ? kCapsMipMap | kCapsComplex : 0);

    std::vector<uint8_t> out;
    Put32(&out, kDdsMagic);
    for (uint32_t v : {h.size, h.flags, h.height, h.width, h.pitchOrLinearSize, h.depth, h.mipMapCount}) Put32(&out, v);
    // Eleven reserved words bring the header to 18 words, the 72 bytes after which the reader
    // expects the pixel format.
    for (int i = 0; i < 11; ++i) Put32(&out, 0);
    const DdsPixelFormat& pf = h.pixelFormat;
    for (uint32_t v : {pf.size, pf.flags, pf.fourCC, pf.rgbBitCount, pf.rMask, pf.gMask, pf.bMask, pf.aMask}) Put32(&out, v);
    // These five words end the header: 18 + 8 + 5 = 31 words, or 124 bytes.
    for (uint32_t v : {h.caps, h.caps2, 0u, 0u, 0u}) Put32(&out, v);
    for (const ImageLevel& level : image.levels) out.insert(out.end(), level.bytes.begin(), level.bytes.end());
    return out;
}
