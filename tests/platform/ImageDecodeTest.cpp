// Decoding of BMP, PNG, JPG and TGA files (built here byte by byte or with the
// encoder) into texture images, and the failures of cut or broken files.
#include "platform/ImageDecode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/DdsWriter.h"
#include "platform/ImageEncode.h"
#include "tests/support/LogCapture.h"

namespace {

// Low byte first, as BMP and TGA files store numbers. The casts drop whatever lies above bit 15,
// so a wider value is cut without notice.
void Put16(std::vector<uint8_t>* v, uint32_t x) {
    v->push_back(uint8_t(x));
    v->push_back(uint8_t(x >> 8));
}
// The low half goes first, so 0x12345678 ends up as the bytes 78 56 34 12.
void Put32(std::vector<uint8_t>* v, uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

// A bottom-up BMP; `rows` holds the file's rows (bottom row first) already padded.
std::vector<uint8_t> Bmp(uint32_t headerSize, int32_t w, int32_t h, uint16_t bits, uint32_t compression,
                         const std::vector<uint32_t>& masks, const std::vector<uint8_t>& rows) {
    // The fields up to the masks take exactly 40 bytes, the size of the short info header, so
    // `headerSize` must be at least 40.
    std::vector<uint8_t> info;
    Put32(&info, headerSize);
    Put32(&info, uint32_t(w));
    Put32(&info, uint32_t(h));
    Put16(&info, 1);
    Put16(&info, bits);
    Put32(&info, compression);
    Put32(&info, uint32_t(rows.size()));
    Put32(&info, 2835);
    Put32(&info, 2835);
    Put32(&info, 0);
    Put32(&info, 0);
    // The masks land at offset 40 in both layouts. With a 40-byte header they follow it as extra
    // data; with a 108-byte header they are its own mask fields.
    for (uint32_t m : masks) Put32(&info, m);
    // A long header is filled with zeros up to its stated size. For a short one the size already
    // fits: 40 bytes, or 52 with three masks.
    info.resize(headerSize + (headerSize == 40 ? masks.size() * 4 : 0), 0);
    std::vector<uint8_t> file = {'B', 'M'};
    // The pixel data starts after the 14-byte file header, the info header and any trailing masks:
    // 54 for a plain 24-bit file, 66 with three masks, 122 with the 108-byte header.
    const uint32_t off = 14 + uint32_t(info.size());
    Put32(&file, off + uint32_t(rows.size()));
    Put32(&file, 0);
    Put32(&file, off);
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), rows.begin(), rows.end());
    return file;
}

// Despite its name this also builds 24-bit files, when `bits` is 24 and the data holds three bytes
// per texel. The header is 18 bytes: the twelve fixed ones, then the size, the depth and the
// descriptor.
std::vector<uint8_t> Tga32(uint16_t w, uint16_t h, const std::vector<uint8_t>& bgra, uint8_t bits = 32) {
    // The third byte is the image type; 2 means uncompressed true colour.
    std::vector<uint8_t> file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(&file, w);
    Put16(&file, h);
    file.push_back(bits);
    // Bit 0x20 sets the origin. The low four bits count the alpha bits: 8 for 32-bit texels and 0
    // for 24-bit ones.
    file.push_back(bits == 32 ? 0x28 : 0x20);  // top-left origin
    file.insert(file.end(), bgra.begin(), bgra.end());
    return file;
}

// Counts texels straight through level 0 without looking at the pitch, so it fits only rows that
// are packed without padding. Read on a little-endian machine, the bytes B, G, R, A give
// 0xAARRGGBB.
uint32_t Texel32(const TextureImage& img, size_t i) {
    uint32_t t;
    std::memcpy(&t, img.levels[0].bytes.data() + i * 4, 4);
    return t;
}

uint16_t Texel16(const TextureImage& img, size_t i) {
    return uint16_t(img.levels[0].bytes[i * 2] | (img.levels[0].bytes[i * 2 + 1] << 8));
}

// `name` is what the decoder puts in its log messages, which the failure tests look for.
HRESULT Decode(const std::vector<uint8_t>& file, TextureImage* out, const char* name = "img") {
    return DecodeImageFile(file.data(), file.size(), name, out);
}

}  // namespace

TEST(ImageDecode, PngAlphaDecidesTheFormat) {
    // Half, full and zero alpha are all present. The third texel is fully clear yet blue, so a
    // decoder that multiplied colour by alpha or dropped clear texels would fail.
    const uint32_t texels[4] = {0x80FF0000u, 0xFF00FF00u, 0x000000FFu, 0xFFFFFFFFu};
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePng(2, 2, texels, true, &png));
    TextureImage img;
    ASSERT_EQ(Decode(png, &img), S_OK);
    EXPECT_EQ(img.fileKind, ImageFileKind::Png);
    EXPECT_EQ(img.format, D3DFMT_A8R8G8B8);
    ASSERT_EQ(img.levels.size(), 1u);
    EXPECT_EQ(img.levels[0].pitch, 8u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Texel32(img, i), texels[i]);
    // The memory order is B, G, R, A.
    EXPECT_EQ(img.levels[0].bytes[0], 0x00);
    EXPECT_EQ(img.levels[0].bytes[2], 0xFF);
    EXPECT_EQ(img.levels[0].bytes[3], 0x80);

    // The same texels written without alpha must come back opaque: 0x80FF0000 turns into
    // 0xFFFF0000 and the clear blue into 0xFF0000FF.
    ASSERT_TRUE(EncodePng(2, 2, texels, false, &png));
    ASSERT_EQ(Decode(png, &img), S_OK);
    EXPECT_EQ(img.format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(Texel32(img, 0), 0xFFFF0000u);
    EXPECT_EQ(Texel32(img, 2), 0xFF0000FFu);
}

TEST(ImageDecode, JpgIsOpaque) {
    // One flat colour leaves no edges for the lossy coding to blur, so only small rounding errors
    // remain. Red 0x20 and blue 0xC0 lie far apart, so swapped channels could not pass within the
    // tolerance of 6.
    std::vector<uint32_t> texels(16 * 8, 0xFF2080C0u);
    std::vector<uint8_t> jpg;
    ASSERT_TRUE(EncodeJpg(16, 8, texels.data(), 95, &jpg));
    TextureImage img;
    ASSERT_EQ(Decode(jpg, &img), S_OK);
    EXPECT_EQ(img.fileKind, ImageFileKind::Jpg);
    EXPECT_EQ(img.format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(img.width, 16u);
    EXPECT_EQ(img.height, 8u);
    const uint32_t t = Texel32(img, 0);
    EXPECT_EQ(t >> 24, 0xFFu);
    EXPECT_NEAR(int((t >> 16) & 0xFF), 0x20, 6);
    EXPECT_NEAR(int(t & 0xFF), 0xC0, 6);
}

TEST(ImageDecode, Bmp24IsBottomUpAndOpaque) {
    // Bottom row: blue, white; top row: red, green (each row padded to 8 bytes).
    const std::vector<uint8_t> rows = {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0};
    TextureImage img;
    // A row of two 24-bit texels takes 6 bytes, and BMP rows are padded to a multiple of 4, hence
    // 8.
    ASSERT_EQ(Decode(Bmp(40, 2, 2, 24, 0, {}, rows), &img), S_OK);
    EXPECT_EQ(img.fileKind, ImageFileKind::Bmp);
    EXPECT_EQ(img.format, D3DFMT_X8R8G8B8);
    // Texel 0 comes from the second row in the file, whose first bytes 0, 0, 0xFF are blue, green,
    // red. Without the flip it would be blue.
    EXPECT_EQ(Texel32(img, 0), 0xFFFF0000u);
    EXPECT_EQ(Texel32(img, 1), 0xFF00FF00u);
    EXPECT_EQ(Texel32(img, 2), 0xFF0000FFu);
    EXPECT_EQ(Texel32(img, 3), 0xFFFFFFFFu);
}

TEST(ImageDecode, Bmp16KeepsItsSixteenBitFormat) {
    // 2x1: one row of two texels, 4 bytes.
    const std::vector<uint8_t> row565 = {0x1F, 0xF8, 0xE0, 0x07};  // 0xF81F, 0x07E0
    TextureImage img;
    // Compression 3 says that channel masks are given. The six-bit green mask 0x7E0 is what tells
    // this format from the 5-5-5 one.
    ASSERT_EQ(Decode(Bmp(40, 2, 1, 16, 3, {0xF800, 0x7E0, 0x1F}, row565), &img), S_OK);
    EXPECT_EQ(img.format, D3DFMT_R5G6B5);
    EXPECT_EQ(img.levels[0].pitch, 4u);
    EXPECT_EQ(Texel16(img, 0), 0xF81Fu);
    EXPECT_EQ(Texel16(img, 1), 0x07E0u);

    const std::vector<uint8_t> row555 = {0x1F, 0x7C, 0xE0, 0x03};  // 0x7C1F, 0x03E0
    // With compression 0 there are no masks, and a 16-bit BMP then means five bits per channel.
    ASSERT_EQ(Decode(Bmp(40, 2, 1, 16, 0, {}, row555), &img), S_OK);
    EXPECT_EQ(img.format, D3DFMT_X1R5G5B5);
    // The top bit has no meaning in an X1 format, so it is masked off and the decoder may leave it
    // set or clear.
    EXPECT_EQ(Texel16(img, 0) & 0x7FFF, 0x7C1Fu);
    EXPECT_EQ(Texel16(img, 1) & 0x7FFF, 0x03E0u);

    const std::vector<uint8_t> row1555 = {0x1F, 0xFC, 0xE0, 0x03};  // 0xFC1F (opaque), 0x03E0 (clear)
    // The longer header has room for a fourth mask, 0x8000, which makes the top bit alpha. The
    // texels are therefore compared with all 16 bits.
    ASSERT_EQ(Decode(Bmp(108, 2, 1, 16, 3, {0x7C00, 0x3E0, 0x1F, 0x8000}, row1555), &img), S_OK);
    EXPECT_EQ(img.format, D3DFMT_A1R5G5B5);
    EXPECT_EQ(Texel16(img, 0), 0xFC1Fu);
    EXPECT_EQ(Texel16(img, 1), 0x03E0u);
}

TEST(ImageDecode, Bmp32AlphaOnlyWithAnAlphaMask) {
    const std::vector<uint8_t> row = {0x11, 0x22, 0x33, 0x44};
    TextureImage img;
    // The alpha mask covers the top byte, so 0x44 is kept as alpha.
    ASSERT_EQ(Decode(Bmp(108, 1, 1, 32, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}, row), &img), S_OK);
    EXPECT_EQ(img.format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(Texel32(img, 0), 0x44332211u);
    // The same four bytes without masks: the fourth is now mere filler, so alpha reads 0xFF and
    // not 0x44.
    ASSERT_EQ(Decode(Bmp(40, 1, 1, 32, 0, {}, row), &img), S_OK);
    EXPECT_EQ(img.format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(Texel32(img, 0), 0xFF332211u);
}

TEST(ImageDecode, TgaWithAndWithoutAlpha) {
    TextureImage img;
    ASSERT_EQ(Decode(Tga32(2, 1, {0x11, 0x22, 0x33, 0x44, 0xFF, 0, 0, 0x80}), &img), S_OK);
    EXPECT_EQ(img.fileKind, ImageFileKind::Tga);
    EXPECT_EQ(img.format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(Texel32(img, 0), 0x44332211u);
    EXPECT_EQ(Texel32(img, 1), 0x800000FFu);
    // TGA rows are not padded, so one 24-bit texel is just three bytes.
    ASSERT_EQ(Decode(Tga32(1, 1, {0x11, 0x22, 0x33}, 24), &img), S_OK);
    EXPECT_EQ(img.format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(Texel32(img, 0), 0xFF332211u);
}

TEST(ImageDecode, DdsGoesToTheDdsReader) {
    TextureImage src;
    src.width = src.height = 1;
    src.format = D3DFMT_A4R4G4B4;
    // One level of a single 16-bit texel, 0x1234 with its low byte first, and so a pitch of 2
    // bytes.
    src.levels.push_back({1, 1, 2, {0x34, 0x12}});
    TextureImage img;
    ASSERT_EQ(Decode(WriteDds(src), &img), S_OK);
    EXPECT_EQ(img.fileKind, ImageFileKind::Dds);
    EXPECT_EQ(img.format, D3DFMT_A4R4G4B4);
}

TEST(ImageDecode, CutAndBrokenFilesFailWithAnError) {
    // Only the first texel gets the value; the other fifteen are zero.
    const uint32_t texels[16] = {0xFF102030u};
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePng(4, 4, texels, true, &png));
    const std::vector<uint8_t> bmp = Bmp(40, 2, 2, 24, 0, {}, std::vector<uint8_t>(16, 0x7F));
    const std::vector<uint8_t> tga = Tga32(2, 2, std::vector<uint8_t>(16, 0x7F));
    // `png` is not const while the other two are. `std::as_const` gives all three pointers the
    // same type, which the braced list needs.
    for (const std::vector<uint8_t>* file : {&std::as_const(png), &bmp, &tga}) {
        // A PNG cut only in its end chunk's checksum still holds the whole image.
        const size_t cuts = file == &png ? file->size() - 4 : file->size();
        // Tries each length from an empty file upwards, so a cut falls inside every header field
        // as well as inside the pixel data.
        for (size_t n = 0; n < cuts; ++n) {
            std::vector<uint8_t> cut(file->begin(), file->begin() + n);
            // Log and image are new for each cut, so nothing left from an earlier one can satisfy
            // the checks below.
            LogCapture log;
            TextureImage img;
            EXPECT_EQ(Decode(cut, &img, "cut.img"), D3DXERR_INVALIDDATA) << n;
            EXPECT_TRUE(img.levels.empty());
            EXPECT_TRUE(log.Contains("cut.img")) << n;
        }
    }
    std::vector<uint8_t> broken = png;
    // The width is a big-endian number at bytes 16 to 19, after the 8-byte signature and the
    // chunk's length and type. It goes from 4 to 0x007F0004, over eight million.
    broken[17] = 0x7F;  // IHDR width becomes far too large
    LogCapture log;
    TextureImage img;
    EXPECT_EQ(Decode(broken, &img, "broken.png"), D3DXERR_INVALIDDATA);
    // One bad file gives one error, not a chain of them.
    EXPECT_EQ(log.Errors().size(), 1u);
    // Null data and a null name are allowed: the call fails as for a broken file, and the log
    // names the image "(memory)".
    EXPECT_EQ(DecodeImageFile(nullptr, 0, nullptr, &img), D3DXERR_INVALIDDATA);
    EXPECT_TRUE(log.Contains("(memory)"));
}

// Guards in front of the decoder: claims the data cannot back and tables that
// would overrun the decoder's own arrays.
TEST(ImageDecode, HostileHeadersAreRefusedBeforeDecoding) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Type 10 is run-length true colour and 0x4000 is 16384. The packet 0xFF repeats one texel 128
    // times, so the full picture would need 2,097,152 such packets, about 8 MB, where the file has
    // one.
    std::vector<uint8_t> hugeRle = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0x40, 24, 0x20, 0xFF, 1, 2, 3};
    // A start marker and a frame header only: 0x2000 is 8192 for both height and width, with one
    // component and no scan data behind it.
    std::vector<uint8_t> hugeJpg = {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0x20, 0, 0x20, 0, 1, 1, 0x11, 0};
    // A table segment whose counts add up to 400 values.
    std::vector<uint8_t> badTable = {0xFF, 0xD8, 0xFF, 0xC4, 0x40, 0x02, 0x00, 0x70, 0x60, 0, 0, 0, 0xA0};
    std::vector<uint8_t> paddedBadTable = badTable;  // fill bytes before the start marker
    // The data now begins FF FF FF FF D8, so the start marker is no longer at the first byte.
    paddedBadTable.insert(paddedBadTable.begin(), {0xFF, 0xFF, 0xFF});
    const uint32_t texel = 0xFF000000u;
    std::vector<uint8_t> hugeChunk;
    EXPECT_TRUE(EncodePng(1, 1, &texel, false, &hugeChunk));
    hugeChunk[33] = 0x7F;  // the data chunk after the 25-byte header chunk claims 2 GB
    // A BMP with an unknown compression code is read as raw rows: still checked.
    std::vector<uint8_t> oddBmp = Bmp(40, 512, 512, 24, 0x7F, {}, std::vector<uint8_t>(16, 0));
    // The odd BMP would need 512 rows of 1536 bytes, 786,432 in all, and brings 16.
    const Case cases[] = {{"run-length TGA of 16384 x 16384 from 4 bytes", hugeRle},
                          {"PNG chunk longer than the file", hugeChunk},
                          {"BMP of unknown compression cut short", oddBmp},
                          {"JPEG table of 400 values after fill bytes", paddedBadTable},
                          {"JPEG of 8192 x 8192 in 15 bytes", hugeJpg},
                          {"JPEG Huffman table of 400 values", badTable}};
    for (const Case& c : cases) {
        LogCapture log;
        TextureImage img;
        EXPECT_EQ(DecodeImageFile(c.bytes.data(), c.bytes.size(), "hostile", &img), D3DXERR_INVALIDDATA) << c.what;
        // This must stop the test when it fails, because the next line reads the first error.
        ASSERT_EQ(log.Errors().size(), 1u) << c.what;
        EXPECT_EQ(log.Errors()[0].find("out of range"), std::string::npos) << c.what;
    }
}

TEST(ImageDecode, RunLengthTgaDecodes) {
    // 3x1, 24-bit: a run of two texels, then one raw texel.
    const std::vector<uint8_t> tga = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 1, 0, 24, 0x20,
                                      0x81, 0x10, 0x20, 0x30, 0x00, 0x40, 0x50, 0x60};
    TextureImage img;
    // In the packet byte 0x81 the top bit marks a run and the low seven bits hold the count less
    // one, so two texels share 10 20 30. The byte 0x00 announces one raw texel, 40 50 60.
    ASSERT_EQ(Decode(tga, &img), S_OK);
    EXPECT_EQ(Texel32(img, 0), 0xFF302010u);
    EXPECT_EQ(Texel32(img, 1), 0xFF302010u);
    EXPECT_EQ(Texel32(img, 2), 0xFF605040u);
    // Without its last byte the raw texel lacks its red value. The first two texels are whole, but
    // the file is still refused.
    const std::vector<uint8_t> cut(tga.begin(), tga.end() - 1);
    LogCapture log;
    EXPECT_EQ(Decode(cut, &img), D3DXERR_INVALIDDATA);
}
