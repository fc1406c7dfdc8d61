// The size and level choice of textures loaded from files.
#include "platform/TextureSizeRule.h"

#include <gtest/gtest.h>

TEST(TextureSizeRule, DefaultSizesRoundUpOnEveryDeviceExplicitSizesStay) {
    D3DCAPS8 pow2;
    pow2.TextureCaps = D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_MIPMAP;
    D3DCAPS8 any;  // no power-of-two cap, no mipmap cap: the rule is the same
    any.TextureCaps = 0;
    struct Case {
        uint32_t fw, fh, rw, rh, rl;
        const D3DCAPS8* caps;
        uint32_t w, h, l;
    };
    const Case cases[] = {
        {100, 50, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, &pow2, 128, 64, 8},
        {100, 50, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, &any, 128, 64, 8},
        {100, 50, 0, 0, 0, &any, 128, 64, 8},
        {3, 5, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, &any, 4, 8, 4},
        {256, 256, D3DX_DEFAULT, D3DX_DEFAULT, 1, &pow2, 256, 256, 1},
        {257, 1, D3DX_DEFAULT, D3DX_DEFAULT, 3, &any, 512, 1, 3},
        {1, 1, D3DX_DEFAULT, D3DX_DEFAULT, 0, &any, 1, 1, 1},
        // Explicit sizes are used as given, on either device.
        {100, 50, 60, 30, 2, &pow2, 60, 30, 2},
        {100, 50, 64, 30, 0, &any, 64, 30, 7},
        // Mixed: one side from the file, one asked for.
        {100, 50, D3DX_DEFAULT, 20, 1, &any, 128, 20, 1},
        {8, 8, D3DX_DEFAULT, D3DX_DEFAULT, 20, &pow2, 8, 8, 4},  // more levels than the chain
        {0, 0, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, &pow2, 1, 1, 1},
    };
    for (const Case& c : cases) {
        const TextureSize s = ChooseTextureSize(c.fw, c.fh, c.rw, c.rh, c.rl, *c.caps);
        EXPECT_EQ(s.width, c.w) << c.fw << "x" << c.fh << " asked " << c.rw << "x" << c.rh;
        EXPECT_EQ(s.height, c.h) << c.fw << "x" << c.fh << " asked " << c.rw << "x" << c.rh;
        EXPECT_EQ(s.levels, c.l) << c.fw << "x" << c.fh << " asked " << c.rw << "x" << c.rh;
    }
}

TEST(TextureSizeRule, SidesAreHeldToTheDeviceMaximum) {
    D3DCAPS8 caps;
    caps.TextureCaps = 0;
    caps.MaxTextureWidth = 1000;
    caps.MaxTextureHeight = 2048;
    // Rounded sides stay powers of two within the maximum.
    TextureSize s = ChooseTextureSize(3000, 1500, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, caps);
    EXPECT_EQ(s.width, 512u);
    EXPECT_EQ(s.height, 2048u);
    EXPECT_EQ(s.levels, 12u);
    // Explicit sides are cut to the maximum itself.
    s = ChooseTextureSize(3000, 1500, 3000, 1500, 1, caps);
    EXPECT_EQ(s.width, 1000u);
    EXPECT_EQ(s.height, 1500u);
    EXPECT_EQ(s.levels, 1u);
    // No maximum in the caps: nothing is cut.
    caps.MaxTextureWidth = caps.MaxTextureHeight = 0;
    s = ChooseTextureSize(3000, 1500, D3DX_DEFAULT, D3DX_DEFAULT, 1, caps);
    EXPECT_EQ(s.width, 4096u);
    EXPECT_EQ(s.height, 2048u);
}

TEST(TextureSizeRule, NextPowerOfTwo) {
    EXPECT_EQ(NextPowerOfTwo(0), 1u);
    EXPECT_EQ(NextPowerOfTwo(1), 1u);
    EXPECT_EQ(NextPowerOfTwo(3), 4u);
    EXPECT_EQ(NextPowerOfTwo(1024), 1024u);
    EXPECT_EQ(NextPowerOfTwo(1025), 2048u);
    EXPECT_EQ(NextPowerOfTwo(0xFFFFFFFFu), 0x80000000u);
}
