// Scaling, mip generation and re-encoding of file images for textures, and
// the texel encoders they use.
#include "platform/TextureImageScale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/RecordingDevice.h"
#include "platform/TexelDecode.h"
#include "platform/TexelEncode.h"

namespace {

// Exercises the path from a file image to the levels of a texture: choosing a size, scaling,
// building the smaller levels, encoding them again and copying them into locked memory. Helpers
// paint checkerboards, encode them as one-level files and decode the results, so most comparisons
// are made in plain ARGB. Where the cells fall on whole texels the results must be exact;
// elsewhere the tests allow a distance for each channel. The texel encoders are also checked on
// their own, against the decoders.
constexpr uint32_t kWhite = 0xFFFFFFFFu, kClear = 0x00000000u, kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;
// The small values each name a filter, while kMirror is a set of flags to be or-ed onto one.
constexpr uint32_t kTriangle = 4, kBox = 5, kPoint = 2, kMirror = 0x70000;

// A checkerboard of cell x cell squares of colours a and b.
ArgbPixels Checker(uint32_t w, uint32_t h, uint32_t cell, uint32_t a, uint32_t b) {
    ArgbPixels img{w, h, std::vector<uint32_t>(size_t(w) * h)};
    // Adding the cell numbers of both axes and taking the parity alternates the colours, with a in
    // the top left cell. With cells of 2, texel (2, 0) is in cell 1 + 0 and gets b.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) img.texels[size_t(y) * w + x] = ((x / cell + y / cell) % 2) ? b : a;
    return img;
}

// A one-level file image of the texels in `format`.
TextureImage FileOf(const ArgbPixels& img, D3DFORMAT format) {
    TextureImage file;
    file.width = img.width;
    file.height = img.height;
    file.format = format;
    file.levels.resize(1);
    // The encoder also fills in the size and pitch of the level, which Decode relies on. The check
    // is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(EncodeLevelFromArgb(format, img.width, img.height, img.texels.data(), &file.levels[0]));
    return file;
}

// Reads one level back as ARGB through its own size and pitch. A level number out of range throws
// from at() instead of reading beyond the vector.
ArgbPixels Decode(const TextureImage& image, size_t level) {
    const ImageLevel& l = image.levels.at(level);
    ArgbPixels out{l.width, l.height, {}};
    EXPECT_TRUE(DecodeLevelToArgb(image.format, l.width, l.height, l.bytes.data(), l.bytes.size(), l.pitch, &out.texels));
    return out;
}

// The largest difference among the four bytes, alpha included. Callers that do not care about
// alpha mask it off first.
int ChannelDistance(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int k = 0; k < 32; k += 8) worst = std::max(worst, std::abs(int((a >> k) & 0xFF) - int((b >> k) & 0xFF)));
    return worst;
}

D3DCAPS8 DeviceCaps() {
    D3DCAPS8 caps;
    caps.TextureCaps = D3DPTEXTURECAPS_MIPMAP;
    caps.MaxTextureWidth = caps.MaxTextureHeight = 4096;
    return caps;
}

}  // namespace

TEST(TextureImageScale, ThreeByFiveBecomesFourByEightWithFourLevels) {
    const TextureImage file = FileOf(Checker(3, 5, 1, kRed, kBlue), D3DFMT_A8R8G8B8);
    // Default sizes are rounded up to powers of two, 3 to 4 and 5 to 8, although the caps above do
    // not set the flag that demands it.
    const TextureSize size = ChooseTextureSize(3, 5, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, DeviceCaps());
    TextureImage out;
    ASSERT_TRUE(BuildTextureLevels(file, size, D3DFMT_A8R8G8B8, kTriangle, kBox, 0, &out));
    EXPECT_EQ(D3DFMT_A8R8G8B8, out.format);
    EXPECT_EQ(4u, out.width);
    EXPECT_EQ(8u, out.height);
    // Both sides are halved for the next level and stop at 1, so the longer side decides the
    // number of levels.
    const uint32_t sides[4][2] = {{4, 8}, {2, 4}, {1, 2}, {1, 1}};
    ASSERT_EQ(4u, out.levels.size());
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(sides[i][0], out.levels[i].width) << i;
        EXPECT_EQ(sides[i][1], out.levels[i].height) << i;
        EXPECT_EQ(LevelByteSize(D3DFMT_A8R8G8B8, sides[i][0], sides[i][1]), out.levels[i].bytes.size()) << i;
    }
    // The last level is the mean of red and blue texels, opaque.
    const uint32_t last = Decode(out, 3).texels[0];
    EXPECT_EQ(0xFFu, last >> 24);
    // The board has 8 red and 7 blue texels, so both channels end near the middle. The low bound
    // leaves room for the filters and the rounding.
    EXPECT_GT((last >> 16) & 0xFF, 60u);
    EXPECT_GT(last & 0xFF, 60u);
    // An explicit level count and size are kept.
    ASSERT_TRUE(BuildTextureLevels(file, TextureSize{6, 6, 2}, D3DFMT_A8R8G8B8, kTriangle, kBox, 0, &out));
    ASSERT_EQ(2u, out.levels.size());
    // The explicit size of 6 is not rounded to a power of two, and its half is 3.
    EXPECT_EQ(3u, out.levels[1].width);
}

TEST(TextureImageScale, TexelAlignedScalesOfACheckerboardAreExact) {
    // 2x2 cells of opaque white and transparent black, 8x8.
    const ArgbPixels board = Checker(8, 8, 2, kWhite, kClear);
    const TextureImage file = FileOf(board, D3DFMT_A8R8G8B8);
    TextureImage out;
    // Down to 4x4 (one texel a cell), then the chain: 2x2, 1x1.
    ASSERT_TRUE(BuildTextureLevels(file, TextureSize{4, 4, 0}, D3DFMT_A8R8G8B8, kTriangle, kBox, 0, &out));
    // A level count of 0 asks for the whole chain: 4, 2, 1.
    ASSERT_EQ(3u, out.levels.size());
    EXPECT_EQ(Checker(4, 4, 1, kWhite, kClear).texels, Decode(out, 0).texels);
    // Up to 16x16 (4x4 a cell): box at whole factors, no blur at the edges.
    ASSERT_TRUE(BuildTextureLevels(file, TextureSize{16, 16, 2}, D3DFMT_A8R8G8B8, kTriangle, kBox, 0, &out));
    EXPECT_EQ(Checker(16, 16, 4, kWhite, kClear).texels, Decode(out, 0).texels);
    // The cells grew from 2 to 4 texels on the way up, so halving gives back the board of the
    // file.
    EXPECT_EQ(Checker(8, 8, 2, kWhite, kClear).texels, Decode(out, 1).texels);
    // Mixed cells average out in colour, but alpha stays 0 or 255 as the
    // file's alpha was.
    ASSERT_TRUE(BuildTextureLevels(file, TextureSize{8, 8, 0}, D3DFMT_A8R8G8B8, kTriangle, kBox, 0, &out));
    ASSERT_EQ(4u, out.levels.size());
    for (size_t i = 0; i < out.levels.size(); ++i) EXPECT_TRUE(HasOnlyBinaryAlpha(Decode(out, i))) << i;
    const uint32_t grey = Decode(out, 2).texels[0];
    // A texel of the 2x2 level covers 4x4 file texels, half white and half clear, so red averages
    // 127.5. The colour of transparent texels counts in full here; it is not weighted by alpha.
    EXPECT_NEAR(int((grey >> 16) & 0xFF), 128, 2);
}

TEST(TextureImageScale, BinaryAlphaStaysBinaryAtAnyScaleOtherAlphaIsFiltered) {
    ArgbPixels soft = Checker(3, 5, 1, kWhite, 0x80FFFFFFu);
    TextureImage out;
    ASSERT_TRUE(BuildTextureLevels(FileOf(soft, D3DFMT_A8R8G8B8), TextureSize{4, 8, 1}, D3DFMT_A8R8G8B8, kTriangle,
                                   kBox, 0, &out));
    // The half-transparent texels of the file allow in-between alpha. The same size and filters
    // below, with a file of 0 and 255 alone, must not produce any.
    EXPECT_FALSE(HasOnlyBinaryAlpha(Decode(out, 0)));
    ASSERT_TRUE(BuildTextureLevels(FileOf(Checker(3, 5, 1, kWhite, kClear), D3DFMT_A8R8G8B8), TextureSize{4, 8, 0},
                                   D3DFMT_A8R8G8B8, kTriangle, kBox, 0, &out));
    for (size_t i = 0; i < out.levels.size(); ++i) EXPECT_TRUE(HasOnlyBinaryAlpha(Decode(out, i))) << i;
}

TEST(TextureImageScale, SixteenBitFilesKeepTheirFormat) {
    for (D3DFORMAT format : {D3DFMT_A4R4G4B4, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5}) {
        // Pure red and blue fit all three formats without loss, so exact comparison is possible
        // after encoding and decoding.
        const TextureImage file = FileOf(Checker(3, 3, 1, kRed, kBlue), format);
        TextureImage out;
        ASSERT_TRUE(BuildTextureLevels(file, TextureSize{6, 6, 1}, format, kTriangle, kBox, 0, &out)) << format;
        EXPECT_EQ(format, out.format);
        ASSERT_EQ(1u, out.levels.size());
        EXPECT_EQ(LevelByteSize(format, 6, 6), out.levels[0].bytes.size());
        // A whole factor: each file texel becomes a 2x2 block of its colour.
        const ArgbPixels texels = Decode(out, 0);
        EXPECT_EQ(kRed, texels.texels[0]) << format;
        // Texel 7 of a 6 wide image is (1, 1), the far corner of the first 2x2 block; texel 2
        // starts the next block.
        EXPECT_EQ(kRed, texels.texels[7]) << format;
        EXPECT_EQ(kBlue, texels.texels[2]) << format;
    }
}

TEST(TextureImageScale, DxtStaysDxt) {
    const ArgbPixels art = Checker(8, 8, 2, kRed, 0xFF00FF00u);
    for (D3DFORMAT format : {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5}) {
        // A file that fits keeps its own blocks, also at the levels it holds.
        TextureImage file = FileOf(art, format);
        file.levels.resize(2);
        file.levels[1].width = file.levels[1].height = 4;
        file.levels[1].pitch = FormatBlockBytes(format);
        // The filler differs from anything filtering level 0 would give, so finding it in the
        // output shows that the file's own level was copied and not rebuilt.
        file.levels[1].bytes.assign(FormatBlockBytes(format), 0x5A);
        TextureImage out;
        ASSERT_TRUE(BuildTextureLevels(file, TextureSize{8, 8, 0}, format, kTriangle, kBox, 0, &out));
        EXPECT_EQ(format, out.format);
        ASSERT_EQ(4u, out.levels.size());
        EXPECT_EQ(file.levels[0].bytes, out.levels[0].bytes) << format;
        EXPECT_EQ(file.levels[1].bytes, out.levels[1].bytes) << format;
        // Beyond the two levels of the file the chain is generated. A 2x2 level still takes a
        // whole block.
        EXPECT_EQ(LevelByteSize(format, 2, 2), out.levels[2].bytes.size());
        // A file of another size is decoded, scaled and encoded again.
        const TextureImage odd = FileOf(Checker(6, 6, 3, kRed, kBlue), format);
        ASSERT_TRUE(BuildTextureLevels(odd, TextureSize{8, 8, 0}, format, kTriangle, kBox, 0, &out));
        EXPECT_EQ(format, out.format);
        ASSERT_EQ(4u, out.levels.size());
        const ArgbPixels top = Decode(out, 0);
        // Texels well inside a file cell (the filter blends only at cell edges).
        EXPECT_LE(ChannelDistance(kRed, top.texels[9]), 24) << format;
        // Texels 9 and 13 are (1, 1) and (5, 1). At 6/8 of the scale their centres fall at 1.125
        // and 4.125 in the file, inside the red and the blue cell of 3. The tolerance covers what
        // block compression loses.
        EXPECT_LE(ChannelDistance(kBlue, top.texels[13]), 24) << format;
    }
}

TEST(TextureImageScale, DxtAlphaSurvivesRescaling) {
    const ArgbPixels board = Checker(6, 6, 3, kWhite, kClear);
    for (D3DFORMAT format : {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5}) {
        TextureImage out;
        ASSERT_TRUE(BuildTextureLevels(FileOf(board, format), TextureSize{12, 12, 1}, format, kTriangle, kBox, 0, &out));
        const ArgbPixels top = Decode(out, 0);
        EXPECT_EQ(0xFFu, top.texels[0] >> 24) << format;
        // Cells of 3 become cells of 6, so texel 6 is the first of the clear cell to the right,
        // and 12 * 6 the first of the one below.
        EXPECT_EQ(0x00u, top.texels[6] >> 24) << format;
        EXPECT_EQ(0x00u, top.texels[12 * 6] >> 24) << format;
        EXPECT_TRUE(HasOnlyBinaryAlpha(top)) << format;
    }
}

TEST(TextureImageScale, ColourKeyFormatChangeAndFilters) {
    // A colour key makes its texels transparent black, and forbids copying.
    const TextureImage file = FileOf(Checker(4, 4, 1, kRed, kBlue), D3DFMT_A8R8G8B8);
    TextureImage out;
    // Size and format match the file, so without the key the bytes could be copied as they are.
    // With it the texels must be decoded to find the blue ones.
    ASSERT_TRUE(BuildTextureLevels(file, TextureSize{4, 4, 1}, D3DFMT_A8R8G8B8, kTriangle, kBox, kBlue, &out));
    EXPECT_EQ(kRed, Decode(out, 0).texels[0]);
    EXPECT_EQ(kClear, Decode(out, 0).texels[1]);
    // Another format on request.
    ASSERT_TRUE(BuildTextureLevels(file, TextureSize{4, 4, 1}, D3DFMT_X1R5G5B5, kTriangle, kBox, 0, &out));
    EXPECT_EQ(D3DFMT_X1R5G5B5, out.format);
    EXPECT_EQ(kBlue, Decode(out, 0).texels[1]);
    // Point sampling picks texels; the triangle filter wraps at the edges
    // unless mirrored.
    const ArgbPixels row{3, 1, {kWhite, 0xFF000000u, 0xFF000000u}};
    // The centres of the four new texels fall at 0.375, 1.125, 1.875 and 2.625 in the file row,
    // which picks texels 0, 1, 1 and 2.
    EXPECT_EQ((std::vector<uint32_t>{kWhite, 0xFF000000u, 0xFF000000u, 0xFF000000u}),
              ScaleArgbPixels(row, 4, 1, kPoint).texels);
    const uint32_t wrapped = ScaleArgbPixels(row, 4, 1, kTriangle).texels[0];
    const uint32_t mirrored = ScaleArgbPixels(row, 4, 1, kTriangle | kMirror).texels[0];
    // Left of the first texel, wrapping finds the black one from the other end, while mirroring
    // finds the white one again; the wrapped result is therefore darker.
    EXPECT_LT(wrapped & 0xFF, mirrored & 0xFF);
    EXPECT_TRUE(ScaleArgbPixels(row, 0, 1, kTriangle).texels.empty());
}

TEST(TextureImageScale, BadInputFails) {
    const TextureImage good = FileOf(Checker(4, 4, 1, kRed, kBlue), D3DFMT_A8R8G8B8);
    TextureImage out;
    EXPECT_FALSE(BuildTextureLevels(TextureImage{}, TextureSize{4, 4, 1}, D3DFMT_A8R8G8B8, kTriangle, kBox, 0, &out));
    EXPECT_FALSE(BuildTextureLevels(good, TextureSize{4, 4, 1}, D3DFMT_UNKNOWN, kTriangle, kBox, 0, &out));
    EXPECT_FALSE(BuildTextureLevels(good, TextureSize{0, 4, 1}, D3DFMT_A8R8G8B8, kTriangle, kBox, 0, &out));
    // At four bytes a texel this would be 40 billion bytes, more than 32 bits can count.
    EXPECT_FALSE(BuildTextureLevels(good, TextureSize{100000, 100000, 1}, D3DFMT_A8R8G8B8, kTriangle, kBox, 0, &out));
    TextureImage shortBytes = good;
    // A 4x4 level of this format needs 64 bytes. The two calls that follow reach the short level
    // once at its own size and once through scaling, and both must notice.
    shortBytes.levels[0].bytes.resize(10);
    EXPECT_FALSE(BuildTextureLevels(shortBytes, TextureSize{4, 4, 1}, D3DFMT_A8R8G8B8, kTriangle, kBox, 0, &out));
    EXPECT_FALSE(BuildTextureLevels(shortBytes, TextureSize{8, 8, 1}, D3DFMT_A8R8G8B8, kTriangle, kBox, 0, &out));
    EXPECT_TRUE(out.levels.empty());
}

TEST(TextureImageScale, CopyIntoALockedLevel) {
    const TextureImage file = FileOf(Checker(3, 2, 1, kRed, kBlue), D3DFMT_R5G6B5);
    // Two rows of 16 bytes for a level whose rows are 6, prefilled so that a write into the
    // padding would show.
    std::vector<uint8_t> memory(2 * 16, 0xEE);
    D3DLOCKED_RECT rect;
    rect.Pitch = 16;
    rect.pBits = memory.data();
    ASSERT_TRUE(CopyImageLevelToLocked(file.levels[0], D3DFMT_R5G6B5, rect));
    EXPECT_EQ(0, std::memcmp(memory.data(), file.levels[0].bytes.data(), 6));
    // The second row starts at byte 6 in the packed source but at the pitch of 16 in the target,
    // so the copy has to go row by row.
    EXPECT_EQ(0, std::memcmp(memory.data() + 16, file.levels[0].bytes.data() + 6, 6));
    EXPECT_EQ(0xEE, memory[6]);
    rect.Pitch = 4;  // narrower than a row
    EXPECT_FALSE(CopyImageLevelToLocked(file.levels[0], D3DFMT_R5G6B5, rect));
}

TEST(TexelEncode, SixteenBitTexelsRoundTrip) {
    struct Case {
        D3DFORMAT format;
        uint32_t argb;
        uint16_t texel;
    };
    // One-bit alpha switches between 0x7F and 0x80. The unused bits of the X formats are written
    // as ones, so blue with alpha 0 still becomes 0x801F. Four-bit channels take the top value for
    // 0xFF and 8 for 0x80.
    const Case cases[] = {
        {D3DFMT_R5G6B5, 0xFFFF0000u, 0xF800},   {D3DFMT_R5G6B5, 0xFF00FF00u, 0x07E0},
        {D3DFMT_A4R4G4B4, 0x80FF8000u, 0x8F80}, {D3DFMT_A4R4G4B4, 0x00000000u, 0x0000},
        {D3DFMT_A1R5G5B5, 0x80FFFFFFu, 0xFFFF}, {D3DFMT_A1R5G5B5, 0x7F0000FFu, 0x001F},
        {D3DFMT_X1R5G5B5, 0x000000FFu, 0x801F}, {D3DFMT_X4R4G4B4, 0x00FFFFFFu, 0xFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.texel, ArgbToTexel16(c.format, c.argb)) << c.format << " " << std::hex << c.argb;
        // Four-bit steps are 17 apart, so rounding is off by 8.5 at most. Alpha is masked because
        // one bit cannot hold values such as 0x7F.
        EXPECT_LE(ChannelDistance(Texel16ToArgb(c.format, c.texel) & 0x00FFFFFFu, c.argb & 0x00FFFFFFu), 9);
    }
    // A format that is not 16-bit gives 0, as in the decoder.
    EXPECT_EQ(0u, ArgbToTexel16(D3DFMT_A8R8G8B8, kWhite));
}

TEST(TexelEncode, DxtBlocksDecodeBack) {
    uint32_t texels[16];
    // Transparent texels hold white, so the block's colours lie on one line.
    for (int i = 0; i < 16; ++i) texels[i] = (i % 3 == 0) ? 0x00FFFFFFu : (i % 2 ? kRed : kWhite);
    for (D3DFORMAT format : {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5}) {
        // Large enough for DXT3 and DXT5; a DXT1 block uses the first 8 bytes.
        uint8_t block[16] = {};
        EncodeDxtBlock(format, texels, block);
        uint32_t back[16];
        DecodeDxtBlock(format, block, back);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(texels[i] >> 24, back[i] >> 24) << format << " texel " << i;
            // Colour is compared for visible texels alone. DXT1 decodes its transparent index as
            // black, so the white under a transparent texel is lost there.
            if (texels[i] >> 24) EXPECT_LE(ChannelDistance(texels[i], back[i]), 24) << format << " texel " << i;
        }
    }
    // Opaque DXT1 blocks stay four-colour (no texel turns transparent).
    uint32_t opaque[16];
    // Sixteen greys from black to white, evenly spaced. They are far more than four colours, so
    // most texels take an approximate one, but none may land on the transparent index.
    for (int i = 0; i < 16; ++i) opaque[i] = 0xFF000000u | uint32_t(i * 0x111111);
    uint8_t block[8];
    EncodeDxtBlock(D3DFMT_DXT1, opaque, block);
    uint32_t back[16];
    DecodeDxtBlock(D3DFMT_DXT1, block, back);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(0xFFu, back[i] >> 24) << i;
    ImageLevel level;
    EXPECT_FALSE(EncodeLevelFromArgb(D3DFMT_UNKNOWN, 4, 4, opaque, &level));
    EXPECT_FALSE(EncodeLevelFromArgb(D3DFMT_DXT1, 0, 4, opaque, &level));
}

TEST(TextureImageScale, FillsATextureOfTheDevice) {
    RecordingDevice device(64, 64, false);
    IDirect3DTexture8* texture = nullptr;
    // Zero levels asks for the full chain, which for 4x8 is 4.
    ASSERT_EQ(S_OK, device.CreateTexture(4, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture));
    const TextureImage file = FileOf(Checker(2, 4, 1, kRed, kBlue), D3DFMT_A8R8G8B8);
    ASSERT_EQ(S_OK, FillTextureFromFileImage(texture, file, D3DFMT_A8R8G8B8, kTriangle, kBox, 0));
    ASSERT_EQ(4u, texture->GetLevelCount());
    D3DLOCKED_RECT rect;
    ASSERT_EQ(S_OK, texture->LockRect(0, &rect, nullptr, 0));
    // The pitch is in bytes, so the step to row 2 is taken on a byte pointer before the cast to
    // texels.
    const auto* row1 = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rect.pBits) + 2 * rect.Pitch);
    EXPECT_EQ(kBlue, row1[0]);  // file texel (0, 1), doubled both ways
    EXPECT_EQ(kRed, row1[2]);
    // The fills that follow lock the levels themselves, so this lock has to be given back first.
    texture->UnlockRect(0);
    // The format must be the texture's; a failing lock is passed on.
    EXPECT_EQ(D3DXERR_INVALIDDATA, FillTextureFromFileImage(texture, file, D3DFMT_R5G6B5, kTriangle, kBox, 0));
    // The fault is armed after the format check above and is used up by the next fill; the empty
    // image afterwards reports its own error.
    device.FailNext(DeviceCall::LockTexture, D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DERR_INVALIDCALL, FillTextureFromFileImage(texture, file, D3DFMT_A8R8G8B8, kTriangle, kBox, 0));
    EXPECT_EQ(D3DXERR_INVALIDDATA,
              FillTextureFromFileImage(texture, TextureImage{}, D3DFMT_A8R8G8B8, kTriangle, kBox, 0));
    texture->Release();
}

TEST(TextureImageScale, AnySmallSizeScalesToAnyOtherWithEveryFilter) {
    // Sweeps small sizes, single rows and columns among them, where a filter reaches past the
    // image on both sides. Just the number of texels is checked; the point is that every
    // combination of size and filter runs through and fills its output.
    for (uint32_t sw = 1; sw <= 6; ++sw)
        for (uint32_t sh = 1; sh <= 6; sh += 5) {
            const ArgbPixels src = Checker(sw, sh, 1, kRed, kClear);
            for (uint32_t dw = 1; dw <= 13; dw += 3)
                for (uint32_t dh = 1; dh <= 9; dh += 4)
                    for (uint32_t filter : {1u, kPoint, 3u, kTriangle, kBox, kTriangle | kMirror, 0xFFFFFFFFu}) {
                        const ArgbPixels out = ScaleArgbPixels(src, dw, dh, filter);
                        ASSERT_EQ(size_t(dw) * dh, out.texels.size()) << sw << "x" << sh << " to " << dw << "x" << dh;
                    }
        }
}

TEST(TextureImageScale, TriangleShrinksByLessThanHalfKeepAFlatColour) {
    // Shrinking by a factor between 1 and 2 gives filter weights that sum
    // noticeably off 1 before they are normalised; a flat image stays flat.
    const struct {
        uint32_t from, to;
    } cases[] = {{7, 5}, {23, 19}, {46, 23 + 10}, {27, 20}, {1000, 700}};
    for (const auto& c : cases) {
        const ArgbPixels src{c.from, c.from, std::vector<uint32_t>(size_t(c.from) * c.from, 0xFF406080u)};
        const ArgbPixels out = ScaleArgbPixels(src, c.to, c.to, kTriangle);
        ASSERT_EQ(size_t(c.to) * c.to, out.texels.size()) << c.from << " to " << c.to;
        // The sum of the weights scales the colour directly, so a sum a few percent off would move
        // 0x80 by several steps. The distance of 1 leaves room for rounding only.
        for (uint32_t texel : out.texels) ASSERT_LE(ChannelDistance(texel, 0xFF406080u), 1) << c.from << " to " << c.to;
    }
}
