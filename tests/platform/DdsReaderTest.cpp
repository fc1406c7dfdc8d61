// DDS reading: formats by four-character code and by masks, mip levels, and
// truncated or hostile headers.
#include "platform/DdsReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/DdsWriter.h"
#include "platform/TexelDecode.h"
#include "tests/support/LogCapture.h"

namespace {

// Builds a full mip chain whose bytes count up from 1. The counter runs on from one level into the
// next, so a level read from the wrong offset compares unequal in most layouts. Pitch and byte
// count come from LevelPitch and LevelByteSize, so block-compressed formats work too.
TextureImage MakeImage(D3DFORMAT format, uint32_t w, uint32_t h, uint32_t levels) {
    TextureImage image;
    image.width = w;
    image.height = h;
    image.format = format;
    uint8_t seed = 1;
    for (uint32_t i = 0; i < levels; ++i) {
        ImageLevel level;
        level.width = w;
        level.height = h;
        level.pitch = uint32_t(LevelPitch(format, w, h));
        level.bytes.resize(size_t(LevelByteSize(format, w, h)));
        // The seed is eight bits wide and wraps from 255 to 0, so large levels repeat the pattern
        // every 256 bytes.
        for (uint8_t& b : level.bytes) b = seed++;
        image.levels.push_back(level);
        // Each side halves on its own and stops at 1, so 8x2 goes on as 4x1, 2x1 and 1x1.
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return image;
}

// A header with the given pixel-format fields and the texel bytes behind it.
std::vector<uint8_t> MaskedDds(uint32_t w, uint32_t h, uint32_t flags, uint32_t bits, uint32_t r, uint32_t g,
                               uint32_t b, uint32_t a, const std::vector<uint8_t>& texels) {
    // The carrier only supplies a valid header of the right size; its own texels are cut off below
    // and replaced by the caller's.
    TextureImage carrier = MakeImage(D3DFMT_A8R8G8B8, w, h, 1);
    std::vector<uint8_t> file = WriteDds(carrier);
    file.resize(kDdsHeaderBytes);
    // These follow the order of the DDS pixel format from file offset 80: flags at 80,
    // four-character code at 84, bit count at 88, then the red, green, blue and alpha masks at 92
    // to 104. The code stays 0 so that the masks decide the format.
    const uint32_t fields[] = {flags, 0, bits, r, g, b, a};
    for (int i = 0; i < 7; ++i) std::memcpy(file.data() + 80 + 4 * i, &fields[i], 4);
    file.insert(file.end(), texels.begin(), texels.end());
    return file;
}

// Overwrites four bytes in the host's byte order, which matches the file's on a little-endian
// machine. There is no range check: offset + 4 must lie within the file.
void Poke32(std::vector<uint8_t>* file, size_t offset, uint32_t value) {
    std::memcpy(file->data() + offset, &value, 4);
}

}  // namespace

TEST(DdsReader, RoundTripsEveryFormatWithLevels) {
    const D3DFORMAT formats[] = {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8,
                                 D3DFMT_A4R4G4B4, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5};
    for (D3DFORMAT f : formats) {
        const TextureImage src = MakeImage(f, 8, 2, 4);  // 8x2, 4x1, 2x1, 1x1
        const std::vector<uint8_t> file = WriteDds(src);
        ASSERT_FALSE(file.empty());
        TextureImage out;
        ASSERT_EQ(ReadDds(file.data(), file.size(), "t.dds", &out), S_OK) << f;
        EXPECT_EQ(out.format, f);
        EXPECT_EQ(out.fileKind, ImageFileKind::Dds);
        EXPECT_EQ(out.width, 8u);
        EXPECT_EQ(out.height, 2u);
        ASSERT_EQ(out.levels.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(out.levels[i].width, src.levels[i].width);
            EXPECT_EQ(out.levels[i].height, src.levels[i].height);
            EXPECT_EQ(out.levels[i].pitch, src.levels[i].pitch);
            EXPECT_EQ(out.levels[i].bytes, src.levels[i].bytes) << f << " level " << i;
        }
    }
}

TEST(DdsReader, KnownDxt1TexelsDecode) {
    TextureImage src = MakeImage(D3DFMT_DXT1, 4, 4, 1);
    // Both colours are stored low byte first: 0xF800 is red and 0x001F is blue. The first being
    // larger selects the four-colour mode. 0xE4 is 11 10 01 00 in binary and is read from the low
    // bits, so the top row takes indices 0, 1, 2, 3.
    const uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0};  // red, blue; row 0: 0 1 2 3
    std::memcpy(src.levels[0].bytes.data(), block, 8);
    const std::vector<uint8_t> file = WriteDds(src);
    TextureImage out;
    ASSERT_EQ(ReadDds(file.data(), file.size(), "t.dds", &out), S_OK);
    std::vector<uint32_t> argb;
    const ImageLevel& l = out.levels[0];
    ASSERT_TRUE(DecodeLevelToArgb(out.format, l.width, l.height, l.bytes.data(), l.bytes.size(), l.pitch, &argb));
    EXPECT_EQ(argb[0], 0xFFFF0000u);
    EXPECT_EQ(argb[1], 0xFF0000FFu);
    // Index 3 is one third of the first colour and two thirds of the second: red 255 / 3 = 0x55,
    // blue 510 / 3 = 0xAA.
    EXPECT_EQ(argb[3], 0xFF5500AAu);
}

TEST(DdsReader, OtherMaskedLayoutsConvertToEightBitChannels) {
    constexpr uint32_t kRgb = 0x40, kAlpha = 0x1, kLum = 0x20000, kAlphaOnly = 0x2;
    struct Case {
        uint32_t flags, bits, r, g, b, a;
        std::vector<uint8_t> texel;
        D3DFORMAT format;
        uint32_t argb;
    };
    // Texel bytes are listed as stored, low byte first, so 33 22 11 reads as 0x112233. Without an
    // alpha mask alpha becomes FF, luminance is copied to all three colours, and an alpha-only
    // texel gets white as its colour. The second case has red in the low byte, so red and blue
    // must trade places.
    const Case cases[] = {
        {kRgb, 24, 0xFF0000, 0xFF00, 0xFF, 0, {0x33, 0x22, 0x11}, D3DFMT_X8R8G8B8, 0xFF112233u},
        {kRgb | kAlpha, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u, {0x11, 0x22, 0x33, 0x44}, D3DFMT_A8R8G8B8,
         0x44112233u},
        {kLum, 8, 0xFF, 0, 0, 0, {0x80}, D3DFMT_X8R8G8B8, 0xFF808080u},
        {kAlphaOnly, 8, 0, 0, 0, 0xFF, {0x40}, D3DFMT_A8R8G8B8, 0x40FFFFFFu},
        {kRgb, 16, 0xF800, 0x7E0, 0x1F, 0, {0x1F, 0x00}, D3DFMT_R5G6B5, 0},  // native: kept as stored
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> file = MaskedDds(1, 1, c.flags, c.bits, c.r, c.g, c.b, c.a, c.texel);
        TextureImage out;
        ASSERT_EQ(ReadDds(file.data(), file.size(), "m.dds", &out), S_OK) << c.bits;
        EXPECT_EQ(out.format, c.format);
        // The 16-bit layout has a format of its own and keeps its two bytes, so the four-byte
        // comparison below cannot apply.
        if (c.format == D3DFMT_R5G6B5) {
            EXPECT_EQ(out.levels[0].bytes, c.texel);
            continue;
        }
        uint32_t got = 0;
        // This has to stop the test on a wrong size, since the copy below reads four bytes.
        ASSERT_EQ(out.levels[0].bytes.size(), 4u);
        std::memcpy(&got, out.levels[0].bytes.data(), 4);
        EXPECT_EQ(got, c.argb) << std::hex << c.argb;
    }
}

// Walks every length from 0 to one byte short, so cuts fall inside the header, at its end and
// inside each level. A failed read must also leave no levels behind and name the file in the log.
TEST(DdsReader, EveryTruncationFailsWithAnError) {
    const std::vector<uint8_t> file = WriteDds(MakeImage(D3DFMT_DXT5, 8, 8, 4));
    for (size_t n = 0; n < file.size(); ++n) {
        std::vector<uint8_t> cut(file.begin(), file.begin() + n);  // own allocation: ASan sees overreads
        // A fresh capture for each length, so a message from an earlier cut cannot satisfy the
        // check.
        LogCapture log;
        TextureImage out;
        EXPECT_EQ(ReadDds(cut.data(), cut.size(), "cut.dds", &out), D3DXERR_INVALIDDATA) << n;
        EXPECT_TRUE(out.levels.empty());
        EXPECT_TRUE(log.Contains("cut.dds")) << n;
    }
}

TEST(DdsReader, HostileHeadersAreRejected) {
    const std::vector<uint8_t> good = WriteDds(MakeImage(D3DFMT_A8R8G8B8, 4, 4, 1));
    struct Case {
        size_t offset;
        uint32_t value;
    };
    // Offsets count from the start of the file, including the four-byte magic, so they are 4
    // higher than in the header structure alone.
    const Case cases[] = {
        {4, 100},            // header size
        {16, 0},             // width 0
        {12, 0x7FFFFFFF},    // height beyond the limit
        {16, 0xFFFFFFFF},    // width beyond the limit
        {84, 0},             // four-character code DXT2, set below: not read
        {112, 0x200},        // cube map
        {112, 0x200000},     // volume
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        Poke32(&bad, 76, 0);  // the pixel format's size word is never the reason
        Poke32(&bad, c.offset, c.value);
        // This case needs two fields: flag 0x4 makes the reader look at the four-character code,
        // and the code then replaces the 0 just written. Stored low byte first, 0x32545844 spells
        // D, X, T, 2.
        if (c.offset == 84) {
            Poke32(&bad, 80, 0x4);
            Poke32(&bad, 84, 0x32545844);  // 'DXT2' is not read
        }
        LogCapture log;
        TextureImage out;
        EXPECT_EQ(ReadDds(bad.data(), bad.size(), "bad.dds", &out), D3DXERR_INVALIDDATA) << c.offset;
        // One rejected file logs exactly one error, so a reader that reports and then carries on
        // to a second complaint fails here.
        EXPECT_EQ(log.Errors().size(), 1u);
    }
    // The control for the loop above: a zero size word alone still loads, so each rejection there
    // came from the field under test.
    std::vector<uint8_t> zeroFormatSize = good;
    Poke32(&zeroFormatSize, 76, 0);
    TextureImage ok;
    EXPECT_EQ(ReadDds(zeroFormatSize.data(), zeroFormatSize.size(), "ok.dds", &ok), S_OK);
    // A huge announced size is caught by the data check, not by allocating.
    std::vector<uint8_t> big = good;
    // 16384 x 16384 at four bytes a texel announces 1 GiB, while the file holds only the 64 bytes
    // of a 4x4 image.
    Poke32(&big, 12, 16384);
    Poke32(&big, 16, 16384);
    TextureImage out;
    LogCapture log;
    EXPECT_EQ(ReadDds(big.data(), big.size(), "big.dds", &out), D3DXERR_INVALIDDATA);
}

TEST(DdsReader, MipCountBeyondTheChainIsCut) {
    std::vector<uint8_t> file = WriteDds(MakeImage(D3DFMT_A8R8G8B8, 4, 2, 3));
    // Offset 28 is the mip count. A 4x2 image has only 4x2, 2x1 and 1x1, so 40 must come down to
    // 3.
    Poke32(&file, 28, 40);
    TextureImage out;
    ASSERT_EQ(ReadDds(file.data(), file.size(), "m.dds", &out), S_OK);
    EXPECT_EQ(out.levels.size(), 3u);
    EXPECT_EQ(out.levels[2].width, 1u);
    // Without the mip-count flag only level 0 is read.
    Poke32(&file, 8, 0x1007);
    // The flags now lack 0x20000, the mip-count bit, though the count itself still says 40. The
    // same out held three levels, so a size of 1 also shows that a read replaces earlier levels.
    ASSERT_EQ(ReadDds(file.data(), file.size(), "m.dds", &out), S_OK);
    EXPECT_EQ(out.levels.size(), 1u);
}
