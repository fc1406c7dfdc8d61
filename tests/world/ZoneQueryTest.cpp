// Zone queries: tile lookup, blocking, floor and roof heights, wall
// collision codes and sub-zone names.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/world/WorldTestKit.h"

namespace {

// A 2 x 2 zone (block 5, 3 tiles a side: tile size 5/3) with sub zones of
// the given height mode and roof type over tile (1, 1) (a wall) and (2, 1).
struct QueryZone {
    explicit QueryZone(uint32_t heightMode = 0, uint32_t roofType = 0, float ground = 0.0f) : rig({1, 2, 207}) {
        datakit::ZoneFileSpec spec = datakit::MakeZoneSpec(2, 2);
        for (float& h : spec.heights) h = ground;
        world::SubZone sub;
        std::strcpy(sub.name, "Inn");
        sub.heightMode = heightMode;
        sub.roofType = roofType;
        sub.height = 3.0f;
        spec.subZones.push_back(sub);
        datakit::SetWallTile(spec, 1, 1, 0);
        spec.tiles[2 + 1 * 6].subZone = 0;
        EXPECT_TRUE(rig.Load(spec));
    }
    CZone& zone() { return rig.Zone(); }
    WorldRig rig;
};

constexpr float kTs = 5.0f / 3.0f;

}  // namespace

TEST(ZoneQuery, WorldToTileTruncatesTowardZero) {
    CZone zone;
    zone.InitEmpty(1, 1, 5.0f, 3.0f);
    EXPECT_EQ(zone.WorldToTile(4.9f), 2);
    EXPECT_EQ(zone.WorldToTile(5.0f), 3);
    EXPECT_EQ(zone.WorldToTile(-0.5f), 0);
    EXPECT_EQ(zone.WorldToTile(-1.0f), 0);
    EXPECT_EQ(zone.WorldToTile(-2.0f), -1);
    EXPECT_TRUE(zone.IsValidTile(2, 2));
    EXPECT_FALSE(zone.IsValidTile(3, 0));
    EXPECT_FALSE(zone.IsValidTile(0, -1));
    const TileRect rect = zone.GetTileRect(0.5f, 1, 2);
    EXPECT_FLOAT_EQ(rect.x0, kTs - 0.5f);
    EXPECT_FLOAT_EQ(rect.z1, 3 * kTs + 0.5f);
}

TEST(ZoneQuery, OffTheGridIsFreeFlatAndRoofless) {
    QueryZone q;
    for (float x : {-3.0f, 10.5f, 1e30f, -1e30f}) {
        EXPECT_FALSE(q.zone().IsBlocked(x, 1.0f));
        EXPECT_FLOAT_EQ(q.zone().GetFloorHeight(x, 1.0f), 0.0f);
        EXPECT_FLOAT_EQ(q.zone().GetRoofHeight(x, 1.0f), 10000.0f);
    }
}

TEST(ZoneQuery, FloorAndRoofHeightsFollowHeightModeAndRoofType) {
    struct Case {
        uint32_t mode, roof;
        float wallFloor, wallRoof, innerRoof;
    };
    // Ground 2 everywhere; sub-zone height 3.
    const Case cases[] = {
        {0, 0, 3.0f, 10000.0f, 10000.0f}, {1, 0, 3.0f, 3.0f, 3.0f}, {2, 0, 5.0f, 5.0f, 5.0f},
        {7, 0, 2.0f, 10000.0f, 10000.0f}, {1, 1, 3.0f, 10000.0f, 10000.0f}, {2, 2, 5.0f, 10000.0f, 10000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " roof " << c.roof);
        QueryZone q(c.mode, c.roof, 2.0f);
        const float wallX = 1.5f * kTs, innerX = 2.5f * kTs, z = 1.5f * kTs;
        EXPECT_NEAR(q.zone().GetFloorHeight(wallX, z), c.wallFloor, 1e-4);
        EXPECT_NEAR(q.zone().GetRoofHeight(wallX, z), c.wallRoof, 1e-4);
        EXPECT_NEAR(q.zone().GetFloorHeight(innerX, z), 2.0f, 1e-4);  // not a wall: ground
        EXPECT_NEAR(q.zone().GetRoofHeight(innerX, z), c.innerRoof, 1e-4);
        EXPECT_NEAR(q.zone().GetRoofHeight(0.5f, 0.5f), 10000.0f, 1e-4);  // in no sub zone
    }
}

TEST(ZoneQuery, WallCollisionCodes) {
    WorldRig rig;
    CZone& zone = rig.Zone();
    zone.InitEmpty(2, 2, 5.0f, 3.0f);
    zone.GetTile(2, 2).flags = world::kTileBlocked;
    const float margin = 0.5f;
    // Inside a blocked tile: 7 whatever the neighbours.
    EXPECT_EQ(zone.CheckWallCollision(D3DXVECTOR3(2.5f * kTs, 0, 2.5f * kTs), margin), kWallInside);
    // 0.1 right of the low-x side of tile (3, 2), whose left neighbour is blocked.
    EXPECT_EQ(zone.CheckWallCollision(D3DXVECTOR3(3 * kTs + 0.1f, 0, 2.5f * kTs), margin), kWallHighX);
    EXPECT_EQ(zone.CheckWallCollision(D3DXVECTOR3(2 * kTs - 0.1f, 0, 2.5f * kTs), margin), kWallLowX);
    EXPECT_EQ(zone.CheckWallCollision(D3DXVECTOR3(2.5f * kTs, 0, 3 * kTs + 0.2f), margin), kWallHighZ);
    EXPECT_EQ(zone.CheckWallCollision(D3DXVECTOR3(2.5f * kTs, 0, 2 * kTs - 0.2f), margin), kWallLowZ);
    EXPECT_EQ(zone.CheckWallCollision(D3DXVECTOR3(0.5f, 0, 0.5f), margin), kWallNone);
    // Two blocked neighbours at the same distance: the first in the order wins
    // (the one below, (col, row-1), before the one to the right).
    zone.GetTile(2, 2).flags = 0;
    zone.GetTile(1, 0).flags = world::kTileBlocked;  // below (1, 1)
    zone.GetTile(2, 1).flags = world::kTileBlocked;  // right of (1, 1)
    const D3DXVECTOR3 corner(2 * kTs - 0.2f, 0, 1 * kTs + 0.2f);
    EXPECT_EQ(zone.CheckWallCollision(corner, margin), kWallHighZ);
    // Tiles off the grid never block, even at the zone's corner.
    EXPECT_EQ(zone.CheckWallCollision(D3DXVECTOR3(-0.1f, 0, -0.1f), margin), kWallNone);
    EXPECT_EQ(zone.CheckWallCollision(D3DXVECTOR3(1e9f, 0, -1e9f), margin), kWallNone);
}

TEST(ZoneQuery, NearestTileEdgeOnlyInsideTheRectangle) {
    TileRect rect{0, 0, 2, 2};
    float best = 99999.0f;
    int code = 0;
    CZone::NearestTileEdge(rect, 2.0f, 1.0f, &best, &code);  // x1 is outside
    EXPECT_EQ(code, 0);
    CZone::NearestTileEdge(rect, 1.0f, 1.0f, &best, &code);  // all four at 1: z0 first
    EXPECT_EQ(code, kWallLowZ);
    EXPECT_FLOAT_EQ(best, 1.0f);
}

TEST(ZoneQuery, SubZoneNamesIgnoreCase) {
    QueryZone q;
    EXPECT_EQ(q.zone().SubManager()->FindByName("iNN"), 0);
    EXPECT_EQ(q.zone().SubManager()->FindByName("Tavern"), -1);
    EXPECT_EQ(q.zone().SubManager()->FindByName(nullptr), -1);
    EXPECT_EQ(q.zone().SubManager()->Get(1), nullptr);
    EXPECT_EQ(q.rig.Buildings().GetBuilding(1), nullptr);
    EXPECT_EQ(q.rig.Buildings().GetBuilding(-1), nullptr);
    EXPECT_NE(q.rig.Buildings().GetBuilding(0), nullptr);
}
