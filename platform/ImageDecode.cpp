// Image decoding through stb_image, with the format choice made from each
// file's own header.
#include "platform/ImageDecode.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "core/Log.h"
#include "platform/DdsReader.h"
#include "platform/StbImageCodec.h"

namespace {

uint32_t Read32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

const char* NameOf(const char* name) { return name ? name : "(memory)"; }

HRESULT Fail(TextureImage* out, const char* name, const char* why) {
    *out = TextureImage();
    LogErrorMessage("Image file %s can't be read: %s.", NameOf(name), why);
    return D3DXERR_INVALIDDATA;
}

// The format a BMP's header asks for. Reads only bytes that are there; a
// header too short to tell gives X8R8G8B8 and stb decides whether it reads.
D3DFORMAT BmpFormat(const uint8_t* d, size_t size) {
    if (size < 34) return D3DFMT_X8R8G8B8;
    const uint32_t headerSize = Read32(d + 14);
    const uint16_t bits = Read16(d + 28);
    const uint32_t compression = Read32(d + 30);
    constexpr uint32_t kBitFields = 3;
    uint32_t r = 0, g = 0, b = 0, a = 0;
    if (compression == kBitFields && headerSize >= 40 && size >= 66) {
        r = Read32(d + 54);
        g = Read32(d + 58);
        b = Read32(d + 62);
        if (headerSize >= 56 && size >= 70) a = Read32(d + 66);
    }
    if (bits == 32) return a != 0 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    if (bits != 16) return D3DFMT_X8R8G8B8;
    if (compression == 0) return D3DFMT_X1R5G5B5;
    if (compression != kBitFields) return D3DFMT_X8R8G8B8;
    if (r == 0xF800 && g == 0x7E0 && b == 0x1F && a == 0) return D3DFMT_R5G6B5;
    if (r == 0x7C00 && g == 0x3E0 && b == 0x1F) {
        if (a == 0x8000) return D3DFMT_A1R5G5B5;
        if (a == 0) return D3DFMT_X1R5G5B5;
    }
    return a != 0 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
}

// Whether an uncompressed BMP or TGA holds all the texel rows its header
// announces (stb reads missing bytes as zeros, so a cut file would pass).
bool BmpComplete(const uint8_t* d, size_t size) {
    if (size < 26) return false;
    const uint32_t offBits = Read32(d + 10);
    const uint32_t headerSize = Read32(d + 14);
    int64_t width = 0, height = 0;
    uint32_t bits = 0, compression = 0;
    if (headerSize == 12) {  // the old core header: 16-bit sizes, no compression
        width = Read16(d + 18);
        height = static_cast<int16_t>(Read16(d + 20));
        bits = Read16(d + 24);
    } else {
        if (size < 34) return false;
        width = static_cast<int32_t>(Read32(d + 18));
        height = static_cast<int32_t>(Read32(d + 22));
        bits = Read16(d + 28);
        compression = Read32(d + 30);
    }
    if (compression == 1 || compression == 2) return true;  // run-length data: stb refuses it
    if (height < 0) height = -height;
    if (width <= 0 || bits == 0) return true;  // stb rejects these itself
    const uint64_t stride = ((uint64_t(width) * bits + 31) / 32) * 4;
    const uint64_t start = std::max<uint64_t>(offBits, 14 + uint64_t{headerSize});
    return start + stride * uint64_t(height) <= size;
}

// Every chunk of a PNG (length, type, data, checksum) must lie inside the
// data: the decoder sizes its buffer from a chunk's length before reading it.
bool PngChunksInside(const uint8_t* d, size_t size) {
    size_t pos = 8;
    while (pos + 8 <= size) {
        const uint64_t length = (uint64_t{d[pos]} << 24) | (uint64_t{d[pos + 1]} << 16) |
                                (uint64_t{d[pos + 2]} << 8) | d[pos + 3];
        if (length + 12 > size - pos) return false;
        const bool end = std::memcmp(d + pos + 4, "IEND", 4) == 0;
        pos += 12 + static_cast<size_t>(length);
        if (end) return true;
    }
    return false;
}

// Walks run-length packets: each has a count byte and one texel (a run) or
// count texels (raw), up to the image's texel count.
bool TgaRunsComplete(const uint8_t* d, size_t size, uint64_t offset, uint64_t texels, uint32_t texelBytes) {
    uint64_t done = 0;
    while (done < texels) {
        if (offset >= size) return false;
        const uint32_t packet = d[offset++];
        const uint32_t count = (packet & 0x7F) + 1;
        offset += uint64_t{texelBytes} * ((packet & 0x80) ? 1 : count);
        done += count;
    }
    return offset <= size;
}

bool TgaComplete(const uint8_t* d, size_t size) {
    if (size < 18) return false;
    const uint32_t idLength = d[0];
    const uint32_t mapType = d[1];
    const uint32_t imageType = d[2];
    const uint32_t mapLength = Read16(d + 5), mapBits = d[7];
    const uint32_t width = Read16(d + 12), height = Read16(d + 14), bits = d[16];
    const uint64_t map = mapType == 1 ? uint64_t{mapLength} * ((mapBits + 7) / 8) : 0;
    const uint64_t start = 18 + idLength + map;
    const uint64_t texels = uint64_t{width} * height;
    const uint32_t texelBytes = (bits + 7) / 8;
    if (imageType == 1 || imageType == 2 || imageType == 3) return start + texels * texelBytes <= size;
    if (imageType == 9 || imageType == 10 || imageType == 11) {
        if (texelBytes == 0) return true;  // stb rejects it itself
        return TgaRunsComplete(d, size, start, texels, texelBytes);
    }
    return true;  // not a type stb reads
}

// A JPEG spends at least one bit on every 8x8 block of every scan, so a file
// of n bytes cannot hold more than 512 n texels; larger claims are data cut
// short, which the decoder would otherwise fill with zeros at full size.
bool JpgPlausible(size_t size, uint64_t texels) { return texels <= uint64_t{size} * 512; }

// A Huffman-table segment from `p` to `end`: each table has a class byte,
// sixteen code counts and as many values as the counts add up to; more than
// 256 values would overrun the decoder's tables, so such a file is refused.
// Counts cut off by the end of the data read as 0, as the decoder reads them.
bool JpgHuffmanTablesSafe(const uint8_t* d, size_t size, size_t p, size_t end) {
    while (p < end) {
        uint32_t values = 0;
        for (size_t i = 1; i <= 16; ++i) values += p + i < size ? d[p + i] : 0;
        if (values > 256) return false;
        p += 17 + values;
    }
    return true;
}

bool IsStandaloneMarker(uint8_t m) { return m == 0x00 || m == 0x01 || m == 0xD8 || (m >= 0xD0 && m <= 0xD7); }

// Walks the markers of a JPEG as the decoder meets them (skipping each
// segment and the entropy-coded data after a start of scan) and checks every
// Huffman-table segment.
bool JpgTablesSafe(const uint8_t* d, size_t size) {
    size_t pos = 0;
    while (pos < size) {
        while (pos < size && d[pos] != 0xFF) ++pos;
        while (pos < size && d[pos] == 0xFF) ++pos;
        if (pos >= size) return true;
        const uint8_t marker = d[pos++];
        if (IsStandaloneMarker(marker)) continue;
        if (marker == 0xD9 || pos + 2 > size) return true;
        const size_t length = (size_t{d[pos]} << 8) | d[pos + 1];
        if (length < 2) return true;  // the decoder refuses it itself
        if (marker == 0xC4 && !JpgHuffmanTablesSafe(d, size, pos + 2, pos + length)) return false;
        pos += length;
        if (marker != 0xDA) continue;
        while (pos + 1 < size && !(d[pos] == 0xFF && d[pos + 1] != 0 && !(d[pos + 1] >= 0xD0 && d[pos + 1] <= 0xD7)))
            ++pos;
    }
    return true;
}

D3DFORMAT ChooseFormat(ImageFileKind kind, const uint8_t* data, size_t size, int channels) {
    if (kind == ImageFileKind::Bmp) return BmpFormat(data, size);
    if (kind == ImageFileKind::Jpg) return D3DFMT_X8R8G8B8;
    return channels == 2 || channels == 4 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
}

// One RGBA byte quadruple into the target format's texel, stored little-endian.
void PackTexel(D3DFORMAT format, const uint8_t* rgba, uint8_t* dst) {
    const uint32_t r = rgba[0], g = rgba[1], b = rgba[2], a = rgba[3];
    uint32_t t = 0;
    switch (format) {
        case D3DFMT_A8R8G8B8: t = (a << 24) | (r << 16) | (g << 8) | b; break;
        case D3DFMT_X8R8G8B8: t = 0xFF000000u | (r << 16) | (g << 8) | b; break;
        case D3DFMT_R5G6B5: t = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3); break;
        case D3DFMT_A1R5G5B5: t = ((a >> 7) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3); break;
        default: t = 0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3); break;  // X1R5G5B5
    }
    const uint32_t bytes = FormatBlockBytes(format);
    for (uint32_t k = 0; k < bytes; ++k) dst[k] = static_cast<uint8_t>(t >> (8 * k));
}

HRESULT DecodeWithStb(const uint8_t* data, size_t size, ImageFileKind kind, const char* name, TextureImage* out) {
    if (size > INT_MAX) return Fail(out, name, "the file is too large");
    if (kind == ImageFileKind::Bmp && !BmpComplete(data, size)) return Fail(out, name, "the texel data is truncated");
    if (kind == ImageFileKind::Tga && !TgaComplete(data, size)) return Fail(out, name, "the texel data is truncated");
    if (kind == ImageFileKind::Png && !PngChunksInside(data, size)) return Fail(out, name, "a chunk is truncated");
    if (kind == ImageFileKind::Jpg && !JpgTablesSafe(data, size)) return Fail(out, name, "a Huffman table is corrupt");
    const int len = static_cast<int>(size);
    int w = 0, h = 0, channels = 0;
    const char* why = "unknown";
    if (!StbImageInfo(data, len, &w, &h, &channels, &why)) return Fail(out, name, why);
    if (w <= 0 || h <= 0 || uint32_t(w) > kImageMaxDimension || uint32_t(h) > kImageMaxDimension ||
        uint64_t(w) * uint64_t(h) > kImageMaxTexels)
        return Fail(out, name, "the size is out of range");
    if (kind == ImageFileKind::Jpg && !JpgPlausible(size, uint64_t(w) * uint64_t(h)))
        return Fail(out, name, "the texel data is truncated");
    uint8_t* rgba = StbImageLoadRgba(data, len, &w, &h, &channels, &why);
    if (!rgba) return Fail(out, name, why);

    TextureImage image;
    image.width = uint32_t(w);
    image.height = uint32_t(h);
    image.fileKind = kind;
    image.format = ChooseFormat(kind, data, size, channels);
    ImageLevel level;
    level.width = image.width;
    level.height = image.height;
    level.pitch = static_cast<uint32_t>(LevelPitch(image.format, level.width, level.height));
    level.bytes.resize(static_cast<size_t>(LevelByteSize(image.format, level.width, level.height)));
    const uint32_t unit = FormatBlockBytes(image.format);
    const size_t count = size_t(w) * size_t(h);
    for (size_t i = 0; i < count; ++i) PackTexel(image.format, rgba + i * 4, level.bytes.data() + i * unit);
    StbImageFree(rgba);
    image.levels.push_back(std::move(level));
    *out = std::move(image);
    return S_OK;
}

}  // namespace

ImageFileKind SniffImageFile(const uint8_t* data, size_t size) {
    if (data == nullptr || size == 0) return ImageFileKind::Unknown;
    if (IsDdsData(data, size)) return ImageFileKind::Dds;
    // The decoder's own choice, so that the checks below guard what it reads.
    switch (StbDetectImage(data, size > INT_MAX ? INT_MAX : int(size))) {
        case StbImageKind::Jpg: return ImageFileKind::Jpg;
        case StbImageKind::Png: return ImageFileKind::Png;
        case StbImageKind::Bmp: return ImageFileKind::Bmp;
        case StbImageKind::Tga: return ImageFileKind::Tga;
        default: return ImageFileKind::Unknown;
    }
}

HRESULT DecodeImageFile(const uint8_t* data, size_t size, const char* name, TextureImage* out) {
    const ImageFileKind kind = SniffImageFile(data, size);
    if (size == 0 || data == nullptr) return Fail(out, name, "the file is empty");
    if (kind == ImageFileKind::Unknown) return Fail(out, name, "not a BMP, PNG, JPG, TGA or DDS file");
    if (kind == ImageFileKind::Dds) return ReadDds(data, size, name, out);
    return DecodeWithStb(data, size, kind, name, out);
}
