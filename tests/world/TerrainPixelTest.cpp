// The terrain on the real device: each block shows its base texture with
// its overlay blended over it by the overlay's alpha.
#include <gtest/gtest.h>

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "platform/D3DXMathFunctions.h"
#include "platform/PixelHarness.h"
#include "resources/CManager.h"
#include "resources/CResourceTex.h"
#include "resources/ResourceType.h"
#include "tests/support/EngineScope.h"
#include "tools/ZoneFileWriter.h"
#include "world/CTerrain.h"
#include "world/CZone.h"

// Renders a two-block zone with solid-colour textures and reads back one pixel from the middle of
// each block. The resource manager and its textures are set up first, then the terrain, then the
// zone whose load gives the terrain its blocks. An orthographic camera looks straight down, so
// world positions map directly to pixels.
TEST(TerrainPixels, BaseTexturesWithTheirOverlays) {
    std::unique_ptr<PixelHarness> harness = PixelHarness::Create(64, 64);
    if (!harness) GTEST_SKIP() << "no GL context";
    EngineScope scope(EngineScope::kFreshSceneList);
    IDirect3DDevice8* d = harness->Device();
    g_engine.device = d;
    g_engine.engineRunning = true;
    auto* manager = new CManager();
    scope.List().AddThing(manager);
    g_engine.resourceManager = manager;
    // Alpha decides what shows: 207 is fully clear and lets the base through, while 8 is opaque
    // and hides it.
    const std::pair<int, uint32_t> textures[] = {
        {1, 0xFFFF0000u}, {5, 0xFF00FF00u}, {207, 0x00000000u}, {8, 0xFF0000FFu}};
    for (const auto& [id, colour] : textures) {
        manager->AddResourceWithId(id, kResourceTexture, "rt\\pixels");
        static_cast<CResourceTex*>(manager->Get(id))->SetRenderTarget(8, 8, colour);
    }
    auto* terrain = new CTerrain();
    scope.List().AddThing(terrain);
    g_engine.terrain = terrain;
    CZone zone;
    g_engine.zone = &zone;
    datakit::ZoneFileSpec spec = datakit::MakeZoneSpec(2, 1);
    spec.blocks[1].baseTexture = 5;
    spec.blocks[1].overlayTexture = 8;
    const std::vector<uint8_t> bytes = datakit::ZoneFileBytes(spec);
    ASSERT_TRUE(zone.LoadFromBytes(bytes.data(), bytes.size(), "pixels.zon"));

    D3DXMATRIX view, projection;
    // The view runs along -y, so up has to be another axis; z is used, which puts +x on the right
    // of the picture.
    const D3DXVECTOR3 eye(5, 10, 2.5f), at(5, 0, 2.5f), up(0, 0, 1);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // The 10 by 5 view covers both blocks exactly. Pixel x 16 of 64 is world x 2.5 and pixel 48 is
    // 7.5, the two block centres.
    D3DXMatrixOrthoLH(&projection, 10, 5, 0.1f, 100);
    d->SetTransform(D3DTS_VIEW, &view);
    d->SetTransform(D3DTS_PROJECTION, &projection);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_LIGHTING, 0);
    d->SetRenderState(D3DRS_ZENABLE, 0);
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    d->BeginScene();
    terrain->Render();
    d->EndScene();
    // Left block: red under a clear overlay; right block: green under opaque blue.
    EXPECT_EQ(harness->CheckPixels("terrain", {{16, 32, 0xFFFF0000u}, {48, 32, 0xFF0000FFu}}, 8), "");
    // The terrain is deleted while the zone is still published. The pointer is then cleared
    // because the zone is a local that dies with this test.
    scope.List().DeleteAll();
    g_engine.zone = nullptr;
}
