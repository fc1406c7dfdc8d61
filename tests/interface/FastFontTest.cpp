// Fast fonts on the recording device: the texture size by height and by the
// device's limit, the glyph layout inside the texture (also for a font far
// too large for it), the texels, and drawing: new lines, skipped bytes, the
// flush every 50 glyphs and the caller's states put back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "interface/CFastFont.h"
#include "interface/FastFontAtlas.h"
#include "platform/RecordingDevice.h"

namespace {

// Keeps the HRESULT of both steps so that a test can assert on each. The limit goes into the caps
// before InitDeviceObjects, because the texture is made there; a maxTexture of 0 leaves the
// device's own limits alone.
struct FastFontOnDevice {
    FastFontOnDevice(int height, uint32_t flags = CFastFont::kBold, UINT maxTexture = 0) : font("Arial", height, flags) {
        if (maxTexture != 0) device->Caps().MaxTextureWidth = device->Caps().MaxTextureHeight = maxTexture;
        init = font.InitDeviceObjects(device);
        restore = font.RestoreDeviceObjects();
    }
    ~FastFontOnDevice() {
        // The font is a member and outlives this body, so its device objects are dropped by hand
        // before the device's reference is given back.
        font.Destroy();
        device->Release();
    }
    // (x, y) of every vertex drawn.
    std::vector<std::pair<float, float>> Corners() const {
        std::vector<std::pair<float, float>> out;
        // A vertex takes 28 bytes, with x and y as its first two floats. The bound leaves out an
        // incomplete vertex at the end.
        for (const RecordedDraw& draw : device->Draws())
            for (size_t at = 0; at + 28 <= draw.vertices.size(); at += 28) {
                float xy[2];
                std::memcpy(xy, draw.vertices.data() + at, 8);
                out.push_back({xy[0], xy[1]});
            }
        return out;
    }
    RecordingDevice* device = new RecordingDevice();
    CFastFont font;
    HRESULT init = E_FAIL, restore = E_FAIL;
};

bool InsideUnitSquare(const CFastFont::GlyphRect& g) {
    return g.u0 >= 0 && g.v0 >= 0 && g.u1 <= 1 && g.v1 <= 1 && g.u0 <= g.u1 && g.v0 <= g.v1;
}

}  // namespace

TEST(FastFont, TextureSideFollowsTheHeight) {
    // The pairs sit on both sides of each step: 20 is the last height for 256 and 21 the first for
    // 512; 40 and 41 do the same for 1024.
    const std::pair<int, uint32_t> table[] = {{12, 256}, {20, 256}, {21, 512}, {40, 512}, {41, 1024}, {200, 1024}};
    for (auto [height, side] : table) EXPECT_EQ(FastFontTextureSide(height), side) << height;
    EXPECT_EQ(FastFontPixelHeight(12, 1.0f), 16);
    EXPECT_EQ(FastFontPixelHeight(12, 0.5f), 8);
}

TEST(FastFont, BuildsItsTextureInsideItsBounds) {
    FastFontOnDevice f(12);
    ASSERT_EQ(f.init, S_OK);
    ASSERT_EQ(f.restore, S_OK);
    EXPECT_TRUE(f.font.IsReady());
    EXPECT_EQ(f.font.TextureWidth(), 256u);
    EXPECT_FLOAT_EQ(f.font.TextScale(), 1.0f);
    for (char c = 32; c < 127; ++c) EXPECT_TRUE(InsideUnitSquare(f.font.Glyph(c))) << c;
    // White texels with a four-bit alpha, or nothing.
    D3DLOCKED_RECT locked;
    ASSERT_EQ(f.font.Texture()->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), S_OK);
    int inked = 0;
    for (UINT y = 0; y < 256; ++y)
        for (UINT x = 0; x < 256; ++x) {
            uint16_t texel = 0;
            // Rows are Pitch bytes apart, which may be more than the 512 bytes that 256 texels of
            // two bytes need.
            std::memcpy(&texel, static_cast<uint8_t*>(locked.pBits) + y * UINT(locked.Pitch) + x * 2, 2);
            if (texel != 0) {
                // The low twelve bits hold the colour and are all set for white; the top four hold
                // the alpha and may vary.
                EXPECT_EQ(texel & 0x0FFF, 0x0FFF);
                ++inked;
            }
        }
    f.font.Texture()->UnlockRect(0);
    EXPECT_GT(inked, 200);
}

TEST(FastFont, AFontTooLargeForItsTextureIsDrawnSmallerUntilItFits) {
    FastFontOnDevice huge(400);  // 533-pixel glyphs cannot fill a 1024 texture
    ASSERT_EQ(huge.init, S_OK);
    EXPECT_LT(huge.font.TextScale(), 1.0f);
    for (char c = 32; c < 127; ++c) EXPECT_TRUE(InsideUnitSquare(huge.font.Glyph(c))) << c;
    // On screen the glyph keeps the asked size: its height is the texture's
    // rows divided by the scale.
    const auto& m = huge.font.Glyph('M');
    // The v span times 1024 rows is the height in texels, and dividing by the scale gives the
    // height on screen. The tolerance accepts roughly 426 to 800 pixels.
    EXPECT_NEAR((m.v1 - m.v0) * 1024.0f / huge.font.TextScale(), 533.0f * 1.15f, 533.0f * 0.35f);

    FastFontOnDevice limited(41, CFastFont::kBold, 256);  // a 1024 texture on a 256 device
    ASSERT_EQ(limited.init, S_OK);
    EXPECT_EQ(limited.font.TextureWidth(), 256u);
    // Height 41 asks for a side of 1024 and gets 256, so the scale can be at most 256 / 1024 =
    // 0.25.
    EXPECT_LE(limited.font.TextScale(), 0.25f);
}

TEST(FastFont, ALayoutThatPassesTheBottomIsRefused) {
    int cx[kFastGlyphCount], cy[kFastGlyphCount];
    for (int i = 0; i < kFastGlyphCount; ++i) cx[i] = 30, cy[i] = 40;
    FastGlyphCell cells[kFastGlyphCount];
    // A cell is one texel larger than its glyph each way, 31 by 41. Twelve rows would need 492
    // texels, more than 256 but less than 512.
    EXPECT_FALSE(LayOutFastGlyphs(cx, cy, 256, 256, cells));  // 8 a row, 12 rows of 41
    EXPECT_TRUE(LayOutFastGlyphs(cx, cy, 512, 512, cells));
    EXPECT_EQ(cells[0].x, 0);
    EXPECT_EQ(cells[1].x, 31);
    EXPECT_EQ(cells[16].y, 41);  // 16 a row at 512
}

TEST(FastFont, ANewLineGoesBackToTheStartOneLineDown) {
    FastFontOnDevice f(12);
    ASSERT_TRUE(f.font.IsReady());
    f.device->ClearLog();
    // Where char is signed, \x80 is negative, so the skip has to work below 32 as well as above
    // 126, or the byte would index outside the glyphs.
    EXPECT_EQ(f.font.DrawText(100, 50, 0xFFFFFFFFu, "a\nb\x01\x80", 0), S_OK);
    ASSERT_EQ(f.device->Draws().size(), 1u);
    EXPECT_EQ(f.device->Draws()[0].primitives, 4u);  // a and b; the bytes outside 32..126 are skipped
    const auto corners = f.Corners();
    ASSERT_EQ(corners.size(), 12u);
    EXPECT_FLOAT_EQ(corners[6].first, corners[0].first);  // b starts where a did
    const auto& blank = f.font.Glyph(' ');
    // A line is as high as the blank's cell: its v span times the 256 rows of the texture, at a
    // text scale of 1.
    EXPECT_FLOAT_EQ(corners[6].second - corners[0].second, (blank.v1 - blank.v0) * 256.0f);
    // Pre-transformed vertices are moved by half a pixel, 100 - 0.5, so that texels fall on pixel
    // centres.
    EXPECT_FLOAT_EQ(corners[0].first, 99.5f);
}

TEST(FastFont, FlushesEveryFiftyGlyphsAndPutsTheStatesBack) {
    FastFontOnDevice f(12, CFastFont::kBold | CFastFont::kDepthTest);
    ASSERT_TRUE(f.font.IsReady());
    // Blending and the depth test start switched off, the opposite of what the draw uses, so a
    // state that was not put back would show at the end.
    f.device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    f.device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    f.device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    f.device->ClearLog();
    f.font.DrawText(0, 0, 0xFF00FF00u, std::string(120, 'x').c_str(), 0);
    ASSERT_EQ(f.device->Draws().size(), 3u);
    // 120 glyphs go out as 50, 50 and 20, at two triangles each.
    EXPECT_EQ(f.device->Draws()[0].primitives, 100u);
    EXPECT_EQ(f.device->Draws()[1].primitives, 100u);
    EXPECT_EQ(f.device->Draws()[2].primitives, 40u);
    const RecordedDraw& draw = f.device->Draws()[0];
    EXPECT_EQ(draw.fvf, 0x144u);
    EXPECT_EQ(draw.stride, 28u);
    EXPECT_EQ(draw.RenderState(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(draw.RenderState(D3DRS_ALPHAREF), 8u);
    EXPECT_EQ(draw.RenderState(D3DRS_ZENABLE), uint32_t(D3DZB_TRUE));
    EXPECT_EQ(draw.Texture(0), f.font.Texture());
    EXPECT_EQ(f.device->State().rs[D3DRS_ALPHABLENDENABLE], 0u);
    EXPECT_EQ(f.device->State().rs[D3DRS_CULLMODE], uint32_t(D3DCULL_NONE));
    EXPECT_EQ(f.device->State().rs[D3DRS_ZENABLE], uint32_t(D3DZB_FALSE));
}

TEST(FastFont, DrawsNothingWithoutItsDeviceObjects) {
    CFastFont font("Arial", 12, 0);
    EXPECT_EQ(font.DrawText(0, 0, 0, "x", 0), E_FAIL);
    EXPECT_EQ(font.InitDeviceObjects(nullptr), E_FAIL);
    RecordingDevice* device = new RecordingDevice();
    device->FailNext(DeviceCall::CreateTexture);
    EXPECT_EQ(font.InitDeviceObjects(device), E_FAIL);
    EXPECT_FALSE(font.IsReady());
    device->Release();
}
