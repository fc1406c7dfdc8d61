// A few pictures on the real device: an MD2 frame with its skin, a sprite,
// and a tinted mesh blended over the background.
#include <gtest/gtest.h>

#include <cmath>

#include "core/EngineGlobals.h"
#include "core/PathServices.h"
#include "platform/D3DXMathFunctions.h"
#include "platform/PixelHarness.h"
#include "resources/CManager.h"
#include "resources/CResourceTex.h"
#include "resources/CVisualMulti.h"
#include "resources/ResourceType.h"
#include "tests/support/TempFolder.h"
#include "tools/Md2Writer.h"
#include "tools/XFileWriter.h"

namespace {

// Publishes a real device and a new manager in the engine record for each test. SetUp leaves a
// scene open, so a test has to call Finish before it checks pixels.
class ResourcePixels : public ::testing::Test {
protected:
    void SetUp() override {
        harness = PixelHarness::Create(64, 64);
        // GoogleTest still runs TearDown after a skip. At that point nothing has been saved, so
        // TearDown returns early when there is no harness instead of restoring an unfilled record.
        if (!harness) GTEST_SKIP() << "no GL context";
        saved = g_engine;
        manager = new CManager();
        g_engine.device = harness->Device();
        g_engine.resourceManager = manager;
        g_engine.engineRunning = true;
        IDirect3DDevice8* d = harness->Device();
        D3DXMATRIX identity, ortho;
        D3DXMatrixIdentity(&identity);
        // The view is 2 units wide and 64 pixels across, so one unit is 32 pixels and the origin
        // falls at pixel 32,32, with y running upwards.
        D3DXMatrixOrthoLH(&ortho, 2, 2, -10, 10);
        d->SetTransform(D3DTS_VIEW, &identity);
        d->SetTransform(D3DTS_PROJECTION, &ortho);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetRenderState(D3DRS_LIGHTING, 0);
        d->SetRenderState(D3DRS_ZENABLE, 0);
        d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        d->BeginScene();
    }
    void TearDown() override {
        if (!harness) return;
        // The manager goes while the device is still alive and published, since its textures
        // belong to that device. The harness, being a member, is destroyed later.
        delete manager;
        g_engine = saved;
    }
    // A texture resource of that name made a render target of one colour.
    int ColourTexture(const std::string& name, uint32_t colour) {
        // The resource is only registered and set up here. It has no texture until it is loaded,
        // by the test or by a visual that uses it.
        const int id = manager->LoadResource(kResourceTexture, name.c_str());
        static_cast<CResourceTex*>(manager->Get(id))->SetRenderTarget(8, 8, colour);
        return id;
    }
    void Finish() { harness->Device()->EndScene(); }

    std::unique_ptr<PixelHarness> harness;
    CManager* manager = nullptr;
    EngineGlobals saved;
    TempFolder dir;
};

}  // namespace

TEST_F(ResourcePixels, Md2FrameWithItsSkin) {
    const auto bytes = EncodeMd2(MakeMd2Quad({"a1", "a2", "z1"}));
    const std::string path = dir.Write("q.md2", std::string(bytes.begin(), bytes.end()));
    CVisualMulti v;
    v.SetVisual(path.c_str(), kResourceMD2);
    v.scale = {0.08f, 0.08f, 0.08f};
    v.UpdateWorldMatrix();
    const int skin = ColourTexture("skin\\green", 0xFF00FF00u);
    v.SetAnimTexture("skin\\green");
    manager->EnsureLoaded(skin);
    v.InitDeviceObjects();
    v.Render();
    Finish();
    // The quad covers x 0..0.8 (+0..0.08 by frame), y 0..0.8 of the -1..1 view.
    EXPECT_EQ(harness->CheckPixels("md2", {{44, 20, 0xFF00FF00u}, {10, 50, 0xFF000000u}, {20, 20, 0xFF000000u}}), "");
}

TEST_F(ResourcePixels, SpriteStandsOnItsBase) {
    CVisualMulti v;
    v.SetSpriteEx("label", 256, 256, 0xFFFF0000u);  // 0.64 units square
    manager->EnsureLoaded(v.GetResourceId());
    // The quad rises from its base, so lowering it by half its height centres it. It then covers
    // about pixels 22 to 42 both ways, leaving 32,8 and 4,32 outside.
    v.position = {0, -0.32f, 0};
    v.UpdateWorldMatrix();
    v.Render();
    Finish();
    EXPECT_EQ(harness->CheckPixels("sprite", {{32, 32, 0xFFFF0000u}, {32, 8, 0xFF000000u}, {4, 32, 0xFF000000u}}), "");
}

TEST_F(ResourcePixels, TintedMeshBlendsHalfway) {
    const std::string path = dir.Write("grid.x", FormatXFileText(MakeXGrid(2, "skin.bmp")));
    dir.Write("skin.dds", "stand-in");
    ColourTexture(std::string(GetPathDir(path.c_str())) + "\\skin.dds", 0xFFFFFFFFu);
    CVisualMulti v;
    v.SetVisual(path.c_str(), kResourceXMesh);
    v.InitDeviceObjects();
    v.tilt = -3.14159265f / 2;  // the x-z grid faces the viewer
    v.scale = {0.5f, 0.5f, 0.5f};
    v.UpdateWorldMatrix();
    v.SetColor(static_cast<int>(0x80FF0000u));
    v.Render();
    Finish();
    // Alpha 0x80 is 128/255, so full red over black gives about 128, or 0x80. The tolerance of 3
    // allows for rounding. At half scale the grid covers about pixels 16 to 48, so 4,4 stays
    // black.
    EXPECT_EQ(harness->CheckPixels("tinted-mesh", {{32, 32, 0xFF800000u}, {4, 4, 0xFF000000u}}, 3), "");
}
