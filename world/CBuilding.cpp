// Generating a building's walls and roof from its sub zone's tiles.
#include "world/CBuilding.h"

#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "world/CTerrain.h"
#include "world/CZone.h"

namespace {

// Falls back to height 0 when there is no terrain, so a building can still be generated without
// one.
float Ground(float x, float z) { return g_engine.terrain != nullptr ? g_engine.terrain->GetGroundHeight(x, z) : 0.0f; }

// Per side: the edge's two ends as tile-corner offsets, the normal, and the
// neighbour whose wall hides it.
struct SideShape {
    // Offsets count in tiles: side 0 of tile (2, 3) runs from corner (2, 4) to corner (3, 4), each
    // multiplied by the tile size.
    int x0, z0, x1, z1;
    float nx, ny, nz;
    int dc, dr;
};
// The position in this table is the side number that also indexes a wall tile's visible flags and
// textures and the zone's wallTextures. BuildSide relies on sides 0 and 3 running along x and
// sides 1 and 2 along z.
constexpr SideShape kSideShapes[CBuilding::kSides] = {
    {0, 1, 1, 1, 0, 1, 1, 0, 1},
    {0, 0, 0, 1, 1, 1, 0, -1, 0},
    {1, 0, 1, 1, -1, 1, 0, 1, 0},
    {0, 0, 1, 0, 0, 1, -1, 0, -1},
};

}  // namespace

CBuilding::CBuilding() {
    SetName("Zone");
    m_map = g_engine.zone;
    if (m_map == nullptr) LogErrorMessage("CBuilding can't set p_map var!");
}

CBuilding::~CBuilding() { ReleaseDeviceObjects(); }

// Scans the whole zone for one building. Without a map the empty list still goes on, so
// BuildFromTiles drops any earlier geometry.
void CBuilding::Build() {
    std::vector<int> tiles;
    if (m_map != nullptr) {
        const std::vector<world::ZoneTile>& all = m_map->Tiles();
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i].subZone == m_subZone) tiles.push_back(static_cast<int>(i));
        }
    }
    BuildFromTiles(tiles);
}

// Counts first, sizes the arrays once, then fills them. The indexes must be valid in the map's
// tile array, since they are used unchecked. No vertex buffers are made here; InitDeviceObjects
// has to follow.
void CBuilding::BuildFromTiles(const std::vector<int>& tiles) {
    // The old buffers hold the old vertices, and InitDeviceObjects makes new ones only when both
    // pointers are null.
    ReleaseDeviceObjects();
    m_wallTiles.clear();
    m_roofTiles.clear();
    m_wallVertices.clear();
    m_roofVertices.clear();
    const world::SubZone* params = m_map != nullptr && m_map->SubManager() ? m_map->SubManager()->Get(m_subZone) : nullptr;
    if (params == nullptr || params->roofType == world::kNoBuilding) return;
    m_params = *params;
    const uint32_t roof = m_params.roofType;
    const int columns = m_map->Columns();
    size_t walls = 0, roofs = 0;
    for (int index : tiles) {
        const bool wall = (m_map->Tiles()[static_cast<size_t>(index)].flags & world::kTileWall) != 0;
        if (wall) ++walls;
        // A wall tile gets a roof unless the type is kRoofNone, an inner tile only with kRoofAll.
        // A 3 x 3 building with 8 wall tiles gets 9 roof tiles with kRoofAll and 0 with kRoofNone.
        if ((wall && roof != world::kRoofNone) || (!wall && roof == world::kRoofAll)) ++roofs;
    }
    m_wallTiles.resize(walls);
    m_roofTiles.resize(roofs);
    // Hidden sides keep their 6 vertices too, so a side's place follows from its indexes alone. 8
    // wall tiles take 8 * 4 * 6 = 192 vertices.
    m_wallVertices.resize(walls * kSides * 6);
    m_roofVertices.resize(roofs * 6);
    size_t w = 0, r = 0;
    for (int index : tiles) {
        // With 12 columns, index 29 is column 5, row 2.
        const int col = index % columns, row = index / columns;
        const bool wall = (m_map->Tiles()[static_cast<size_t>(index)].flags & world::kTileWall) != 0;
        if (wall) BuildWallTile(w++, col, row);
        // Has to match the test in the counting pass, or r would run past the sized array.
        if ((wall && roof != world::kRoofNone) || (!wall && roof == world::kRoofAll)) {
            m_roofTiles[r].column = col;
            m_roofTiles[r++].row = row;
        }
    }
    for (size_t i = 0; i < m_roofTiles.size(); ++i) BuildRoof(i);
}

// A place outside the zone or a wall of another sub zone does not count, so sides at the zone's
// border and between two adjoining buildings stay visible.
bool CBuilding::IsSameWall(int col, int row) const {
    if (!m_map->IsValidTile(col, row)) return false;
    const world::ZoneTile& tile = m_map->GetTile(col, row);
    return (tile.flags & world::kTileWall) != 0 && tile.subZone == m_subZone;
}

// With ground 2 and height 3 the top is at 5 in the added mode; otherwise it is at 3 whatever the
// ground.
float CBuilding::TopHeight(float ground) const {
    return m_params.heightMode == world::kHeightAdded ? ground + m_params.height : m_params.height;
}

void CBuilding::BuildWallTile(size_t index, int col, int row) {
    WallTile& wall = m_wallTiles[index];
    wall.column = col;
    wall.row = row;
    for (int side = 0; side < kSides; ++side) {
        const SideShape& s = kSideShapes[side];
        wall.visible[side] = IsSameWall(col + s.dc, row + s.dr) ? 0 : 1;
        BuildSide(&m_wallVertices[(index * kSides + static_cast<size_t>(side)) * 6], side, col, row);
    }
    // Lets the zone get from a tile back to its entry in m_wallTiles; BuildRoof does the same for
    // roofs.
    m_map->GetExtraTile(col, row).wallIndex = static_cast<int32_t>(index);
}

void CBuilding::BuildSide(BuildingVertex* out, int side, int col, int row) const {
    const SideShape& s = kSideShapes[side];
    const float ts = m_map->TileSize();
    const float x0 = (col + s.x0) * ts, z0 = (row + s.z0) * ts, x1 = (col + s.x1) * ts, z1 = (row + s.z1) * ts;
    // Each end samples its own ground, so the bottom edge follows a slope, and in the added mode
    // the top runs parallel to it.
    const float g0 = Ground(x0, z0), g1 = Ground(x1, z1);
    BuildingVertex b0{x0, g0, z0}, b1{x1, g1, z1}, t0{x0, TopHeight(g0), z0}, t1{x1, TopHeight(g1), z1};
    // Mapping 1 fits the texture to each side, from 0 to wallU across and 0 to wallV up.
    if (m_params.wallMapping == 1) {
        b0.u = 0, b0.v = 0;
        t0.u = 0, t0.v = m_params.wallV;
        t1.u = m_params.wallU, t1.v = m_params.wallV;
        b1.u = m_params.wallU, b1.v = 0;
    } else {
        const bool alongX = side == 0 || side == 3;
        for (BuildingVertex* v : {&b0, &b1, &t0, &t1}) {
            // Taken from the world position, so the pattern runs on across neighbouring tiles:
            // with wallU 0.2, x from 5 to 10 gives u from -1 to -2, one repeat.
            v->u = -(m_params.wallU * (alongX ? v->x : v->z));
            v->v = -(m_params.wallV * v->y);
        }
    }
    const BuildingVertex order[6] = {b0, t0, t1, b0, t1, b1};
    for (int i = 0; i < 6; ++i) {
        out[i] = order[i];
        out[i].nx = s.nx, out[i].ny = s.ny, out[i].nz = s.nz;
        out[i].diffuse = kBuildingDiffuse;
    }
}

void CBuilding::BuildRoof(size_t index) {
    const RoofTile& roof = m_roofTiles[index];
    m_map->GetExtraTile(roof.column, roof.row).roofIndex = static_cast<int32_t>(index);
    const float ts = m_map->TileSize();
    const int corners[6][2] = {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (int i = 0; i < 6; ++i) {
        BuildingVertex& v = m_roofVertices[index * 6 + static_cast<size_t>(i)];
        v.x = (roof.column + corners[i][0]) * ts;
        v.z = (roof.row + corners[i][1]) * ts;
        // TopHeight ignores its argument outside the added mode, so the ground lookup is skipped
        // there and the roof is level.
        v.y = TopHeight(m_params.heightMode == world::kHeightAdded ? Ground(v.x, v.z) : 0.0f);
        v.nx = 0, v.ny = 1, v.nz = 0;
        v.diffuse = kBuildingDiffuse;
        v.u = m_params.roofU * v.x;
        v.v = m_params.roofV * v.z;
    }
}
