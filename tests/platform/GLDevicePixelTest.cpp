// Pixel tests of the OpenGL device: screen-vertex placement, the stage
// operations, alpha test and blending, lighting and fog, texture formats,
// render targets, culling and the projection convention.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/D3DXMathFunctions.h"
#include "platform/PixelHarness.h"

namespace {

// The device reads these as raw bytes, so the field order must follow the order the vertex format
// implies: position, diffuse, texture coordinates. Change the struct and kScreenFvf together.
struct ScreenVertex {  // XYZRHW | DIFFUSE | TEX1, 28 bytes
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// Padding or an added field would shift every vertex after the first, since the stride passed to
// the draws is this size.
static_assert(sizeof(ScreenVertex) == 28);

// Model-space vertex for the lit tests. It carries no colour, so what reaches the screen comes
// from the material and the lights.
struct LitVertex {  // XYZ | NORMAL | TEX1, 32 bytes
    float x, y, z, nx, ny, nz, u, v;
};

// Colours as 0..1 floats for the blending equation.
struct Rgba {
    float r, g, b, a;
};

// Alpha is the top byte and needs no mask, because shifting an unsigned value by 24 leaves nothing
// above it. Example: 0x80FF0000 gives r = 1 and a = 128 / 255, about 0.502.
Rgba FromArgb(uint32_t c) {
    return {float((c >> 16) & 0xFF) / 255, float((c >> 8) & 0xFF) / 255, float(c & 0xFF) / 255, float(c >> 24) / 255};
}

Rgba Times(const Rgba& x, const Rgba& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }

// A blend factor for source s over destination d.
Rgba BlendFactorOf(DWORD blend, const Rgba& s, const Rgba& d) {
    // Covers just the factors used by the destination-alpha test. The alpha-based ones are the
    // same for each colour channel, so they are spread over the whole Rgba.
    switch (blend) {
        case D3DBLEND_ZERO: return {0, 0, 0, 0};
        case D3DBLEND_ONE: return {1, 1, 1, 1};
        case D3DBLEND_SRCALPHA: return {s.a, s.a, s.a, s.a};
        case D3DBLEND_DESTALPHA: return {d.a, d.a, d.a, d.a};
        case D3DBLEND_INVDESTALPHA: return {1 - d.a, 1 - d.a, 1 - d.a, 1 - d.a};
        case D3DBLEND_SRCALPHASAT: {
            // Limited by the room left in the destination: with destination alpha 1 it is 0 and
            // the source adds no colour, with destination alpha 0 it is the source alpha.
            const float f = std::min(s.a, 1 - d.a);
            return {f, f, f, 1};
        }
        // ADD_FAILURE records the failure without leaving the function, so a value still has to be
        // returned.
        default: ADD_FAILURE() << "no factor " << blend; return {0, 0, 0, 0};
    }
}

// source * its factor + destination * its factor, clamped, as 8-bit RGB.
uint32_t Blended(DWORD srcBlend, DWORD destBlend, const Rgba& s, const Rgba& d) {
    // Both factors are taken from the unblended source and destination before anything is
    // combined, as the blending equation requires.
    const Rgba fs = BlendFactorOf(srcBlend, s, d), fd = BlendFactorOf(destBlend, s, d);
    // Clamping comes before rounding, so sums above 1 saturate at 255 and do not spill into the
    // neighbouring byte when the channels are packed.
    auto channel = [](float sc, float f, float dc, float g) {
        return uint32_t(std::lround(std::clamp(sc * f + dc * g, 0.0f, 1.0f) * 255));
    };
    return (channel(s.r, fs.r, d.r, fd.r) << 16) | (channel(s.g, fs.g, d.g, fd.g) << 8) | channel(s.b, fs.b, d.b, fd.b);
}

// Every test gets its own 64x64 harness and starts from a black target with lighting, culling and
// depth test off. Tests switch on what they need and need not restore it, as the harness goes away
// with the fixture.
class GLDevicePixel : public ::testing::Test {
protected:
    void SetUp() override {
        h = PixelHarness::Create(64, 64);
        // The skip returns from SetUp with d still null. Google Test then does not run the test
        // body, so the bodies can use d unchecked.
        if (!h) GTEST_SKIP() << "no OpenGL context here";
        d = h->Device();
        // Black is the "nothing was drawn here" value that many probes expect, and depth 1.0 is
        // the farthest, so the first depth-tested draw passes.
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        d->SetRenderState(D3DRS_LIGHTING, FALSE);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    }

    // A screen rectangle covering pixels [x0, x1) x [y0, y1), as drawers
    // write it (edges half a pixel before the pixel centres).
    void Rect(float x0, float y0, float x1, float y1, D3DCOLOR c, float z = 0.5f) {
        // Pixel centres lie on whole coordinates in Direct3D 8, so moving the edges by half a
        // pixel avoids ties. Rect(10, 12, 20, 30) spans x from 9.5 to 19.5 and covers pixels 10 to
        // 19. The corners run clockwise as a fan, and u and v go from 0 to 1 over the rectangle.
        const ScreenVertex v[4] = {{x0 - 0.5f, y0 - 0.5f, z, 1, c, 0, 0},
                                   {x1 - 0.5f, y0 - 0.5f, z, 1, c, 1, 0},
                                   {x1 - 0.5f, y1 - 0.5f, z, 1, c, 1, 1},
                                   {x0 - 0.5f, y1 - 0.5f, z, 1, c, 0, 1}};
        d->SetVertexShader(kScreenFvf);
        // ASSERT returns from this helper only, which is why it must be void; the calling test
        // goes on after a failed draw.
        ASSERT_EQ(S_OK, d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(ScreenVertex)));
    }

    // Sets a square perspective camera at eye looking at the origin (y up)
    // and an identity world; returns view times projection.
    D3DXMATRIX LookAtOrigin(float fovY, float zNear, float zFar, const D3DXVECTOR3& eye) {
        // The aspect ratio of 1 fits the square target. Vectors are rows here, so the view matrix
        // stands on the left of the product, and multiplying a point by the result gives the same
        // clip position as the device's three transforms. The up vector is y, so eye must not lie
        // straight above or below the origin.
        D3DXMATRIX proj, view, world, vp;
        D3DXMatrixPerspectiveFovLH(&proj, fovY, 1.0f, zNear, zFar);
        const D3DXVECTOR3 at(0, 0, 0), up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixTranslation(&world, 0, 0, 0);
        d->SetTransform(D3DTS_PROJECTION, &proj);
        d->SetTransform(D3DTS_VIEW, &view);
        d->SetTransform(D3DTS_WORLD, &world);
        D3DXMatrixMultiply(&vp, &view, &proj);
        return vp;
    }

    // Makes a single-level texture with each texel set to the same value. The caller owns the
    // reference and must release it.
    IDirect3DTexture8* SolidTexture(D3DFORMAT format, uint32_t texel, UINT size = 4) {
        IDirect3DTexture8* t = nullptr;
        EXPECT_EQ(S_OK, d->CreateTexture(size, size, 1, 0, format, D3DPOOL_MANAGED, &t));
        D3DLOCKED_RECT r;
        EXPECT_EQ(S_OK, t->LockRect(0, &r, nullptr, 0));
        // Only the low bpp bytes of texel are copied, which on a little-endian machine are its low
        // bits: a 16-bit format given 0xF800 stores 00 F8. Block-compressed formats have no whole
        // bytes per pixel and cannot be filled this way.
        const UINT bpp = FormatBytesPerPixel(format);
        // Rows advance by the locked pitch and not by size * bpp, since a driver may pad each row.
        for (UINT y = 0; y < size; ++y)
            for (UINT x = 0; x < size; ++x)
                std::memcpy(static_cast<uint8_t*>(r.pBits) + y * r.Pitch + x * bpp, &texel, bpp);
        t->UnlockRect(0);
        return t;
    }

    // Owns the device that d points to, so d is valid only as long as this lives.
    std::unique_ptr<PixelHarness> h;
    GLDevice* d = nullptr;
};

TEST_F(GLDevicePixel, ScreenVerticesLandOnExactPixels) {
    // The probes sit on both sides of the edges: (10, 12) and (19, 29) are the first and last
    // covered pixels, the other four lie one pixel outside. A half-pixel error in placement moves
    // at least one of them.
    Rect(10, 12, 20, 30, 0xFFFF0000);
    EXPECT_EQ("", h->CheckPixels("rhw-placement", {{10, 12, 0xFF0000}, {19, 29, 0xFF0000}, {9, 12, 0},
                                                   {10, 11, 0}, {20, 20, 0}, {15, 30, 0}}, 0));
}

TEST_F(GLDevicePixel, ClearFillsTheViewportOnly) {
    // The viewport starts at 8 and is 16 wide, so 23 is the last pixel inside and 24 the first
    // outside. SetUp cleared the whole target to black before this viewport was set, which is what
    // the outside probes see.
    const D3DVIEWPORT8 vp{8, 8, 16, 16, 0, 1};
    d->SetViewport(&vp);
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    EXPECT_EQ("", h->CheckPixels("clear-viewport", {{8, 8, 0x00FF00}, {23, 23, 0x00FF00}, {7, 8, 0}, {24, 24, 0}}, 0));
}

// Each stage operation against texture = (64, 128, 255, a 128),
// diffuse = (255, 0, 128, a 64), factor = (0, 255, 255, a 255).
TEST_F(GLDevicePixel, StageOperations) {
    IDirect3DTexture8* tex = SolidTexture(D3DFMT_A8R8G8B8, 0x804080FF);
    d->SetTexture(0, tex);
    d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF00FFFF);
    // Worked channels: modulate gives 64 * 255 / 255 = 0x40, 0, and 255 * 128 / 255 = 0x80. Add
    // saturates red and blue at FF. The texture-alpha blend weighs the texture by 128 / 255 and
    // the diffuse by the rest, so red is about 32 + 127 = 159, one below the listed 0xA0 and
    // inside the tolerance of 2.
    struct Case {
        const char* name;
        DWORD op, arg1, arg2;
        uint32_t expected;
    } cases[] = {
        {"selectarg1-texture", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x4080FF},
        {"selectarg2-diffuse", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF0080},
        {"modulate", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x400080},
        {"add", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFF80FF},
        {"blendtexturealpha", D3DTOP_BLENDTEXTUREALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xA040C0},
        {"tfactor", D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE, 0x00FFFF},
        {"current-is-diffuse", D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_TEXTURE, 0xFF0080},
    };
    for (const Case& c : cases) {
        d->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1);
        d->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2);
        // Blending is off and the rectangle covers the target, so each case overwrites the last
        // and no clear is needed.
        Rect(0, 0, 64, 64, 0x40FF0080);
        EXPECT_EQ("", h->CheckPixel(std::string("stage-") + c.name, 32, 32, c.expected, 2)) << c.name;
    }
    // Stage 1 disabled ends the chain; a stage without a texture reads white.
    d->SetTexture(0, nullptr);
    // The last loop case left arguments of CURRENT and TEXTURE, so both are set again. White times
    // the diffuse colour must return the diffuse colour unchanged.
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    Rect(0, 0, 64, 64, 0xFF336699);
    EXPECT_EQ("", h->CheckPixel("stage-no-texture", 32, 32, 0x336699, 1));
    // Stage 0 disabled: the diffuse colour alone.
    d->SetTexture(0, tex);
    // The texture is bound again on purpose: a disabled stage has to ignore it.
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
    Rect(0, 0, 64, 64, 0xFF123456);
    EXPECT_EQ("", h->CheckPixel("stage-disabled", 32, 32, 0x123456, 1));
    // A second stage modulating the first by the factor.
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // Stage 0 still selects the texture, set before the previous checks, so stage 1 receives
    // 0x4080FF as CURRENT. Times the factor 0x00FFFF that leaves 0x0080FF; red vanishes only if
    // the second stage really ran.
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    Rect(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_EQ("", h->CheckPixel("stage-two", 32, 32, 0x0080FF, 2));
    // In Direct3D 8 a bound texture is also referenced by the device, so it is unbound before the
    // test gives up its own reference.
    d->SetTexture(0, nullptr);
    tex->Release();
}

TEST_F(GLDevicePixel, AlphaTestInEightBitTerms) {
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    // Alpha has its own operation and argument, apart from the colour ones. Without these two
    // lines the diffuse alpha would not be what the alpha test compares.
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    // The reference is an 8-bit value, and the two rectangles use 128 and 129, the closest pair
    // around it. A device that turns it into a fraction with the wrong rounding or divisor fails
    // one side.
    d->SetRenderState(D3DRS_ALPHAREF, 128);
    Rect(0, 0, 32, 64, 0x80FFFFFF);   // alpha 128: fails GREATER 128
    Rect(32, 0, 64, 64, 0x81FFFFFF);  // alpha 129: passes
    EXPECT_EQ("", h->CheckPixels("alpha-greater", {{16, 32, 0}, {48, 32, 0xFFFFFF}}, 0));
    d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    // The left half stayed black in the first part, so red here comes from alpha 128 now passing
    // against 128.
    Rect(0, 0, 32, 64, 0x80FF0000);
    EXPECT_EQ("", h->CheckPixel("alpha-greaterequal", 16, 32, 0xFF0000, 0));
}

TEST_F(GLDevicePixel, BlendFactors) {
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    // With source alpha 128 / 255, the usual blend gives red 128, green 64 and blue 255 * 127 /
    // 255 = 127, hence 0x80407F. The inverse pair swaps the weights: 127, about 64, and 128.
    // Colour factors act per channel: INVDESTCOLOR is (1, 1, 0) over blue, so red and green pass
    // and the background supplies blue.
    struct Case {
        DWORD src, dst;
        uint32_t expected;  // over a (0, 0, 255) background with (255, 128, 0, a 128)
    } cases[] = {
        {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0x80407F},
        {D3DBLEND_ONE, D3DBLEND_ONE, 0xFF80FF},
        {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, 0x000000},
        {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, 0x000000},
        {D3DBLEND_ONE, D3DBLEND_ZERO, 0xFF8000},
        {D3DBLEND_INVDESTCOLOR, D3DBLEND_ONE, 0xFF80FF},
        {D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR, 0x0000FF},
        // The "both" factors ignore the destination factor given.
        {D3DBLEND_BOTHSRCALPHA, D3DBLEND_ZERO, 0x80407F},
        {D3DBLEND_BOTHINVSRCALPHA, D3DBLEND_ONE, 0x7F3F80},
    };
    for (const auto& c : cases) {
        // Blending is switched off to lay down a plain blue background; otherwise each case would
        // blend over the result of the one before.
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        Rect(0, 0, 64, 64, 0xFF0000FF);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        d->SetRenderState(D3DRS_SRCBLEND, c.src);
        d->SetRenderState(D3DRS_DESTBLEND, c.dst);
        Rect(0, 0, 64, 64, 0x80FF8000);
        EXPECT_EQ("", h->CheckPixel("blend", 32, 32, c.expected, 2)) << c.src << " " << c.dst;
    }
}

// A target without alpha (the X8R8G8B8 back buffer, an X8R8G8B8 render
// target) blends as if its alpha were 1, whatever the clear colour's alpha;
// an A8R8G8B8 target keeps the alpha it was cleared to.
TEST_F(GLDevicePixel, DestinationAlphaOfTargetsWithoutAlphaIsOne) {
    // Multiplying texel by diffuse gives a source of about (128, 32, 8) with alpha 128 * 192 /
    // 255, about 96. The background alpha is 0, so a device that used the cleared alpha where the
    // target stores none would give a visibly different colour.
    const uint32_t texel = 0x80804020, diffuse = 0xC0FF8040, background = 0x00204060;
    IDirect3DTexture8* tex = SolidTexture(D3DFMT_A8R8G8B8, texel);
    d->SetTexture(0, tex);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // Has to match the stage setup above, where colour and alpha are both modulated; change one
    // and the expected values no longer describe the draw.
    const Rgba source = Times(FromArgb(texel), FromArgb(diffuse));
    struct Target {
        const char* name;
        D3DFORMAT format;  // unknown: the back buffer
        float alpha;       // the destination alpha blending sees
    } targets[] = {{"back-buffer", D3DFMT_UNKNOWN, 1}, {"x8-target", D3DFMT_X8R8G8B8, 1},
                   {"a8-target", D3DFMT_A8R8G8B8, 0}};
    // For SRCALPHA with INVDESTALPHA at destination alpha 1 the background drops out and the
    // source is scaled by 96 / 255: 128, 32 and 8 become 48, 12 and 3, which is 0x300C03.
    struct Case {
        DWORD src, dst;
        uint32_t probe;  // worked out by hand for the back buffer
    } cases[] = {
        {D3DBLEND_DESTALPHA, D3DBLEND_ZERO, 0x802008},  {D3DBLEND_INVDESTALPHA, D3DBLEND_ONE, 0x204060},
        {D3DBLEND_SRCALPHASAT, D3DBLEND_ONE, 0x204060}, {D3DBLEND_ZERO, D3DBLEND_DESTALPHA, 0x204060},
        {D3DBLEND_SRCALPHA, D3DBLEND_INVDESTALPHA, 0x300C03},
    };
    IDirect3DSurface8* backBuffer = nullptr;
    // Takes a reference to the back buffer, needed to switch back after each texture target and
    // released once after the loop.
    ASSERT_EQ(S_OK, d->GetRenderTarget(&backBuffer));
    for (const Target& t : targets) {
        IDirect3DTexture8* rt = nullptr;
        IDirect3DSurface8* surface = nullptr;
        if (t.format != D3DFMT_UNKNOWN) {
            ASSERT_EQ(S_OK, d->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, t.format, D3DPOOL_DEFAULT, &rt));
            ASSERT_EQ(S_OK, rt->GetSurfaceLevel(0, &surface));
            ASSERT_EQ(S_OK, d->SetRenderTarget(surface, nullptr));
        }
        // Colour comes from the clear value but alpha from the table, since a target without an
        // alpha channel does not keep the cleared alpha.
        const Rgba dest{FromArgb(background).r, FromArgb(background).g, FromArgb(background).b, t.alpha};
        for (const Case& c : cases) {
            const uint32_t expected = Blended(c.src, c.dst, source, dest);
            // The probes assume destination alpha 1 and so hold for the back buffer here. They
            // check Blended itself against independent numbers before it is used to judge the
            // device.
            if (t.format == D3DFMT_UNKNOWN) {
                EXPECT_LE(ChannelDistance(expected, c.probe), 1) << std::hex << expected;
            }
            d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            // Runs for each case, so every draw blends with the cleared background and not with
            // the previous result.
            d->Clear(0, nullptr, D3DCLEAR_TARGET, background, 1.0f, 0);
            d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            d->SetRenderState(D3DRS_SRCBLEND, c.src);
            d->SetRenderState(D3DRS_DESTBLEND, c.dst);
            Rect(0, 0, 64, 64, diffuse);
            EXPECT_EQ("", h->CheckPixel(std::string("dest-alpha-") + t.name, 32, 32, expected, 2))
                << t.name << " " << c.src << " " << c.dst;
        }
        if (rt) {
            // The back buffer becomes the target again before the texture's surface is released,
            // so the next round and the next probe do not depend on a target being torn down.
            ASSERT_EQ(S_OK, d->SetRenderTarget(backBuffer, nullptr));
            surface->Release();
            rt->Release();
        }
    }
    backBuffer->Release();
    d->SetTexture(0, nullptr);
    tex->Release();
}

// A lit, fogged, alpha-tested and blended quad in a perspective view.
TEST_F(GLDevicePixel, LitFoggedQuad) {
    // The quad at z = 0 is 5 away. The view there reaches 5 * tan(22.5 degrees), about 2.07, to
    // each side, so a quad of half size 1 covers roughly pixels 17 to 47 and leaves (1, 1) as
    // background.
    LookAtOrigin(3.14159265f / 4, 0.1f, 100.0f, D3DXVECTOR3(0, 0, -5));
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    d->SetRenderState(D3DRS_AMBIENT, 0xFF202020);
    D3DLIGHT8 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 0.5f, 0.25f, 1.0f};
    light.Direction = D3DVECTOR(0, 0, 1);  // shining along +z, onto the quad's front
    light.Range = 1000;
    d->SetLight(0, &light);
    d->LightEnable(0, TRUE);
    D3DMATERIAL8 mat;
    // The diffuse alpha of the material becomes the alpha of the lit vertices. It has no effect
    // until the alpha test and blending are enabled further down.
    mat.Diffuse = {1, 1, 1, 0.75f};
    mat.Ambient = {1, 1, 1, 1};
    d->SetMaterial(&mat);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    // The normals point at the camera and straight against the light, so N.L is 1 and the full
    // diffuse colour arrives. The corners are in strip order, not around the edge.
    const LitVertex quad[4] = {{-1, -1, 0, 0, 0, -1, 0, 0}, {-1, 1, 0, 0, 0, -1, 0, 0},
                               {1, -1, 0, 0, 0, -1, 0, 0}, {1, 1, 0, 0, 0, -1, 0, 0}};
    d->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    ASSERT_EQ(S_OK, d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(LitVertex)));
    // ambient 0x20 + diffuse: (1.0, 0.5, 0.25) -> (255, 160, 96)
    EXPECT_EQ("", h->CheckPixels("lit", {{32, 32, 0xFFA060}, {1, 1, 0x0000FF}}, 3));

    // Linear fog half way: start 0, end 10 at distance 5.
    d->SetRenderState(D3DRS_FOGENABLE, TRUE);
    // Fog is mixed towards black, so the fog factor can be read straight from the brightness.
    d->SetRenderState(D3DRS_FOGCOLOR, 0xFF000000);
    d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    // Render states are DWORDs; FloatToDword passes the bits of the float, where a plain
    // conversion would turn 10.0 into the integer 10.
    d->SetRenderState(D3DRS_FOGSTART, FloatToDword(0.0f));
    d->SetRenderState(D3DRS_FOGEND, FloatToDword(10.0f));
    // The factor is (10 - 5) / (10 - 0) = 0.5, which halves (255, 160, 96) to 0x805030. Depth test
    // and blending are off, so the quad simply replaces the unfogged one.
    ASSERT_EQ(S_OK, d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(LitVertex)));
    EXPECT_EQ("", h->CheckPixel("fogged", 32, 32, 0x805030, 3));

    // Alpha 0.75 blended over blue, alpha test passing 191 > 128.
    d->SetRenderState(D3DRS_FOGENABLE, FALSE);
    // The blue has to be laid down again, because it is the destination of the blend. Red is 255 *
    // 0.75 = 191, green 160 * 0.75 = 120, blue 96 * 0.75 + 255 * 0.25 = 136, hence 0xBF7888.
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    d->SetRenderState(D3DRS_ALPHAREF, 128);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    ASSERT_EQ(S_OK, d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(LitVertex)));
    EXPECT_EQ("", h->CheckPixel("blended", 32, 32, 0xBF7888, 3));
    // Material alpha 0.25 fails the test: nothing drawn.
    mat.Diffuse.a = 0.25f;
    // Alpha 0.25 is about 64, not above the reference of 128. The probe allows no deviation, since
    // untouched background must be exact.
    d->SetMaterial(&mat);
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    ASSERT_EQ(S_OK, d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(LitVertex)));
    EXPECT_EQ("", h->CheckPixel("alpha-rejected", 32, 32, 0x0000FF, 0));
}

TEST_F(GLDevicePixel, PointLightAttenuationAndRange) {
    LookAtOrigin(3.14159265f / 4, 0.1f, 100.0f, D3DXVECTOR3(0, 0, -5));
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    D3DLIGHT8 light;
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = {1, 1, 1, 1};
    // Two units in front of the quad, on the camera's side, so the light falls on the face whose
    // normals point along -z.
    light.Position = D3DVECTOR(0, 0, -2);
    light.Range = 10;
    light.Attenuation0 = 0;
    light.Attenuation1 = 0.5f;  // 1 / (0.5 * 2) = 1 at the quad's centre
    d->SetLight(0, &light);
    d->LightEnable(0, TRUE);
    D3DMATERIAL8 mat;
    mat.Diffuse = {1, 1, 1, 1};
    d->SetMaterial(&mat);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    const LitVertex quad[4] = {{-1, -1, 0, 0, 0, -1, 0, 0}, {-1, 1, 0, 0, 0, -1, 0, 0},
                               {1, -1, 0, 0, 0, -1, 0, 0}, {1, 1, 0, 0, 0, -1, 0, 0}};
    d->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    ASSERT_EQ(S_OK, d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(LitVertex)));
    // Lit per vertex: each corner is sqrt(6) from the light, so
    // attenuation 1 / (0.5 sqrt 6) times N.L 2 / sqrt 6 gives 2/3.
    EXPECT_EQ("", h->CheckPixel("point-light", 32, 32, 0xAAAAAA, 3));
    // Out of range: dark.
    light.Range = 1.5f;
    // The corners are about 2.45 away and even the centre is 2, so a range of 1.5 reaches no part
    // of the quad. No ambient term is set here, so unlit means black.
    d->SetLight(0, &light);
    ASSERT_EQ(S_OK, d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(LitVertex)));
    EXPECT_EQ("", h->CheckPixel("point-out-of-range", 32, 32, 0x000000, 1));
    // A spot light: inside its cone it lights like the point light...
    light.Type = D3DLIGHT_SPOT;
    light.Range = 10;
    light.Direction = D3DVECTOR(0, 0, 1);
    // Theta and Phi are full cone angles in radians. Half of 2.0 is 1 radian, about 57 degrees, so
    // corners 35 degrees off axis lie in the inner cone and get the full intensity.
    light.Theta = 2.0f;
    light.Phi = 2.5f;
    light.Falloff = 1;
    d->SetLight(0, &light);
    ASSERT_EQ(S_OK, d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(LitVertex)));
    EXPECT_EQ("", h->CheckPixel("spot-inside", 32, 32, 0xAAAAAA, 3));
    // ...and its narrow cone misses the corners, which are 35 degrees off axis.
    light.Theta = 0.2f;
    // The outer half angle is now 0.2 radians, about 11 degrees. The probed centre lies on the
    // axis and still goes dark, because light is computed at the corners and interpolated from
    // there.
    light.Phi = 0.4f;
    d->SetLight(0, &light);
    ASSERT_EQ(S_OK, d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(LitVertex)));
    EXPECT_EQ("", h->CheckPixel("spot-outside", 32, 32, 0x000000, 1));
}

// A point projected through the left-handed perspective lands where the
// math functions put it.
TEST_F(GLDevicePixel, ProjectionMatchesTheMathFunctions) {
    // The camera is off centre in x and y, so a mirrored axis or a wrong handedness moves the
    // point to another part of the screen instead of leaving it in place.
    const D3DXMATRIX vp = LookAtOrigin(3.14159265f / 3, 1.0f, 50.0f, D3DXVECTOR3(2, 1, -6));
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    struct V {
        float x, y, z;
        D3DCOLOR c;
    };
    const D3DXVECTOR3 p(1.0f, 0.5f, 1.0f);
    // At this distance a half size of 0.15 comes to little more than one pixel each way, so the
    // device and the math functions must agree to about a pixel.
    const float s = 0.15f;
    const V tri[6] = {{p.x - s, p.y - s, p.z, 0xFFFFFFFF}, {p.x - s, p.y + s, p.z, 0xFFFFFFFF},
                      {p.x + s, p.y + s, p.z, 0xFFFFFFFF}, {p.x - s, p.y - s, p.z, 0xFFFFFFFF},
                      {p.x + s, p.y + s, p.z, 0xFFFFFFFF}, {p.x + s, p.y - s, p.z, 0xFFFFFFFF}};
    d->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ASSERT_EQ(S_OK, d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, tri, sizeof(V)));
    D3DXVECTOR3 ndc;
    D3DXVec3TransformCoord(&ndc, &p, &vp);
    // Maps -1..1 onto 0..64. Y is flipped because normalised coordinates point up while rows count
    // down: ndc.y = 1 gives row 0. TransformCoord has already divided by w.
    const float px = (ndc.x + 1) * 0.5f * 64, py = (1 - ndc.y) * 0.5f * 64;
    const PixelImage img = h->Capture();
    EXPECT_EQ(0xFFFFFFu, img.At(UINT(px), UINT(py)) & 0xFFFFFF) << px << "," << py;
    // The top of the screen is +y: a point above p is drawn higher.
    EXPECT_LT(py, 32.0f);
    EXPECT_GT(px, 32.0f);
}

TEST_F(GLDevicePixel, CullModesFollowScreenWinding) {
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    // Clockwise on screen (y down): left-top, right-top, right-bottom.
    const ScreenVertex cw[3] = {{0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {64, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                {64, 64, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
    d->SetVertexShader(kScreenFvf);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);  // keeps clockwise
    d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, cw, sizeof(ScreenVertex));
    EXPECT_EQ("", h->CheckPixel("cull-ccw-keeps-cw", 48, 16, 0xFFFFFF, 0));
    // Without this clear the white of the first draw would remain, and the culled draw could not
    // be told from a visible one.
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, cw, sizeof(ScreenVertex));
    EXPECT_EQ("", h->CheckPixel("cull-cw-drops-cw", 48, 16, 0x000000, 0));
}

TEST_F(GLDevicePixel, DepthTestAndWrite) {
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    // Passes against the cleared depth of 1.0 and stores 0.3, the value that the rest of the test
    // depends on.
    Rect(0, 0, 64, 64, 0xFFFF0000, 0.3f);
    Rect(0, 0, 64, 64, 0xFF00FF00, 0.6f);  // behind: hidden
    EXPECT_EQ("", h->CheckPixel("depth-hidden", 32, 32, 0xFF0000, 0));
    d->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    // ALWAYS lets the green rectangle through although it is behind, while the stored depth stays
    // at 0.3.
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    Rect(0, 0, 64, 64, 0xFF00FF00, 0.6f);
    EXPECT_EQ("", h->CheckPixel("depth-always", 32, 32, 0x00FF00, 0));
    d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    // Depth 0.5 lies between the two earlier values on purpose: if the green draw had written 0.6,
    // this blue one would pass and show.
    Rect(0, 0, 64, 64, 0xFF0000FF, 0.5f);  // depth still 0.3: hidden
    EXPECT_EQ("", h->CheckPixel("depth-nowrite", 32, 32, 0x00FF00, 0));
}

TEST_F(GLDevicePixel, TextureFormatsSampleAsStored) {
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    // Blending by source alpha over black makes the sampled alpha visible as brightness, so one
    // colour probe checks both.
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // 0x8F0F has alpha 8 and red and blue 15 of 15, so each comes out as 255 * 8 / 15 = 136 =
    // 0x88. 0x7C00 is full red with its alpha bit clear and must vanish. The two X formats have
    // zero in the unused bits and must still read as opaque.
    struct Case {
        D3DFORMAT format;
        uint32_t texel;
        uint32_t expected;  // over black
    } cases[] = {
        {D3DFMT_A8R8G8B8, 0xFF204080, 0x204080}, {D3DFMT_X8R8G8B8, 0x00204080, 0x204080},
        {D3DFMT_R5G6B5, 0xF800, 0xFF0000},       {D3DFMT_A1R5G5B5, 0x801F, 0x0000FF},
        {D3DFMT_X1R5G5B5, 0x03E0, 0x00FF00},     {D3DFMT_A4R4G4B4, 0x8F0F, 0x880088},
        {D3DFMT_A1R5G5B5, 0x7C00, 0x000000},
    };
    for (const auto& c : cases) {
        // Each case needs fresh black, because a transparent texel leaves the destination as it
        // was.
        d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        IDirect3DTexture8* t = SolidTexture(c.format, c.texel);
        d->SetTexture(0, t);
        Rect(0, 0, 64, 64, 0xFFFFFFFF);
        EXPECT_EQ("", h->CheckPixel("format", 32, 32, c.expected, 3)) << c.format;
        d->SetTexture(0, nullptr);
        t->Release();
    }
}

TEST_F(GLDevicePixel, Dxt1UploadDecodes) {
    // One 4x4 block: colour 0 red (0xF800), colour 1 blue (0x001F), all
    // texels index 0 except the last row, index 1.
    IDirect3DTexture8* t = nullptr;
    // DXT1 packs a 4x4 block into 8 bytes, so this texture is a single block and the level size
    // checked below is 8.
    ASSERT_EQ(S_OK, d->CreateTexture(4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &t));
    D3DSURFACE_DESC desc;
    ASSERT_EQ(S_OK, t->GetLevelDesc(0, &desc));
    EXPECT_EQ(D3DFMT_DXT1, desc.Format);
    EXPECT_EQ(8u, desc.Size);
    D3DLOCKED_RECT r;
    ASSERT_EQ(S_OK, t->LockRect(0, &r, nullptr, 0));
    // The last four bytes hold the indices, one byte a row from the top, two bits a texel. 0x55 is
    // 01 01 01 01, so the whole bottom row takes index 1.
    const uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x55};
    std::memcpy(r.pBits, block, 8);
    t->UnlockRect(0);
    d->SetTexture(0, t);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    Rect(0, 0, 64, 64, 0xFFFFFFFF);
    // Four rows stretched over 64 pixels give 16 pixels each: y = 8 is in the first row and y = 60
    // in the last.
    EXPECT_EQ("", h->CheckPixels("dxt1", {{32, 8, 0xFF0000}, {32, 60, 0x0000FF}}, 8));
    d->SetTexture(0, nullptr);
    t->Release();
}

TEST_F(GLDevicePixel, RenderTargetTextureIsDrawnIntoAndSampled) {
    IDirect3DTexture8* rt = nullptr;
    ASSERT_EQ(S_OK, d->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt));
    IDirect3DSurface8 *surface = nullptr, *old = nullptr;
    ASSERT_EQ(S_OK, rt->GetSurfaceLevel(0, &surface));
    // Keeps a reference to the back buffer, which is needed to make it the target again before the
    // texture is sampled.
    ASSERT_EQ(S_OK, d->GetRenderTarget(&old));
    ASSERT_EQ(S_OK, d->SetRenderTarget(surface, nullptr));
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    // Marks the top quarter only, so the picture is not symmetric and an upside-down render target
    // would show.
    Rect(0, 0, 32, 8, 0xFFFF0000);  // top band red
    // The texture must stop being the target before it is sampled, as reading a surface while
    // drawing into it has no defined result.
    ASSERT_EQ(S_OK, d->SetRenderTarget(old, nullptr));
    old->Release();
    surface->Release();
    d->SetTexture(0, rt);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // The 32 rows are stretched to 64, so the 8 red rows fill rows 0 to 15: y = 4 is red and y =
    // 40 is green. A flipped copy would have the red at the bottom.
    Rect(0, 0, 64, 64, 0xFFFFFFFF);
    EXPECT_EQ("", h->CheckPixels("render-target", {{32, 4, 0xFF0000}, {32, 40, 0x00FF00}}, 2));
    D3DLOCKED_RECT locked;
    // A render target in the default pool cannot be locked, and the refusal has to come back as an
    // error code.
    EXPECT_EQ(D3DERR_INVALIDCALL, rt->LockRect(0, &locked, nullptr, 0));
    d->SetTexture(0, nullptr);
    rt->Release();
}

TEST_F(GLDevicePixel, WireframeFillDrawsEdgesOnly) {
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    d->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    // The fan also has an inner edge from the top left to the bottom right corner, where x equals
    // y. The probe at (20, 40) keeps clear of that diagonal as well as of the four sides.
    Rect(8, 8, 56, 56, 0xFFFFFFFF);
    EXPECT_EQ("", h->CheckPixel("wireframe-inside", 20, 40, 0x000000, 0));
    d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    // The same rectangle filled proves that the black probe before came from the fill mode and not
    // from a missed rectangle.
    Rect(8, 8, 56, 56, 0xFFFFFFFF);
    EXPECT_EQ("", h->CheckPixel("solid-inside", 20, 40, 0xFFFFFF, 0));
}

}  // namespace

namespace {

// Two pairs of texture coordinates follow the colour, in the order TEX2 implies. They differ in
// range, so the picture tells which pair a stage used.
struct TwoSetVertex {  // XYZRHW | DIFFUSE | TEX2, 36 bytes
    float x, y, z, rhw;
    D3DCOLOR color;
    float u0, v0, u1, v1;
};

// Gives each test a bound two-texel texture and a stage that shows only the texture, so screen
// colours tell directly which texel was sampled.
class GLDeviceSampling : public ::testing::Test {
protected:
    void SetUp() override {
        h = PixelHarness::Create(64, 64);
        if (!h) GTEST_SKIP() << "no OpenGL context here";
        d = h->Device();
        d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        d->SetRenderState(D3DRS_LIGHTING, FALSE);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        // 2x1 texture: left texel red, right texel green.
        ASSERT_EQ(S_OK, d->CreateTexture(2, 1, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &tex));
        D3DLOCKED_RECT r;
        tex->LockRect(0, &r, nullptr, 0);
        const uint32_t texels[2] = {0xFFFF0000, 0xFF00FF00};
        // Both texels are in the one row, so eight bytes can be copied without regard to the
        // pitch.
        std::memcpy(r.pBits, texels, 8);
        tex->UnlockRect(0);
        d->SetTexture(0, tex);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    }
    void TearDown() override {
        // TearDown also runs after a skipped or failed SetUp, when either pointer may still be
        // null. The harness is a member and is destroyed later, so the device still exists here.
        if (d) d->SetTexture(0, nullptr);
        if (tex) tex->Release();
    }
    // Full-screen quad: set 0 spans u 0..2, set 1 spans u 0..1.
    void Quad() {
        // With set 0 a step of 1 in u spans 32 pixels and each texel 16; with set 1 each texel
        // spans 32. The quad covers the target, so each draw replaces the previous picture.
        const TwoSetVertex v[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0, 0, 0},
                                   {63.5f, -0.5f, 0, 1, 0xFFFFFFFF, 2, 0, 1, 0},
                                   {63.5f, 63.5f, 0, 1, 0xFFFFFFFF, 2, 1, 1, 1},
                                   {-0.5f, 63.5f, 0, 1, 0xFFFFFFFF, 0, 1, 0, 1}};
        d->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX2);
        ASSERT_EQ(S_OK, d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(TwoSetVertex)));
    }
    std::unique_ptr<PixelHarness> h;
    GLDevice* d = nullptr;
    IDirect3DTexture8* tex = nullptr;
};

TEST_F(GLDeviceSampling, AddressModesAndCoordinateSets) {
    // Wrap with set 0 (u 0..2): red, green, red, green across the screen.
    Quad();
    // The probes are at texel centres: x = 8, 24, 40 and 56 give u of about 0.25, 0.75, 1.25 and
    // 1.75. Away from the texel edges an exact match can be asked for.
    EXPECT_EQ("", h->CheckPixels("wrap", {{8, 32, 0xFF0000}, {24, 32, 0x00FF00}, {40, 32, 0xFF0000},
                                          {56, 32, 0x00FF00}}, 0));
    // Clamp: past u 1 stays on the right texel.
    d->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    Quad();
    EXPECT_EQ("", h->CheckPixels("clamp", {{8, 32, 0xFF0000}, {40, 32, 0x00FF00}, {56, 32, 0x00FF00}}, 0));
    // Mirror: the second copy runs green, red.
    d->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_MIRROR);
    // Past 1 the coordinate runs backwards: 1.25 reads as 0.75, which is green, and 1.75 as 0.25,
    // which is red.
    Quad();
    EXPECT_EQ("", h->CheckPixels("mirror", {{40, 32, 0x00FF00}, {56, 32, 0xFF0000}}, 0));
    // Coordinate set 1 (u 0..1): one copy only.
    d->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    // Stage 0 now reads the second coordinate pair, and this stays so for the filtering check
    // below, which relies on the texel edge being at x = 32.
    d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 1);
    Quad();
    EXPECT_EQ("", h->CheckPixels("texcoord-1", {{8, 32, 0xFF0000}, {24, 32, 0xFF0000}, {40, 32, 0x00FF00}}, 0));
    // Linear filtering blends across the texel edge at the centre.
    d->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    d->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    Quad();
    // Pixel 32 lies at u of about 0.51, almost on the edge, so both colours should be near half.
    // The loose lower bounds leave room for the precision of the filter weights; point sampling
    // would leave one channel at 0.
    const uint32_t mid = h->Capture().At(32, 32);
    EXPECT_GT((mid >> 16) & 0xFF, 0x40u);
    EXPECT_GT((mid >> 8) & 0xFF, 0x40u);
}

TEST_F(GLDeviceSampling, ExpFogAndSpecularAndFlatShading) {
    // The fixture's texture is only unbound, not released; TearDown still does that.
    d->SetTexture(0, nullptr);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    struct SV {
        float x, y, z, rhw;
        D3DCOLOR diffuse, specular;
    };
    // Draws a full-screen fan whose hub, the top left corner, has c0 while the other three have
    // c1. Depth stays at 0.5, so rhw is the only thing that varies the fog distance.
    auto quad = [&](D3DCOLOR c0, D3DCOLOR c1, D3DCOLOR spec, float rhw) {
        const SV v[4] = {{-0.5f, -0.5f, 0.5f, rhw, c0, spec}, {63.5f, -0.5f, 0.5f, rhw, c1, spec},
                         {63.5f, 63.5f, 0.5f, rhw, c1, spec}, {-0.5f, 63.5f, 0.5f, rhw, c1, spec}};
        d->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR);
        d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(SV));
    };
    // Specular adds when enabled.
    d->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    // The two colours use different channels, so the sum 0x404000 shows each part separately.
    quad(0xFF400000, 0xFF400000, 0xFF004000, 1.0f);
    EXPECT_EQ("", h->CheckPixel("specular", 32, 32, 0x404000, 1));
    d->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    // Exponential fog at distance 1 / rhw = 2 with density 0.5: f = e^-1.
    d->SetRenderState(D3DRS_FOGENABLE, TRUE);
    d->SetRenderState(D3DRS_FOGCOLOR, 0xFF000000);
    d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_EXP);
    d->SetRenderState(D3DRS_FOGDENSITY, FloatToDword(0.5f));
    // e^-1 is about 0.368, and 255 times that is 94 = 0x5E. Fog taken from the z of 0.5 instead of
    // 1 / rhw would leave the quad much brighter.
    quad(0xFFFFFFFF, 0xFFFFFFFF, 0, 0.5f);
    EXPECT_EQ("", h->CheckPixel("fog-exp", 32, 32, 0x5E5E5E, 2));
    // EXP2 squares the product of distance and density. That product is 2 * 0.5 = 1, so the
    // expected grey is the same for both modes.
    d->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_EXP2);
    quad(0xFFFFFFFF, 0xFFFFFFFF, 0, 0.5f);
    EXPECT_EQ("", h->CheckPixel("fog-exp2", 32, 32, 0x5E5E5E, 2));
    d->SetRenderState(D3DRS_FOGENABLE, FALSE);
    // Flat shading: a fan's triangle i takes the colour of its vertex i + 1,
    // so the hub's blue never shows.
    d->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    // The probes cover both triangles, (40, 10) in the first and (10, 40) in the second, and (2,
    // 2) next to the hub, where interpolation would show the most blue.
    quad(0xFF0000FF, 0xFFFF0000, 0, 1.0f);
    EXPECT_EQ("", h->CheckPixels("flat", {{2, 2, 0xFF0000}, {40, 10, 0xFF0000}, {10, 40, 0xFF0000}}, 0));
    d->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    // The counterpart to the flat case: the same colours, now interpolated, must be mostly blue
    // beside the hub.
    quad(0xFF0000FF, 0xFFFF0000, 0, 1.0f);
    EXPECT_GT(h->Capture().At(2, 2) & 0xFF, 0x80u) << "blue near the hub";
}

}  // namespace

namespace {

TEST(GLDeviceIndexed, IndexedDrawsFromBuffersAndMemory) {
    auto h = PixelHarness::Create(32, 32);
    if (!h) GTEST_SKIP() << "no OpenGL context here";
    GLDevice* d = h->Device();
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    struct SV {
        float x, y, z, rhw;
        D3DCOLOR c;
    };
    // Two unused vertices first, so the index base matters.
    const SV v[6] = {{0, 0, 0, 1, 0xFFFF0000}, {0, 0, 0, 1, 0xFFFF0000}, {-0.5f, -0.5f, 0, 1, 0xFF00FF00},
                     {15.5f, -0.5f, 0, 1, 0xFF00FF00}, {15.5f, 15.5f, 0, 1, 0xFF00FF00}, {-0.5f, 15.5f, 0, 1, 0xFF00FF00}};
    // Two triangles over vertices 2 to 5. Vertices 0 and 1 are red and sit on one point, so a draw
    // that mislaid the base would lose its shape or its colour.
    const uint16_t idx[6] = {2, 3, 4, 2, 4, 5};
    IDirect3DVertexBuffer8* vb = nullptr;
    IDirect3DIndexBuffer8* ib = nullptr;
    ASSERT_EQ(S_OK, d->CreateVertexBuffer(sizeof v, D3DUSAGE_WRITEONLY, D3DFVF_XYZRHW | D3DFVF_DIFFUSE,
                                          D3DPOOL_MANAGED, &vb));
    ASSERT_EQ(S_OK, d->CreateIndexBuffer(sizeof idx, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib));
    BYTE* p = nullptr;
    // An offset and size of 0 lock the whole buffer in Direct3D 8. The pointer is valid only until
    // Unlock, and p is then reused for the index buffer.
    vb->Lock(0, 0, &p, 0);
    std::memcpy(p, v, sizeof v);
    vb->Unlock();
    ib->Lock(0, 0, &p, 0);
    std::memcpy(p, idx, sizeof idx);
    ib->Unlock();
    d->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    d->SetStreamSource(0, vb, sizeof(SV));
    d->SetIndices(ib, 0);
    // The arguments are lowest index 2, four vertices, first index 0 and two triangles, so six
    // indices are read. The green square fills pixels 0 to 15, and (20, 20) stays black.
    ASSERT_EQ(S_OK, d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 2, 4, 0, 2));
    EXPECT_EQ("", h->CheckPixels("indexed-buffer", {{8, 8, 0x00FF00}, {20, 20, 0}}, 0));
    // Starting at index 1, two triangles need indices 1 to 6, but the buffer ends at 5.
    EXPECT_EQ(D3DERR_INVALIDCALL, d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 2, 4, 1, 2)) << "past the indices";
    d->SetIndices(ib, 1);
    // The highest index is 5, and with the base of 1 it addresses vertex 6 of a buffer whose last
    // is 5.
    EXPECT_EQ(D3DERR_INVALIDCALL, d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 2, 4, 0, 2))
        << "an index past the vertices once the base is added";
    d->SetIndices(ib, 0);
    // From memory, shifted 16 pixels right and down by the vertex data.
    SV moved[6];
    // The shift is in the vertices alone, so the same indices now cover pixels 16 to 31. There is
    // no clear in between: the green square must survive beside the blue one.
    for (int i = 0; i < 6; ++i) moved[i] = SV{v[i].x + 16, v[i].y + 16, 0, 1, 0xFF0000FF};
    ASSERT_EQ(S_OK, d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 2, 4, 2, idx, D3DFMT_INDEX16, moved, sizeof(SV)));
    EXPECT_EQ("", h->CheckPixels("indexed-memory", {{8, 8, 0x00FF00}, {24, 24, 0x0000FF}}, 0));
    d->SetIndices(nullptr, 0);
    ib->Release();
    vb->Release();
    // No scene is open at this point, so the draws above show that drawing works outside
    // BeginScene and EndScene.
    EXPECT_EQ(D3DERR_INVALIDCALL, d->EndScene()) << "no scene was begun";
    EXPECT_EQ(S_OK, d->BeginScene());
    // A scene cannot be nested. The refused call must leave the open one intact, which the
    // EndScene after it confirms.
    EXPECT_EQ(D3DERR_INVALIDCALL, d->BeginScene());
    EXPECT_EQ(S_OK, d->EndScene());
}

}  // namespace
