// On the real device: an entity standing on the terrain, seen through the
// camera's projection and view.
#include <gtest/gtest.h>

#include "core/EngineGlobals.h"
#include "platform/PixelHarness.h"
#include "resources/CManager.h"
#include "tests/world/WorldTestZone.h"
#include "world/CCamera.h"
#include "world/CEnt.h"

namespace {

TEST(CEntPixels, EntityOnTheTerrainThroughTheCamera) {
    auto harness = PixelHarness::Create(64, 64);
    if (!harness) GTEST_SKIP() << "no GL context";
    WorldTestZone w;
    auto* manager = new CManager();
    g_engine.device = harness->Device();
    g_engine.resourceManager = manager;
    g_engine.engineRunning = true;
    g_engine.backBufferWidth = g_engine.backBufferHeight = 64;
    IDirect3DDevice8* d = harness->Device();
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_ZENABLE, 0);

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

}  // namespace
