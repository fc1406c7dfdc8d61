// Generated buildings: wall sides and their hiding, roof types, heights,
// texture coordinates, drawing and the manager.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/LogCapture.h"
#include "tests/world/WorldTestKit.h"
#include "world/CBuilding.h"

namespace {

// The edge of one tile in world units, about 1.667. Corners are written as multiples of it, so the
// far edge of row 2 is 3 * kTs = 5.
constexpr float kTs = 5.0f / 3.0f;

// A sub zone whose settings give round expectations: on flat ground at 0 its walls rise from 0 to
// 3, the wall texture scales are 1 and 2, and a roof's u is half its world x. The texture ids stay
// at the SubZone defaults, which the missing texture test relies on.
world::SubZone House(uint32_t roof, uint32_t mode = 1, float height = 3.0f) {
    world::SubZone sub;
    std::strcpy(sub.name, "house");
    sub.roofType = roof;
    sub.heightMode = mode;
    sub.height = height;
    sub.wallMapping = 1;
    sub.wallU = 1.0f;
    sub.wallV = 2.0f;
    sub.roofU = sub.roofV = 0.5f;
    return sub;
}

// Looks the building up by its index in the manager, which follows the order of the sub zones in
// the spec. The list owns the building, so the reference must not be used once RemoveKilled has
// deleted it.
CBuilding& Only(WorldRig& rig, int index = 0) {
    CBuilding* b = rig.Buildings().GetBuilding(index);
    EXPECT_NE(b, nullptr);
    return *b;
}

}  // namespace

TEST(Building, OneWallTileWithRoofOverWallsOnly) {
    WorldRig rig;
    datakit::ZoneFileSpec spec = datakit::MakeZoneSpec(2, 2);
    spec.subZones.push_back(House(world::kRoofWallsOnly));
    datakit::SetWallTile(spec, 0, 2, 0);
    // A zone of size 2 has rows of 6 tiles, so index 1 + 2 * 6 = 13 is column 1, row 2, right
    // beside the wall tile.
    spec.tiles[1 + 2 * 6].subZone = 0;  // a plain tile of the sub zone: no roof with type 1
    ASSERT_TRUE(rig.Load(spec));
    CBuilding& b = Only(rig);
    ASSERT_EQ(b.WallTiles().size(), 1u);
    EXPECT_EQ(b.RoofTiles().size(), 1u);
    // One wall tile has 4 sides, each of two separate triangles with 6 vertices: 4 * 6 = 24.
    EXPECT_EQ(b.WallVertices().size(), 24u);
    for (int side = 0; side < 4; ++side) EXPECT_EQ(b.WallTiles()[0].visible[side], 1);  // column 0 keeps side 1
    // The zone's tile record points back into the building's lists; 0 is the first entry of each.
    EXPECT_EQ(rig.Zone().GetExtraTile(0, 2).wallIndex, 0);
    EXPECT_EQ(rig.Zone().GetExtraTile(0, 2).roofIndex, 0);
    EXPECT_EQ(b.GetSortLevel(), 3);
    EXPECT_STREQ(b.GetName(), "Zone");
    // Side 0 runs along z = 3 ts from x = 0 to ts: B0, T0, T1, B0, T1, B1.
    const BuildingVertex* s0 = &b.WallVertices()[0];
    EXPECT_FLOAT_EQ(s0[0].z, 3 * kTs);
    EXPECT_FLOAT_EQ(s0[0].x, 0);
    EXPECT_FLOAT_EQ(s0[0].y, 0);
    EXPECT_FLOAT_EQ(s0[1].y, 3.0f);
    EXPECT_FLOAT_EQ(s0[2].x, kTs);
    EXPECT_FLOAT_EQ(s0[5].x, kTs);
    EXPECT_FLOAT_EQ(s0[5].y, 0);
    // Wall normals are not of unit length: side 0 has both a z and an upward y part of 1.
    EXPECT_FLOAT_EQ(s0[0].nz, 1.0f);
    EXPECT_FLOAT_EQ(s0[0].ny, 1.0f);
    EXPECT_EQ(s0[0].diffuse, kBuildingDiffuse);
    // Whole mapping with scales 1 and 2.
    EXPECT_FLOAT_EQ(s0[1].v, 2.0f);
    EXPECT_FLOAT_EQ(s0[2].u, 1.0f);
    EXPECT_FLOAT_EQ(s0[5].u, 1.0f);
    EXPECT_FLOAT_EQ(s0[5].v, 0.0f);
    // Side 1 (x = c ts) has normal (1, 1, 0).
    EXPECT_FLOAT_EQ(b.WallVertices()[6].nx, 1.0f);
    // Roof quad at height 3 with u = 0.5 x.
    const BuildingVertex* roof = &b.RoofVertices()[0];
    EXPECT_FLOAT_EQ(roof[1].z, 3 * kTs);
    EXPECT_FLOAT_EQ(roof[5].x, kTs);
    EXPECT_FLOAT_EQ(roof[2].y, 3.0f);
    // The roof texture is laid out by world position, not per tile: x = 1.667 times roofU 0.5
    // gives u of about 0.833.
    EXPECT_FLOAT_EQ(roof[2].u, 0.5f * kTs);
}

TEST(Building, NeighbourWallsOfTheSameSubZoneHideFacingSides) {
    WorldRig rig;
    datakit::ZoneFileSpec spec = datakit::MakeZoneSpec(2, 2);
    spec.subZones.push_back(House(world::kRoofAll));
    spec.subZones.push_back(House(world::kRoofAll));
    // Side 0 faces +z, side 1 faces -x, side 2 faces +x and side 3 faces -z. A side is hidden only
    // when the tile it faces is a wall of the same sub zone.
    datakit::SetWallTile(spec, 2, 2, 0);
    datakit::SetWallTile(spec, 3, 2, 0);  // right of the first: sides 2 and 1 hidden
    datakit::SetWallTile(spec, 2, 3, 1);  // above, other sub zone: nothing hidden
    ASSERT_TRUE(rig.Load(spec));
    CBuilding& first = Only(rig, 0);
    ASSERT_EQ(first.WallTiles().size(), 2u);
    const CBuilding::WallTile& left = first.WallTiles()[0];
    const CBuilding::WallTile& right = first.WallTiles()[1];
    EXPECT_EQ(left.column, 2);
    EXPECT_EQ(left.visible[2], 0);
    EXPECT_EQ(left.visible[0], 1);
    EXPECT_EQ(right.visible[1], 0);
    EXPECT_EQ(right.visible[2], 1);
    CBuilding& second = Only(rig, 1);
    // This side touches the first building's tile from the other sub zone, so it stays visible
    // although a wall stands right against it.
    EXPECT_EQ(second.WallTiles()[0].visible[3], 1);
    // Drawing skips the hidden sides but keeps their vertices.
    rig.Device().ClearLog();
    first.Render();
    ASSERT_EQ(rig.Device().Draws().size(), 6u + 2u);  // 6 wall sides and 2 roof quads
    // A side's first vertex is (4 * tile + side) * 6, hidden or not. Left side 3 therefore starts
    // at 18 and right side 0 at 24; leaving hidden sides out of the buffer would shift these
    // offsets.
    EXPECT_EQ(rig.Device().Draws()[2].start, 3u * 6u);  // left tile, side 3 (side 2 skipped)
    EXPECT_EQ(rig.Device().Draws()[3].start, 4u * 6u);  // right tile, side 0
    EXPECT_EQ(rig.Device().Draws()[0].RenderState(D3DRS_ALPHATESTENABLE), 1u);
    EXPECT_EQ(rig.Device().Draws()[0].RenderState(D3DRS_ALPHAREF), 128u);
    // Nine fields of 4 bytes: position, normal, diffuse colour and one pair of texture
    // coordinates. The vertex format checked next has to describe the same layout.
    EXPECT_EQ(rig.Device().Draws()[0].stride, 36u);
    EXPECT_EQ(rig.Device().Draws()[0].fvf, kBuildingFvf);
    // Starts at a value neither state should hold, so the first check passes only if the device
    // really reports 0. Render has to leave both states off for whatever is drawn next.
    DWORD value = 9;
    rig.Device().GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, 0u);
    rig.Device().GetRenderState(D3DRS_ALPHATESTENABLE, &value);
    EXPECT_EQ(value, 0u);
}

TEST(Building, RoofTypesDecideTheRoofAndTheBuilding) {
    struct Case {
        uint32_t roof;
        size_t walls, roofs;
    };
    // One wall tile and one plain tile of the same sub zone tell the types apart: kRoofAll covers
    // both, kRoofWallsOnly just the wall. With kNoBuilding the building object still exists, but
    // holds no tiles.
    const Case cases[] = {{world::kRoofAll, 1, 2}, {world::kRoofWallsOnly, 1, 1}, {world::kRoofNone, 1, 0},
                          {world::kNoBuilding, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roof);
        WorldRig rig;
        datakit::ZoneFileSpec spec = datakit::MakeZoneSpec(1, 1);
        spec.subZones.push_back(House(c.roof));
        datakit::SetWallTile(spec, 0, 0, 0);
        spec.tiles[1].subZone = 0;
        ASSERT_TRUE(rig.Load(spec));
        CBuilding& b = Only(rig);
        EXPECT_EQ(b.WallTiles().size(), c.walls);
        EXPECT_EQ(b.RoofTiles().size(), c.roofs);
        rig.Device().ClearLog();
        b.Render();
        // The single wall tile has no wall beside it, so its four sides are all drawn, plus one
        // call per roof quad: 6, 5, 4 and 0 for the four cases.
        EXPECT_EQ(rig.Device().Draws().size(), c.walls * 4 + c.roofs);
    }
}

TEST(Building, RoofWithoutWallsDrawsNothing) {
    WorldRig rig;
    datakit::ZoneFileSpec spec = datakit::MakeZoneSpec(1, 1);
    spec.subZones.push_back(House(world::kRoofAll));
    // Index 4 is the middle of the 3 x 3 grid. The tile belongs to the sub zone but carries no
    // wall, so the roof quad is built and it is Render that leaves it out.
    spec.tiles[4].subZone = 0;
    ASSERT_TRUE(rig.Load(spec));
    CBuilding& b = Only(rig);
    EXPECT_EQ(b.RoofTiles().size(), 1u);
    rig.Device().ClearLog();
    b.Render();
    EXPECT_TRUE(rig.Device().Draws().empty());
}

TEST(Building, AddedHeightFollowsTheTerrainAndWorldMapping) {
    WorldRig rig;
    datakit::ZoneFileSpec spec = datakit::MakeZoneSpec(1, 1);
    // Raises the whole terrain before loading, so the ground is level at 2 and the added height of
    // 3 puts the wall tops and the roof at 5.
    for (float& h : spec.heights) h = 2.0f;
    world::SubZone sub = House(world::kRoofAll, world::kHeightAdded, 3.0f);
    sub.wallMapping = 0;
    sub.wallU = 0.5f;
    sub.wallV = 0.25f;
    spec.subZones.push_back(sub);
    datakit::SetWallTile(spec, 1, 1, 0);
    ASSERT_TRUE(rig.Load(spec));
    CBuilding& b = Only(rig);
    const BuildingVertex* s0 = &b.WallVertices()[0];  // side 0 along x
    EXPECT_NEAR(s0[0].y, 2.0f, 1e-4);
    EXPECT_NEAR(s0[1].y, 5.0f, 1e-4);
    // With mapping 0 the coordinates are the negated world position times the scale: u = -(0.5 *
    // 1.667) at the tile's left edge, and v = -(0.25 * 5) = -1.25 at the wall top.
    EXPECT_NEAR(s0[0].u, -(0.5f * kTs), 1e-4);
    EXPECT_NEAR(s0[1].v, -(0.25f * 5.0f), 1e-4);
    const BuildingVertex* s1 = &b.WallVertices()[6];  // side 1 along z
    // Side 1 runs along z, so u comes from z here: the tile's far edge is at 2 * kTs, giving about
    // -1.667.
    EXPECT_NEAR(s1[5].u, -(0.5f * 2 * kTs), 1e-4);
    EXPECT_NEAR(b.RoofVertices()[0].y, 5.0f, 1e-4);
}

TEST(Building, MissingTexturesFallBackToIdOne) {
    // Only the listed texture ids are available, so id 1 can be found for the walls and id 2 is
    // missing for the roof.
    WorldRig rig({1, 207});
    datakit::ZoneFileSpec spec = datakit::MakeZoneSpec(1, 1);
    spec.subZones.push_back(House(world::kRoofWallsOnly));
    datakit::SetWallTile(spec, 0, 0, 0);
    // The capture has to exist before Load, because the error is logged while the zone's buildings
    // are made.
    LogCapture log;
    ASSERT_TRUE(rig.Load(spec));  // walls use 1, the roof 2 (missing)
    EXPECT_TRUE(log.HasError("Building roof tile referenced a texture with 2, it has not been loaded!"));
    CBuilding& b = Only(rig);
    EXPECT_NE(b.RoofTiles()[0].texture, nullptr);
    EXPECT_EQ(b.RoofTiles()[0].texture, b.WallTiles()[0].textures[0]);
}

TEST(Building, ClearKillsBuildingsAndReleasesTheirBuffers) {
    WorldRig rig;
    datakit::ZoneFileSpec spec = datakit::MakeZoneSpec(1, 1);
    spec.subZones.push_back(House(world::kRoofAll));
    datakit::SetWallTile(spec, 0, 0, 0);
    ASSERT_TRUE(rig.Load(spec));
    CBuilding& b = Only(rig);
    ASSERT_NE(b.WallBuffer(), nullptr);
    ASSERT_NE(b.RoofBuffer(), nullptr);
    // Emptying the zone kills the building and drops its buffers at once, but the object stays in
    // the list until RemoveKilled, so it can still be read here.
    rig.Zone().MakeEmptyAndNotify();
    EXPECT_EQ(rig.Buildings().Count(), 0);
    EXPECT_TRUE(b.IsKilled());
    EXPECT_EQ(b.WallBuffer(), nullptr);
    rig.List().RemoveKilled();
    // A device reset remakes the buffers of a live building from its arrays.
    ASSERT_TRUE(rig.Load(spec));
    CBuilding& again = Only(rig);
    again.InvalidateDeviceObjects();
    EXPECT_EQ(again.WallBuffer(), nullptr);
    again.RestoreDeviceObjects();
    EXPECT_NE(again.WallBuffer(), nullptr);
}

TEST(Building, BuildsAllBuildingsOfAGeneratedZone) {
    WorldRig rig;
    ASSERT_TRUE(rig.Load(datakit::MakeGeneratedZone(16, 16, 16)));
    ASSERT_EQ(rig.Buildings().Count(), 16);
    for (int i = 0; i < 16; ++i) {
        CBuilding& b = Only(rig, i);
        EXPECT_EQ(b.SubZoneIndex(), i);
        EXPECT_EQ(b.WallTiles().size(), 8u);
        // The one-pass build matches a building's own pass over the tiles.
        const std::vector<BuildingVertex> walls = b.WallVertices();
        // Build refills the arrays from the zone and must not append to them, so a second pass
        // gives the same size and the same bytes. The copy taken before it keeps the first result
        // for comparison.
        b.Build();
        ASSERT_EQ(b.WallVertices().size(), walls.size());
        EXPECT_EQ(0, std::memcmp(walls.data(), b.WallVertices().data(), walls.size() * sizeof(BuildingVertex)));
    }
}

TEST(Building, DestroyingABuildingReleasesItsVertexBuffers) {
    WorldRig rig;
    datakit::ZoneFileSpec spec = datakit::MakeZoneSpec(1, 1);
    spec.subZones.push_back(House(world::kRoofAll));
    datakit::SetWallTile(spec, 0, 0, 0);
    ASSERT_TRUE(rig.Load(spec));
    const int live = rig.Device().LiveDefaultPoolObjects();
    CBuilding& b = Only(rig);
    ASSERT_NE(b.WallBuffer(), nullptr);
    b.SetKill();
    rig.List().RemoveKilled();
    // The difference of 2 is the wall buffer and the roof buffer, given back when RemoveKilled
    // destroys the building.
    EXPECT_EQ(rig.Device().LiveDefaultPoolObjects(), live - 2);
    EXPECT_EQ(rig.Buildings().GetBuilding(0), nullptr);  // the manager holds ids, not pointers
}

TEST(Building, AKilledBuildingOfAnOldZoneMakesNothingOnADeviceReset) {
    WorldRig rig;
    datakit::ZoneFileSpec spec = datakit::MakeZoneSpec(2, 2);
    spec.subZones.push_back(House(world::kRoofAll));
    datakit::SetWallTile(spec, 5, 5, 0);
    ASSERT_TRUE(rig.Load(spec));
    CBuilding& b = Only(rig);
    rig.Zone().MakeEmptyAndNotify();  // 3 x 3 tiles: (5, 5) is gone
    ASSERT_TRUE(b.IsKilled());
    // RemoveKilled has not run, so the dead building is still in the list and gets this call.
    // Rebuilding from its old tile would read outside the smaller grid.
    rig.List().RestoreDeviceObjects();
    EXPECT_EQ(b.WallBuffer(), nullptr);
    EXPECT_EQ(b.RoofBuffer(), nullptr);
    // The terrain never reads a zone without its grid.
    rig.Zone().Free();
    // Free leaves the zone without a grid, so Init has to end with no vertices and the ground
    // height falls back to 0.
    rig.Terrain().Init(&rig.Zone());
    EXPECT_TRUE(rig.Terrain().Vertices().empty());
    EXPECT_FLOAT_EQ(rig.Terrain().GetGroundHeight(1, 1), 0.0f);
    rig.Zone().MakeEmptyAndNotify();
}
