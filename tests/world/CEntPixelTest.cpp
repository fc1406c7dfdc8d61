// On the real device: an entity standing on the terrain, seen through the
// camera's projection and view.
#include <gtest/gtest.h>

#include "core/EngineGlobals.h"
#include "platform/D3DXMathFunctions.h"
#include "platform/PixelHarness.h"
#include "resources/ResourceType.h"
#include "tests/support/TempFolder.h"
#include "tools/XFileWriter.h"
#include "resources/CManager.h"
#include "tests/world/CEntTestZone.h"
#include "world/CCamera.h"
#include "world/CEnt.h"

namespace {

// Points the engine at the harness's device (a 64 x 64 back buffer) and a
// new resource manager, with culling and depth testing off; the caller
// deletes the manager.
CManager* UseHarness(PixelHarness& harness) {
    auto* manager = new CManager();
    g_engine.device = harness.Device();
    g_engine.resourceManager = manager;
    g_engine.engineRunning = true;
    g_engine.backBufferWidth = g_engine.backBufferHeight = 64;
    IDirect3DDevice8* d = harness.Device();
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_ZENABLE, 0);
    return manager;
}

TEST(CEntPixels, EntityOnTheTerrainThroughTheCamera) {
    auto harness = PixelHarness::Create(64, 64);
    if (!harness) GTEST_SKIP() << "no GL context";
    EntTestZone w;
    CManager* manager = UseHarness(*harness);
    IDirect3DDevice8* d = harness->Device();

    auto* camera = new CCamera;
    w.scope.List().AddThing(camera);
    g_engine.camera = camera;
    camera->position = camera->targetPosition = {10, 1.28f, 0};
    camera->drawnHeading = camera->targetHeading = 0;  // looking along +z
    camera->SetProjection(3.14159265f / 4, 1.0f, 0.1f, 100.0f);
    camera->Think();

    auto* ent = new CEnt;
    w.scope.List().AddThing(ent);
    ent->SetSpriteEx("red block", 256, 256, 0xFFFF0000u);  // 0.64 units, standing on its base
    manager->EnsureLoaded(ent->GetResourceId());
    ent->unlit = true;
    ent->SetScale(4, 4, 4);
    ent->position = {10, 3, 10};
    ent->SetSpeed(0);
    for (int i = 0; i < 200; ++i) ent->Think();  // falls onto the flat terrain
    EXPECT_NEAR(ent->position.y, 0.0f, 0.01f);

    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    d->BeginScene();
    ent->PreRender();
    ent->Render();
    d->EndScene();
    // 2.56 units at depth 10 with a 45 degree view: about 20 pixels tall,
    // centred on the camera's height.
    EXPECT_EQ(harness->CheckPixels("entity-through-camera",
                                   {{32, 32, 0xFFFF0000u}, {32, 24, 0xFFFF0000u}, {32, 4, 0xFF000000u}, {4, 32, 0xFF000000u}}),
              "");
    w.scope.List().DeleteAll();
    delete manager;
    g_engine.resourceManager = nullptr;
}

// A flat mesh lying on the terrain under a camera looking straight down,
// lit by a light from above and then by one along the ground.
TEST(CEntPixels, LitMeshOnTheTerrainFromAbove) {
    auto harness = PixelHarness::Create(64, 64);
    if (!harness) GTEST_SKIP() << "no GL context";
    EntTestZone w;
    TempFolder dir;
    CManager* manager = UseHarness(*harness);
    IDirect3DDevice8* d = harness->Device();
    d->SetRenderState(D3DRS_LIGHTING, 1);
    d->SetRenderState(D3DRS_AMBIENT, 0);
    d->SetRenderState(D3DRS_NORMALIZENORMALS, 1);  // as the application sets it

    auto* camera = new CCamera;
    w.scope.List().AddThing(camera);
    camera->position = camera->targetPosition = {10, 10, 10};
    camera->tilt = camera->targetTilt = 3.14159265f / 2 - 0.001f;  // looking down
    camera->drawnHeading = camera->targetHeading = 0;
    camera->SetProjection(3.14159265f / 4, 1.0f, 0.1f, 100.0f);
    camera->Think();

    const std::string path = dir.Write("grid.x", FormatXFileText(MakeXGrid(2)));
    auto* ent = new CEnt;
    w.scope.List().AddThing(ent);
    ent->SetVisual(path.c_str(), kResourceXMesh);
    ent->InitDeviceObjects();
    ent->groundTilt = false;
    ent->SetScale(2, 2, 2);
    ent->position = {10, 1, 10};
    ent->SetSpeed(0);
    for (int i = 0; i < 100; ++i) ent->Think();
    EXPECT_NEAR(ent->position.y, 0.0f, 0.01f);

    auto draw = [&](D3DVECTOR direction) {
        D3DLIGHT8 light;
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {1, 1, 1, 1};
        light.Direction = direction;
        d->SetLight(0, &light);
        d->LightEnable(0, 1);
        d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF202020u, 1.0f, 0);
        d->BeginScene();
        ent->PreRender();
        ent->Render();
        d->EndScene();
    };
    // 4 units wide at 10 below a 45 degree view: about 31 pixels, centred.
    draw({0, -1, 0});
    EXPECT_EQ(harness->CheckPixels("lit-from-above", {{32, 32, 0xFFFFFFFFu}, {2, 2, 0xFF202020u}}, 4), "");
    draw({1, 0, 0});
    EXPECT_EQ(harness->CheckPixels("lit-along-ground", {{32, 32, 0xFF000000u}, {2, 2, 0xFF202020u}}, 4), "");
    w.scope.List().DeleteAll();
    delete manager;
    g_engine.resourceManager = nullptr;
}

}  // namespace
