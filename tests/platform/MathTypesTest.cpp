/*
 * Checks colour packing, with XRGB filling alpha with 0xFF, and that one matrix cell reads the
 * same by index, by name and by call.
 */
#include "platform/D3DXMath.h"

#include <gtest/gtest.h>

TEST(MathTypes, ColourPacksAlphaHighBlueLow) {
    EXPECT_EQ(D3DCOLOR_ARGB(0x12, 0x34, 0x56, 0x78), 0x12345678u);
    EXPECT_EQ(D3DCOLOR_ARGB(255, 255, 255, 255), 0xFFFFFFFFu);
    EXPECT_EQ(D3DCOLOR_XRGB(1, 2, 3), 0xFF010203u);
}

TEST(MathTypes, MatrixAliasesRowMajor) {
    D3DXMATRIX m;
    m.m[3][0] = 5.0f;
    m._23 = 7.0f;
    EXPECT_EQ(m._41, 5.0f);
    EXPECT_EQ(m(1, 2), 7.0f);
    EXPECT_EQ(m._11, 0.0f);
}
