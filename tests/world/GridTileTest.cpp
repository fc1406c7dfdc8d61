// The tile-grid overlay: colours, vertices, buffer splitting and drawing.
#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"
#include "tests/world/WorldTestKit.h"
#include "world/CGridTile.h"

// Checks the tile overlay from its pure helpers up to recorded draw calls. Tests that need a world
// build a WorldRig, hand a new CGridTile to its thing list, then call InitDeviceObjects, which
// makes the vertices and, if a device exists, the buffers. Tile flags go into the colours at that
// moment, so a later flag change needs RequestRefresh followed by Think.
TEST(GridTile, TileColours) {
    EXPECT_EQ(CGridTile::TileColour(world::kTileBlocked, 0, -1), 0x3CFF00FFu);  // blocked in a sub zone
    // The second and third arguments are equal here, as in the 5, 5 case: both give alpha 0x50 and
    // green 0x46. Unequal ones give 0x3C and no green. Blue is full unless the second is -1.
    EXPECT_EQ(CGridTile::TileColour(0, -1, -1), 0x50004600u);                  // free, in none: green 70
    EXPECT_EQ(CGridTile::TileColour(world::kTileBlocked, -1, -1), 0x50FF4600u);
    EXPECT_EQ(CGridTile::TileColour(0, 2, -1), 0x3C0000FFu);
    EXPECT_EQ(CGridTile::TileColour(0, 2, 5), 0x3C0000FFu);
    EXPECT_EQ(CGridTile::TileColour(0, 5, 5), 0x500046FFu);
}

TEST(GridTile, VerticesPerBufferIsAMultipleOfSix) {
    EXPECT_EQ(CGridTile::VerticesPerBuffer(1500), 1500);
    EXPECT_EQ(CGridTile::VerticesPerBuffer(1501), 1500);
    // The cap 63600 is 6 * 10600, so even the largest buffer ends on a whole tile.
    EXPECT_EQ(CGridTile::VerticesPerBuffer(0xFFFFC), 63600);
    EXPECT_EQ(CGridTile::VerticesPerBuffer(4), 6);
    EXPECT_EQ(CGridTile::VerticesPerBuffer(0), 6);
}

TEST(GridTile, OneBlockZoneIsNineQuadsInOneBuffer) {
    WorldRig rig;
    auto* grid = new CGridTile();
    rig.List().AddThing(grid);
    EXPECT_EQ(g_engine.gridTile, grid);
    EXPECT_EQ(grid->GetType(), kThingGridTile);
    EXPECT_STREQ(grid->GetName(), "TILEGRID");
    rig.Zone().GetTile(1, 2).flags = world::kTileBlocked;
    grid->InitDeviceObjects();
    ASSERT_EQ(grid->Vertices().size(), 54u);
    EXPECT_EQ(grid->Buffers().size(), 1u);
    // Six vertices a tile, row by row: column 1, row 2 starts at (1 + 6) * 6 = 42.
    const GridVertex* tile = &grid->Vertices()[(1 + 2 * 3) * 6];
    EXPECT_FLOAT_EQ(tile[1].z, 3 * 5.0f / 3.0f);
    EXPECT_FLOAT_EQ(tile[5].x, 2 * 5.0f / 3.0f);
    EXPECT_EQ(tile[0].diffuse, 0x50FF4600u);
    rig.Device().ClearLog();
    grid->Render();
    ASSERT_EQ(rig.Device().Draws().size(), 1u);
    EXPECT_EQ(rig.Device().Draws()[0].primitives, 18u);
    EXPECT_EQ(rig.Device().Draws()[0].fvf, kGridFvf);
    EXPECT_EQ(rig.Device().Draws()[0].RenderState(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(rig.Device().Draws()[0].RenderState(D3DRS_LIGHTING), 0u);
    // Starts at 9 so that the 0 must come from the device: blending is off again after Render.
    DWORD blend = 9;
    rig.Device().GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(blend, 0u);
    grid->SetKill();
    rig.List().RemoveKilled();
    EXPECT_EQ(g_engine.gridTile, nullptr);
}

TEST(GridTile, SplitsIntoBuffersOfTheDeviceLimitAndGrowsPastNine) {
    WorldRig rig;
    rig.Zone().InitEmpty(20, 10, 5.0f, 3.0f);  // 1800 tiles, 10800 vertices
    rig.Zone().NotifyTerrain();
    rig.Device().Caps().MaxPrimitiveCount = 1000;  // 996 vertices a buffer
    auto* grid = new CGridTile();
    rig.List().AddThing(grid);
    grid->InitDeviceObjects();
    EXPECT_EQ(grid->PerBuffer(), 996);
    // 10800 / 996 is 10.8, so ten full buffers and one with the last 840 vertices, or 280
    // triangles.
    EXPECT_EQ(grid->Buffers().size(), 11u);
    rig.Device().ClearLog();
    grid->Render();
    ASSERT_EQ(rig.Device().Draws().size(), 11u);
    EXPECT_EQ(rig.Device().Draws()[0].primitives, 332u);
    EXPECT_EQ(rig.Device().Draws()[10].primitives, (10800u - 10 * 996u) / 3);
    // A refresh rewrites tiles in place, across buffer boundaries.
    rig.Zone().GetTile(59, 9).flags = world::kTileBlocked;
    grid->RequestRefresh();
    grid->Think();
    EXPECT_EQ(grid->Vertices()[(59 + 9 * 60) * 6].diffuse, 0x50FF4600u);
    // Restoring must replace the buffers, not add eleven more.
    grid->RestoreDeviceObjects();
    EXPECT_EQ(grid->Buffers().size(), 11u);
}

TEST(GridTile, WithoutZoneNothingIsBuilt) {
    WorldRig rig;
    g_engine.zone = nullptr;
    auto* grid = new CGridTile();
    rig.List().AddThing(grid);
    LogCapture log;
    grid->InitDeviceObjects();
    EXPECT_TRUE(log.HasError("CGridTile failed, no map exists yet."));
    EXPECT_TRUE(grid->Buffers().empty());
    rig.Device().ClearLog();
    grid->Render();
    EXPECT_TRUE(rig.Device().Draws().empty());
}

// Built without a device there are no buffers; a refresh then only rebuilds
// the vertices, and the buffers follow on the next restore.
TEST(GridTile, RefreshWithoutADeviceOnlyRebuildsTheVertices) {
    WorldRig rig({1, 2, 207}, false);
    auto* grid = new CGridTile();
    rig.List().AddThing(grid);
    grid->InitDeviceObjects();
    ASSERT_EQ(grid->Vertices().size(), 54u);
    EXPECT_TRUE(grid->Buffers().empty());
    rig.Zone().GetTile(0, 0).flags = world::kTileBlocked;
    grid->RequestRefresh();
    grid->Think();
    EXPECT_EQ(grid->Vertices()[0].diffuse, 0x50FF4600u);
    auto* device = new RecordingDevice();
    g_engine.device = device;
    grid->RestoreDeviceObjects();
    EXPECT_EQ(grid->Buffers().size(), 1u);
    // The grid goes while its device is still alive, because it holds a vertex buffer made by that
    // device.
    grid->SetKill();
    rig.List().RemoveKilled();
    g_engine.device = nullptr;
    device->Release();
}
