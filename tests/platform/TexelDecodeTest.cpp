// Texel decoding of DXT blocks and 16-bit formats against hand-computed texels.
#include "platform/TexelDecode.h"

#include <gtest/gtest.h>

#include <vector>

// Checks the decoders that turn 16-bit texels, DXT blocks and whole levels into 32-bit ARGB.
// Expected values are worked out by hand, so they do not depend on the encoders. The block tests
// lay out the bytes of a block and compare chosen texels of the sixteen, row by row from the top
// left. The level test then covers what lies around the blocks: cropping, pitch and buffer size.
TEST(TexelDecode, SixteenBitFormats) {
    struct Case {
        D3DFORMAT format;
        uint16_t texel;
        uint32_t argb;
    };
    // Narrow channels are widened by repeating their top bits, so full stays full. A nibble 8
    // becomes 0x88; in 0x8410 the five-bit red 16 gives 128 + 4 = 0x84 and the six-bit green 32
    // gives 128 + 2 = 0x82. X formats come out opaque, and a format that is not 16-bit gives 0.
    const Case cases[] = {
        {D3DFMT_A4R4G4B4, 0xF8C4, 0xFF88CC44u}, {D3DFMT_A4R4G4B4, 0x0FFF, 0x00FFFFFFu},
        {D3DFMT_A4R4G4B4, 0x8000, 0x88000000u}, {D3DFMT_X4R4G4B4, 0x0F00, 0xFFFF0000u},
        {D3DFMT_R5G6B5, 0xFFFF, 0xFFFFFFFFu},   {D3DFMT_R5G6B5, 0x07E0, 0xFF00FF00u},
        {D3DFMT_R5G6B5, 0x8410, 0xFF848284u},   {D3DFMT_A1R5G5B5, 0x7C00, 0x00FF0000u},
        {D3DFMT_A1R5G5B5, 0x801F, 0xFF0000FFu}, {D3DFMT_X1R5G5B5, 0x7C00, 0xFFFF0000u},
        {D3DFMT_DXT1, 0x1234, 0u},
    };
    for (const Case& c : cases) EXPECT_EQ(Texel16ToArgb(c.format, c.texel), c.argb) << std::hex << c.texel;
}

namespace {

// Colour block: two 565 end colours, then one index byte per row.
void PutColourBlock(uint8_t* p, uint16_t c0, uint16_t c1, const uint8_t rows[4]) {
    p[0] = uint8_t(c0);
    p[1] = uint8_t(c0 >> 8);
    p[2] = uint8_t(c1);
    p[3] = uint8_t(c1 >> 8);
    // Two bits a texel, the lowest bits for the leftmost: 0xE4 is 11 10 01 00, read from the right
    // as 0, 1, 2, 3.
    for (int i = 0; i < 4; ++i) p[4 + i] = rows[i];
}

}  // namespace

TEST(TexelDecode, Dxt1FourAndThreeColourModes) {
    const uint8_t rows[4] = {0xE4, 0, 0, 0};  // row 0: indices 0, 1, 2, 3
    uint8_t block[8];
    uint32_t t[16];
    PutColourBlock(block, 0xF800, 0x001F, rows);  // red > blue: four colours
    DecodeDxtBlock(D3DFMT_DXT1, block, t);
    EXPECT_EQ(t[0], 0xFFFF0000u);
    EXPECT_EQ(t[1], 0xFF0000FFu);
    // Two thirds of the first colour and one third of the second: 170 is 0xAA and 85 is 0x55.
    EXPECT_EQ(t[2], 0xFFAA0055u);
    EXPECT_EQ(t[3], 0xFF5500AAu);
    EXPECT_EQ(t[15], 0xFFFF0000u);

    PutColourBlock(block, 0x001F, 0xF800, rows);  // blue < red: three colours and transparent
    DecodeDxtBlock(D3DFMT_DXT1, block, t);
    EXPECT_EQ(t[0], 0xFF0000FFu);
    EXPECT_EQ(t[1], 0xFFFF0000u);
    // Halfway between the two ends, with 127.5 rounded up to 0x80.
    EXPECT_EQ(t[2], 0xFF800080u);
    EXPECT_EQ(t[3], 0x00000000u);
}

TEST(TexelDecode, Dxt3ExplicitAlphaAndFourColours) {
    // The low nibble belongs to the earlier texel. The remaining bytes are zero, so texel 3 is
    // fully transparent.
    uint8_t block[16] = {0x0F, 0x08};  // alphas of texels 0, 1, 2: 0xF, 0x0, 0x8
    const uint8_t rows[4] = {0xC0, 0, 0, 0};  // texel 3 uses index 3
    PutColourBlock(block + 8, 0x001F, 0xF800, rows);
    uint32_t t[16];
    DecodeDxtBlock(D3DFMT_DXT3, block, t);
    EXPECT_EQ(t[0], 0xFF0000FFu);
    EXPECT_EQ(t[1], 0x000000FFu);
    EXPECT_EQ(t[2], 0x880000FFu);
    EXPECT_EQ(t[3], 0x00AA0055u);  // four-colour mode even with c0 <= c1
}

TEST(TexelDecode, Dxt5AlphaRamps) {
    const uint8_t rows[4] = {0, 0, 0, 0};
    // The first end is greater than the second, which selects the ramp of eight values. Three-bit
    // indices are packed from the lowest bit: 0x7A holds 010, 111 and the low two bits of 001,
    // whose third bit comes from the next byte.
    uint8_t block[16] = {255, 0, 0x7A, 0};  // indices 2, 7, 1, then 0
    PutColourBlock(block + 8, 0xFFFF, 0x0000, rows);
    uint32_t t[16];
    DecodeDxtBlock(D3DFMT_DXT5, block, t);
    // Index 2 is 6/7 of 255, 218.6 rounded to 219; index 7 below is 1/7, 36.4 rounded to 36.
    EXPECT_EQ(t[0] >> 24, 219u);
    EXPECT_EQ(t[1] >> 24, 36u);
    EXPECT_EQ(t[2] >> 24, 0u);
    EXPECT_EQ(t[3] >> 24, 255u);
    EXPECT_EQ(t[0] & 0xFFFFFF, 0xFFFFFFu);

    // With the first end not greater than the second there are six ramp values, and indices 6 and
    // 7 mean 0 and 255. Index 2 is 4/5 of 0 plus 1/5 of 255, which is 51.
    const uint8_t six[16] = {0, 255, 0xF2, 0x01};  // indices 2, 6, 7, then 0
    // Replaces the alpha half alone; the colour half of the block stays as it was.
    std::copy(six, six + 8, block);
    DecodeDxtBlock(D3DFMT_DXT5, block, t);
    EXPECT_EQ(t[0] >> 24, 51u);
    EXPECT_EQ(t[1] >> 24, 0u);
    EXPECT_EQ(t[2] >> 24, 255u);
    EXPECT_EQ(t[3] >> 24, 0u);
}

TEST(TexelDecode, LevelsCropPartialBlocksAndCheckSizes) {
    uint8_t block[8];
    const uint8_t rows[4] = {0x04, 0x01, 0, 0};  // (1,0) and (0,1) use colour 1
    PutColourBlock(block, 0xF800, 0x001F, rows);
    std::vector<uint32_t> out;
    // A 2x2 level still occupies a whole 4x4 block of 8 bytes, of which the top left quarter is
    // returned.
    ASSERT_TRUE(DecodeLevelToArgb(D3DFMT_DXT1, 2, 2, block, sizeof block, 8, &out));
    EXPECT_EQ(out, (std::vector<uint32_t>{0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu, 0xFFFF0000u}));
    EXPECT_FALSE(DecodeLevelToArgb(D3DFMT_DXT1, 2, 2, block, 7, 8, &out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(DecodeLevelToArgb(D3DFMT_DXT1, 5, 2, block, sizeof block, 8, &out));  // needs two blocks

    // Two rows of one A4R4G4B4 texel with a padded pitch; the last row needs no padding.
    const uint8_t texels[6] = {0x21, 0xF3, 0xEE, 0xEE, 0x00, 0x80};
    // The size needed is one pitch of 4 plus a last row of 2 bytes, exactly 6; with 5 the call
    // below fails. The bytes 21 F3 form the texel 0xF321.
    ASSERT_TRUE(DecodeLevelToArgb(D3DFMT_A4R4G4B4, 1, 2, texels, 6, 4, &out));
    EXPECT_EQ(out, (std::vector<uint32_t>{0xFF332211u, 0x88000000u}));
    EXPECT_FALSE(DecodeLevelToArgb(D3DFMT_A4R4G4B4, 1, 2, texels, 5, 4, &out));
    EXPECT_FALSE(DecodeLevelToArgb(D3DFMT_A4R4G4B4, 3, 1, texels, 6, 4, &out));  // pitch below a row

    const uint8_t x8[4] = {1, 2, 3, 0};
    ASSERT_TRUE(DecodeLevelToArgb(D3DFMT_X8R8G8B8, 1, 1, x8, 4, 4, &out));
    // Bytes lie in memory as blue, green, red and unused; the unused 0 is replaced by full alpha.
    EXPECT_EQ(out[0], 0xFF030201u);
    EXPECT_FALSE(DecodeLevelToArgb(D3DFMT_UNKNOWN, 1, 1, x8, 4, 4, &out));
}
