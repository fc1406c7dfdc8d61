// Pixel tests of per-vertex lighting under turned, scaled and pitched
// transforms: a quad lit by one directional light against the fixed-function
// lighting equation, with the quad's normal taken from its world-space
// geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/D3DXMathFunctions.h"
#include "platform/PixelHarness.h"

namespace {

constexpr float kPi = 3.14159265f;

struct LitVertex {  // XYZ | NORMAL
    float x, y, z, nx, ny, nz;
};

uint32_t ToByte(float c) { return uint32_t(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }

// One colour channel of the fixed-function vertex colour for a directional
// light: emissive + ambient_m * (global + ambient_l) + diffuse_m * diffuse_l * max(N.L, 0).
float LitChannel(float emissive, float matAmbient, float global, float lightAmbient, float matDiffuse,
                 float lightDiffuse, float nDotL) {
    return emissive + matAmbient * (global + lightAmbient) + matDiffuse * lightDiffuse * std::max(nDotL, 0.0f);
}

// The colour, as 8-bit RGB, of a surface with the world-space normal given
// under one directional light (L points from the surface toward the light).
uint32_t DirectionalLitColor(const D3DMATERIAL8& m, D3DCOLOR globalAmbient, const D3DLIGHT8& light,
                             const D3DXVECTOR3& normal) {
    D3DXVECTOR3 n, l, toLight(-light.Direction.x, -light.Direction.y, -light.Direction.z);
    D3DXVec3Normalize(&n, &normal);
    D3DXVec3Normalize(&l, &toLight);
    const float nDotL = D3DXVec3Dot(&n, &l);
    auto global = [&](int shift) { return float((globalAmbient >> shift) & 0xFF) / 255.0f; };
    const uint32_t r = ToByte(LitChannel(m.Emissive.r, m.Ambient.r, global(16), light.Ambient.r, m.Diffuse.r,
                                         light.Diffuse.r, nDotL));
    const uint32_t g = ToByte(LitChannel(m.Emissive.g, m.Ambient.g, global(8), light.Ambient.g, m.Diffuse.g,
                                         light.Diffuse.g, nDotL));
    const uint32_t b = ToByte(LitChannel(m.Emissive.b, m.Ambient.b, global(0), light.Ambient.b, m.Diffuse.b,
                                         light.Diffuse.b, nDotL));
    return (r << 16) | (g << 8) | b;
}

// A quad centred on the origin spanned by edges a and b (its front normal
// a x b), and that normal as the geometry shows it once the world matrix
// has placed the quad.
struct Quad {
    LitVertex v[4];
    D3DXVECTOR3 worldNormal;
};

Quad MakeQuad(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXMATRIX& world) {
    D3DXVECTOR3 n;
    D3DXVec3Cross(&n, &a, &b);
    D3DXVec3Normalize(&n, &n);
    Quad q;
    const float corner[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        const D3DXVECTOR3 p = a * corner[i][0] + b * corner[i][1];
        q.v[i] = LitVertex{p.x, p.y, p.z, n.x, n.y, n.z};
    }
    D3DXVECTOR3 wa, wb;
    D3DXVec3TransformNormal(&wa, &a, &world);
    D3DXVec3TransformNormal(&wb, &b, &world);
    D3DXVec3Cross(&q.worldNormal, &wa, &wb);
    return q;
}

D3DXMATRIX RotationY(float angle) {
    D3DXMATRIX m;
    D3DXMatrixRotationY(&m, angle);
    return m;
}

D3DXMATRIX Scaling(float x, float y, float z) {
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, x, y, z);
    return m;
}

D3DXMATRIX Times(const D3DXMATRIX& a, const D3DXMATRIX& b) {
    D3DXMATRIX m;
    D3DXMatrixMultiply(&m, &a, &b);
    return m;
}

// A directional light as the weather sets one: position and direction the
// same, white specular, range 1000, attenuation 0 of 1.
D3DLIGHT8 SceneLight(const D3DXVECTOR3& direction, D3DCOLORVALUE diffuse) {
    D3DLIGHT8 l;
    l.Type = D3DLIGHT_DIRECTIONAL;
    D3DXVECTOR3 d;
    D3DXVec3Normalize(&d, &direction);
    l.Position = direction;
    l.Direction = d;
    l.Diffuse = diffuse;
    l.Specular = {1, 1, 1, 1};
    l.Ambient = {0, 0, 0, 0};
    l.Range = 1000;
    l.Attenuation0 = 1;
    return l;
}

struct LitCase {
    const char* name;
    D3DXMATRIX world;
    D3DXVECTOR3 edgeA, edgeB;  // the quad in model space
    D3DXVECTOR3 eye, up;       // the camera looks at the origin
    D3DXVECTOR3 lightDirection;
    D3DCOLORVALUE lightDiffuse;
    D3DCOLOR ambient;
    uint32_t probe;  // a value worked out by hand beforehand, 0 when none
};

class GLDeviceLighting : public ::testing::Test {
protected:
    void SetUp() override {
        h = PixelHarness::Create(64, 64);
        if (!h) GTEST_SKIP() << "no OpenGL context here";
        d = h->Device();
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        d->SetRenderState(D3DRS_LIGHTING, TRUE);
        d->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        material.Diffuse = {1, 1, 1, 1};
        material.Ambient = {1, 1, 1, 1};
        d->SetMaterial(&material);
    }

    // Draws the case's quad and returns what the equation says it shows.
    uint32_t DrawCase(const LitCase& c) {
        D3DXMATRIX proj, view;
        D3DXMatrixPerspectiveFovLH(&proj, kPi / 4, 1.0f, 0.1f, 100.0f);
        const D3DXVECTOR3 at(0, 0, 0);
        D3DXMatrixLookAtLH(&view, &c.eye, &at, &c.up);
        d->SetTransform(D3DTS_PROJECTION, &proj);
        d->SetTransform(D3DTS_VIEW, &view);
        d->SetTransform(D3DTS_WORLD, &c.world);
        const D3DLIGHT8 light = SceneLight(c.lightDirection, c.lightDiffuse);
        d->SetLight(0, &light);
        d->LightEnable(0, TRUE);
        d->SetRenderState(D3DRS_AMBIENT, c.ambient);
        const Quad q = MakeQuad(c.edgeA, c.edgeB, c.world);
        d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
        d->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL);
        EXPECT_EQ(S_OK, d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q.v, sizeof(LitVertex)));
        return DirectionalLitColor(material, c.ambient, light, q.worldNormal);
    }

    std::unique_ptr<PixelHarness> h;
    GLDevice* d = nullptr;
    D3DMATERIAL8 material;
};

TEST_F(GLDeviceLighting, LitColourFollowsTheWorldAndTheView) {
    const D3DXMATRIX identity = Scaling(1, 1, 1);
    const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    const D3DCOLORVALUE warm{1.0f, 0.5f, 0.25f, 1.0f}, white{1, 1, 1, 1}, dusk{0.9f, 0.75f, 0.55f, 1};
    const D3DXVECTOR3 slant = D3DXVECTOR3(0.6f, 0.9f, 0.1f);  // a face tilted up and sideways
    const LitCase cases[] = {
        // A quad facing +x turned a quarter round y faces the camera at -z.
        {"world-turned-90", RotationY(kPi / 2), y, z, {0, 0, -5}, y, {0, 0, 1}, warm, 0xFF202020, 0xFFA060},
        {"world-turned-45", RotationY(kPi / 4), y, z, {0, 0, -5}, y, {0, 0, 1}, warm, 0xFF202020, 0xD47A4D},
        {"world-turned-30", RotationY(kPi / 6), y, z, {0, 0, -5}, y, {0, 0, 1}, warm, 0xFF202020, 0},
        // Stretched along x: the normal leans away from the stretch.
        {"world-stretched", Times(Scaling(3, 1, 1), RotationY(0.3f)), y, D3DXVECTOR3(1, 0, 1), {0, 0, -5}, y,
         {0, 0, 1}, warm, 0xFF202020, 0},
        {"camera-on-minus-x", identity, z, y, {-5, 0, 0}, y, {1, 0, 0}, warm, 0xFF202020, 0xFFA060},
        // Flat ground (normal +y) under a light straight down, camera pitched 45 degrees.
        {"ground-pitched-camera", identity, z, x, {0, 5, -5}, y, {0, -1, 0}, white, 0xFF000000, 0xFFFFFF},
        {"ground-slanted-light", identity, z, x, {3, 4, -2}, y, {0.4f, -1, 0.3f}, dusk, 0xFF303030, 0},
        {"slope-turned-camera", RotationY(0.7f), z, slant, {-2, 3, -4}, y, {0.2f, -1, 0.5f}, dusk, 0xFF282828, 0},
        // Facing away from the light: ambient only.
        {"ground-lit-from-below", identity, z, x, {0, 5, -5}, y, {0, 1, 0}, white, 0xFF404040, 0x404040},
    };
    for (const LitCase& c : cases) {
        const uint32_t expected = DrawCase(c);
        if (c.probe) {
            EXPECT_LE(ChannelDistance(expected, c.probe), 1) << c.name << ": the equation gives " << std::hex << expected;
        }
        EXPECT_EQ("", h->CheckPixel(std::string("lit-") + c.name, 32, 32, expected, 3)) << c.name;
    }
}

// Without NORMALIZENORMALS the normal keeps the length the inverse
// transpose gives it: a world scaled by 2 halves N.L.
TEST_F(GLDeviceLighting, UnnormalisedNormalsKeepTheScale) {
    d->SetRenderState(D3DRS_NORMALIZENORMALS, FALSE);
    const D3DXVECTOR3 y(0, 1, 0), z(0, 0, 1);
    const LitCase c{"world-doubled", Times(Scaling(2, 2, 2), RotationY(kPi / 2)), y, z, {0, 0, -5}, y, {0, 0, 1},
                    {1, 1, 1, 1}, 0xFF000000, 0};
    DrawCase(c);
    const uint32_t grey = ToByte(LitChannel(0, 1, 0, 0, 1, 1, 0.5f));
    EXPECT_EQ("", h->CheckPixel("lit-unnormalised", 32, 32, grey * 0x010101u, 3));
}

}  // namespace
