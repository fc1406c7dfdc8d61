// The effects on the real device: additive particles, the alpha test,
// particles facing a turned camera, the sky box's faces seen from inside
// and a lightning bolt's bright core.
#include <gtest/gtest.h>

#include <memory>

#include "effects/CLightning.h"
#include "effects/CParticleEmitter.h"
#include "effects/CSkyBox.h"
#include "platform/PixelHarness.h"
#include "resources/CManager.h"
#include "resources/CResourceTex.h"
#include "resources/ResourceType.h"
#include "tests/effects/EffectsTestKit.h"
#include "tests/support/TempFolder.h"
#include "tools/EffectTextures.h"
#include "tools/KitFiles.h"
#include "world/CCamera.h"

namespace {

// Draws effects on a real device into a 64 by 64 target and checks single pixels. The fixture
// publishes the device, resource manager and camera in g_engine, where the effects can find them.
// A test first aims the camera with Look, then builds its effect, renders it with Draw over a
// known clear colour and compares the result with colours worked out by hand.
constexpr float kPi = 3.14159265f;

// The harness's device, a resource manager and a camera at the origin
// published in the engine record over a fresh scene list.
class EffectPixels : public ::testing::Test {
protected:
    void SetUp() override {
        harness = PixelHarness::Create(64, 64);
        // The skip leaves SetUp at once with the device and camera still null. TearDown runs even
        // then, so it may use nothing but the scene list.
        if (!harness) GTEST_SKIP() << "no GL context";
        d = harness->Device();
        g_engine.device = d;
        g_engine.engineRunning = true;
        g_engine.backBufferWidth = g_engine.backBufferHeight = 64;
        manager = new CManager();
        engine.List().AddThing(manager);
        g_engine.resourceManager = manager;
        camera = new CCamera();
        engine.List().AddThing(camera);
        g_engine.camera = camera;
        // With a 90 degree view and equal sides, half the picture spans as many units as the
        // distance: at distance 4, 4 units cover 32 pixels.
        camera->SetProjection(kPi / 2, 1.0f, 0.1f, 100.0f);
        // With culling, depth test and lighting off, a pixel depends on just the effect's own
        // colour, alpha and blending.
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetRenderState(D3DRS_ZENABLE, 0);
        d->SetRenderState(D3DRS_LIGHTING, 0);
        // Stage 0 modulates colour and alpha, as the application sets it.
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    }
    // Deletes the things while the harness and its device still exist. The engine member is
    // declared first and so destroyed last, which would be too late for things that use the
    // device.
    void TearDown() override { engine.List().DeleteAll(); }

    // Always returns the camera to the origin, so a test that wants another position has to set it
    // afterwards and update the view again.
    void Look(float yaw, float pitch = 0) {
        camera->position = D3DXVECTOR3(0, 0, 0);
        camera->drawnHeading = yaw;
        camera->tilt = pitch;
        camera->UpdateView();
    }
    void Draw(CThing* thing, uint32_t clear = 0xFF404040u) {
        d->Clear(0, nullptr, D3DCLEAR_TARGET, clear, 1.0f, 0);
        d->BeginScene();
        thing->Render();
        d->EndScene();
    }
    // Gives an emitter limited to one particle, whose long lifetime keeps it alive for the
    // drawing. The single Think after the position is set is what emits it. The list takes the
    // emitter, so callers just borrow the pointer.
    CParticleEmitter* OneParticle(const std::string& events, const D3DXVECTOR3& at) {
        auto* e = new CParticleEmitter();
        engine.List().AddThing(e);
        e->InitDeviceObjects();
        EXPECT_TRUE(e->Compile(OneSequence("lifetime = 10 emitrate = 100 numparticles = 1 " + events)));
        e->position = at;
        e->Think();
        return e;
    }

    EngineScope engine{EngineScope::kFreshSceneList};
    std::unique_ptr<PixelHarness> harness;
    IDirect3DDevice8* d = nullptr;
    CManager* manager = nullptr;
    CCamera* camera = nullptr;
};

}  // namespace

TEST_F(EffectPixels, AdditiveParticlesAddTheirColour) {
    Look(0);
    CParticleEmitter* e = OneParticle(
        "sourceblendmode = d3dblend_one destblendmode = d3dblend_one initial color = rgba(0.25, 0.5, 0, 1)",
        D3DXVECTOR3(0, 0, 5));
    Draw(e);
    // The particle adds to the grey behind it: red 0x40 + 0.25 * 255 is about 0x80, green 0x40 +
    // 0.5 * 255 about 0xC0, and blue stays 0x40. The tolerance of 3 covers rounding. The corner
    // shows that the rest is untouched.
    EXPECT_EQ(harness->CheckPixels("additive", {{32, 32, 0xFF80C040u}, {2, 2, 0xFF404040u}}, 3), "");
}

TEST_F(EffectPixels, TheAlphaTestDropsClearParticles) {
    Look(0);
    // With both factors at one, alpha has no effect on the blend, and a drawn particle would show
    // full red. Only the alpha test can keep it away.
    CParticleEmitter* e = OneParticle(
        "sourceblendmode = d3dblend_one destblendmode = d3dblend_one initial color = rgba(1, 0, 0, 0)",
        D3DXVECTOR3(0, 0, 5));
    Draw(e);
    EXPECT_EQ(harness->CheckPixel("alpha-test", 32, 32, 0xFF404040u), "");
    CParticleEmitter* seen = OneParticle("initial color = rgba(1, 0, 0, 0.5)", D3DXVECTOR3(0, 0, 5));
    Draw(seen);
    // Without blend modes in the script the particle is mixed by its alpha: red is half of 255
    // plus half of 0x40, about 0xA0, and green and blue are halved to 0x20.
    EXPECT_EQ(harness->CheckPixel("half-alpha", 32, 32, 0xFFA02020u, 3), "");
}

TEST_F(EffectPixels, ParticlesFaceATurnedCamera) {
    Look(kPi / 2);  // looking along +x
    CParticleEmitter* e = OneParticle("initial size = 1 initial color = rgba(0, 1, 0, 1)", D3DXVECTOR3(4, 0, 0));
    Draw(e);
    // A 2 by 2 square at distance 4 with a 90 degree view: a quarter of the width.
    EXPECT_EQ(harness->CheckPixels("facing", {{32, 32, 0xFF00FF00u}, {25, 32, 0xFF00FF00u}, {39, 25, 0xFF00FF00u},
                                              {20, 32, 0xFF404040u}, {32, 44, 0xFF404040u}}),
              "");
}

TEST_F(EffectPixels, TheSkyBoxShowsEachFaceInItsDirection) {
    const char* names[6] = {"sky\\0", "sky\\1", "sky\\2", "sky\\3", "sky\\4", "sky\\5"};
    const uint32_t colours[6] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu};
    for (int slot = 0; slot < 6; ++slot) {
        const int id = manager->LoadResource(kResourceTexture, names[slot]);
        // Fills the texture with one plain colour in memory, so no image file is needed. The slot
        // number picks both name and colour, which lets a pixel tell which texture is seen.
        static_cast<CResourceTex*>(manager->Get(id))->SetRenderTarget(8, 8, colours[slot]);
    }
    auto* box = new CSkyBox();
    engine.List().AddThing(box);
    box->SetTextures(names[2], names[3], names[5], names[4], names[0], names[1]);
    struct View {
        float yaw, pitch;
        int slot;
    };
    // Each row names the slot expected in the middle of the picture. The pitch of 1.5 stops just
    // short of a right angle, about 1.571, and the centre pixel still falls on the end face.
    const View views[] = {{0, 0, 4}, {kPi / 2, 0, 3}, {-kPi / 2, 0, 2}, {kPi, 0, 5}, {0, -1.5f, 0}, {0, 1.5f, 1}};
    for (const View& v : views) {
        Look(v.yaw, v.pitch);
        // Set after Look, which would put the camera back at the origin, and followed by a second
        // UpdateView to take effect.
        camera->position = D3DXVECTOR3(300, 20, -50);  // the box stays round the viewer wherever it is
        camera->UpdateView();
        Draw(box, 0xFF000000u);
        EXPECT_EQ(harness->CheckPixel("sky-face-" + std::to_string(v.slot), 32, 32, colours[v.slot]), "");
    }
}

TEST_F(EffectPixels, ABoltShowsABrightCore) {
    TempFolder dir;
    datakit::EffectTextureRecipe recipe;
    recipe.file = "bolt.dds";
    recipe.kind = "bolt";
    recipe.size = 64;
    recipe.colour = 0xFF9CB8FFu;
    std::string error;
    ASSERT_TRUE(datakit::WriteEffectTextures(dir.Path(), {recipe}, &error)) << error;
    Look(0);
    auto* bolt = new CLightning();
    engine.List().AddThing(bolt);
    bolt->SetTexture(dir.File("bolt.dds").c_str());
    // The bolt runs straight down from 3 above to 3 below at distance 6, where half the picture is
    // 6 units high. It therefore crosses the middle row, which is read below.
    ASSERT_TRUE(bolt->SetEnds(D3DXVECTOR3(0, 3, 6), D3DXVECTOR3(0, -3, 6)));
    bolt->GeneratePath();
    Draw(bolt, 0xFF101010u);
    ASSERT_NE(bolt->CachedTexture(), nullptr);
    // Somewhere along the middle row the core is near white.
    const PixelImage image = harness->Capture();
    // Keeps the pixel with the most blue, the lowest byte. The whole row is searched, so the test
    // does not depend on where exactly the path crosses it.
    uint32_t brightest = 0;
    for (UINT x = 0; x < 64; ++x) {
        const uint32_t p = image.At(x, 32);
        if ((p & 0xFF) > (brightest & 0xFF)) brightest = p;
    }
    EXPECT_GE(brightest & 0xFF, 0xE0u);
    // The recipe's colour has a green of 0xB8, so reaching 0xC0 shows a core whiter than that
    // tint.
    EXPECT_GE((brightest >> 8) & 0xFF, 0xC0u);
    // The corner keeps the clear colour, so the glow does not spread over the whole picture.
    EXPECT_EQ(harness->CheckPixel("bolt-dark-corner", 1, 1, 0xFF101010u), "");
}
