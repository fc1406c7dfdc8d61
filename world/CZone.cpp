// The zone's lifetime (empty zone, tile grids, freeing) and its queries.
#include "world/CZone.h"

#include <algorithm>
#include <cmath>

#include "core/EngineGlobals.h"
#include "world/CTerrain.h"

using world::BlockInfo;
using world::ExtraTile;
using world::SubZone;
using world::ZoneTile;

namespace {

// Builds and frees the zone's grids and answers position queries about them. World coordinates go
// through WorldToTile to a tile, whose flags decide collision and whose sub-zone index leads to
// floor and roof heights. Where no sub zone sets a height, the ground height comes from the global
// terrain, which is itself built from this zone's corners and blocks. The header's counts and the
// vectors must agree, so InitEmpty, AllocTiles and Free change them together. NotifyTerrain has to
// follow a change of grid for the terrain to pick it up.
constexpr float kNoRoof = 10000.0f;

float GroundHeight(float x, float z) {
    return g_engine.terrain != nullptr ? g_engine.terrain->GetGroundHeight(x, z) : 0.0f;
}

}  // namespace

CZone::CZone() : m_header(world::MakeDefaultZoneHeader()) {}

CZone::~CZone() {
    // The building manager may already be gone at the end of the run.
    m_subManager.reset();
}

// Sets only the size fields of the header, so others, such as gravity, keep their earlier values.
bool CZone::InitEmpty(int width, int depth, float blockSize, float tilesPerSide) {
    Free();
    m_header.width = std::clamp(width, 1, kZoneMaxBlocks);
    m_header.depth = std::clamp(depth, 1, kZoneMaxBlocks);
    // A block size that is not finite or is below 1 is replaced by 5, not raised to 1: 0.5 gives
    // 5.
    m_header.blockSize = std::isfinite(blockSize) && blockSize >= 1.0f ? blockSize : 5.0f;
    // The finite check comes first because clamp lets NaN through, and converting NaN to int is
    // undefined.
    int tiles = std::isfinite(tilesPerSide) ? static_cast<int>(std::clamp(tilesPerSide, 0.0f, 64.0f)) : 3;
    m_header.tilesPerSide = tiles;
    const int64_t w = m_header.width, d = m_header.depth;
    // Tests with at least 3 tiles a side because AllocTiles turns 0 into 3. A 2048 by 2048 zone
    // with 3 tiles would need about 37.7 million, above the limit of 16777216, so it falls back to
    // 1. Even 4096 by 4096 blocks then fit exactly.
    if (w * d * std::max(tiles, 3) * std::max(tiles, 3) > kZoneMaxTiles) m_header.tilesPerSide = 1;
    m_header.cornerCount = static_cast<int32_t>((w + 1) * (d + 1));
    m_blocks.assign(static_cast<size_t>(w * d), BlockInfo{});
    for (BlockInfo& block : m_blocks) block.baseTexture = 1;
    AllocTiles();
    m_heights.assign(static_cast<size_t>(m_header.cornerCount), 0.0f);
    m_subManager = std::make_unique<CSubManager>();
    return true;
}

void CZone::MakeEmptyAndNotify() {
    InitEmpty(1, 1, 5.0f, 3.0f);
    NotifyTerrain();
}

// Sizes both tile grids from the header and gives each extra tile its own column and row. The
// products are plain ints, so the caller must have checked the total against kZoneMaxTiles.
void CZone::AllocTiles() {
    if (m_header.tilesPerSide == 0) m_header.tilesPerSide = 3;
    const int t = m_header.tilesPerSide;
    m_header.tileColumns = m_header.width * t;
    m_header.tileRows = m_header.depth * t;
    m_header.tileCount = m_header.tileColumns * m_header.tileRows;
    m_tiles.assign(static_cast<size_t>(m_header.tileCount), ZoneTile{});
    m_extraTiles.assign(static_cast<size_t>(m_header.tileCount), ExtraTile{});
    for (int row = 0; row < m_header.tileRows; ++row) {
        for (int col = 0; col < m_header.tileColumns; ++col) {
            ExtraTile& extra = GetExtraTile(col, row);
            extra.column = col;
            extra.row = row;
        }
    }
}

// Zeroing the tile counts makes IsValidTile refuse every tile, so queries on a freed zone do not
// index the empty vectors. Width and depth keep their values; HasGrid shows that the data is gone.
void CZone::Free() {
    m_heights.clear();
    m_blocks.clear();
    m_tiles.clear();
    m_extraTiles.clear();
    if (m_subManager) m_subManager->Free();
    m_subManager.reset();
    m_header.tileCount = m_header.tileColumns = m_header.tileRows = 0;
}

void CZone::NotifyTerrain() {
    if (g_engine.terrain == nullptr) return;
    // Init must come first: RestoreDeviceObjects uploads the mesh that Init has just built.
    g_engine.terrain->Init(this);
    g_engine.terrain->RestoreDeviceObjects();
}

void CZone::UpdateGravity() {
    m_header.effectiveGravity = m_header.gravity == 0.0f ? 0.25f : m_header.gravity;
}

float CZone::TileSize() const {
    const int t = m_header.tilesPerSide > 0 ? m_header.tilesPerSide : 3;
    return m_header.blockSize / static_cast<float>(t);
}

int CZone::WorldToTile(float v) const {
    const float tiles = v / TileSize();
    // Converting a float beyond the int range is undefined, so huge values become the int limits.
    // NaN fails both comparisons and gives INT32_MIN, which is never a valid tile.
    if (!(std::fabs(tiles) < 2.0e9f)) return tiles > 0 ? INT32_MAX : INT32_MIN;  // also NaN
    return static_cast<int>(tiles);
}

bool CZone::IsValidTile(int col, int row) const {
    return col >= 0 && col < m_header.tileColumns && row >= 0 && row < m_header.tileRows &&
           static_cast<size_t>(col + row * m_header.tileColumns) < m_tiles.size();
}

ZoneTile& CZone::GetTile(int col, int row) { return m_tiles[static_cast<size_t>(col + row * m_header.tileColumns)]; }
const ZoneTile& CZone::GetTile(int col, int row) const {
    return m_tiles[static_cast<size_t>(col + row * m_header.tileColumns)];
}
ExtraTile& CZone::GetExtraTile(int col, int row) {
    return m_extraTiles[static_cast<size_t>(col + row * m_header.tileColumns)];
}
const ExtraTile& CZone::GetExtraTile(int col, int row) const {
    return m_extraTiles[static_cast<size_t>(col + row * m_header.tileColumns)];
}

bool CZone::IsTileBlocked(int col, int row) const {
    return IsValidTile(col, row) && (GetTile(col, row).flags & world::kTileBlocked) != 0;
}

bool CZone::IsBlocked(float x, float z) const { return IsTileBlocked(WorldToTile(x), WorldToTile(z)); }

TileRect CZone::GetTileRect(float margin, int col, int row) const {
    const float ts = TileSize();
    return {col * ts - margin, row * ts - margin, (col + 1) * ts + margin, (row + 1) * ts + margin};
}

// Call it once per rectangle with the same bestDistance to keep the nearest edge over all of them.
// The comparison is strict, so on a tie the edge found first stays.
void CZone::NearestTileEdge(const TileRect& rect, float x, float z, float* bestDistance, int* code) {
    if (!(x >= rect.x0 && x < rect.x1 && z >= rect.z0 && z < rect.z1)) return;
    const float distances[4] = {z - rect.z0, rect.z1 - z, x - rect.x0, rect.x1 - x};
    const int codes[4] = {kWallLowZ, kWallHighZ, kWallLowX, kWallHighX};
    for (int i = 0; i < 4; ++i) {
        if (distances[i] < *bestDistance) {
            *bestDistance = distances[i];
            *code = codes[i];
        }
    }
}

// Take 5-unit blocks with 3 tiles a side, tile (2, 1) blocked and margin 0.5. The point (3.0, 2.5)
// is in tile (1, 1). The grown neighbour starts at x 2.833, so its low x edge is 0.167 away,
// nearer than the others, and the result is kWallLowX. Only the eight adjacent tiles are tried, so
// a margin wider than a tile does not reach further ones.
int CZone::CheckWallCollision(const D3DXVECTOR3& position, float margin) const {
    const int col = WorldToTile(position.x), row = WorldToTile(position.z);
    if (IsTileBlocked(col, row)) return kWallInside;
    static constexpr int kNeighbours[8][2] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}, {-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    float best = 99999.0f;
    int code = kWallNone;
    for (const auto& n : kNeighbours) {
        // WorldToTile can return INT32_MAX, and adding 1 to that would overflow an int.
        const int64_t c = int64_t(col) + n[0], r = int64_t(row) + n[1];
        if (c < 0 || r < 0 || c > INT32_MAX || r > INT32_MAX) continue;
        if (!IsTileBlocked(static_cast<int>(c), static_cast<int>(r))) continue;
        NearestTileEdge(GetTileRect(margin, static_cast<int>(c), static_cast<int>(r)), position.x, position.z,
                        &best, &code);
    }
    return code;
}

const SubZone* CZone::SubZoneOfTile(int col, int row) const {
    if (!IsValidTile(col, row) || !m_subManager) return nullptr;
    return m_subManager->Get(GetTile(col, row).subZone);
}

float CZone::GetFloorHeight(float x, float z) const {
    const int col = WorldToTile(x), row = WorldToTile(z);
    if (!IsValidTile(col, row)) return 0.0f;
    const SubZone* subZone = SubZoneOfTile(col, row);
    // Only a tile with the wall flag takes its floor from the sub zone; the roof query does not
    // look at that flag.
    if ((GetTile(col, row).flags & world::kTileWall) == 0 || subZone == nullptr) return GroundHeight(x, z);
    switch (subZone->heightMode) {
    case 0:
    case 1: return subZone->height;
    case world::kHeightAdded: return GroundHeight(x, z) + subZone->height;
    default: return GroundHeight(x, z);
    }
}

// Height mode 1 is an absolute height and kHeightAdded is measured from the ground. Other modes,
// including 0, which GetFloorHeight treats as absolute, count as no roof.
float CZone::GetRoofHeight(float x, float z) const {
    const SubZone* subZone = SubZoneOfTile(WorldToTile(x), WorldToTile(z));
    if (subZone == nullptr || subZone->roofType != world::kRoofAll) return kNoRoof;
    if (subZone->heightMode == 1) return subZone->height;
    if (subZone->heightMode == world::kHeightAdded) return GroundHeight(x, z) + subZone->height;
    return kNoRoof;
}

float CZone::CornerHeight(int cx, int cz) const {
    if (cx < 0 || cz < 0 || cx > m_header.width || cz > m_header.depth) return 0.0f;
    // A row has one more corner than blocks: with a width of 2, corner (1, 2) is at 1 + 2 * 3 = 7.
    const size_t i = static_cast<size_t>(cx + cz * (m_header.width + 1));
    return i < m_heights.size() ? m_heights[i] : 0.0f;
}

void CZone::SetCornerHeight(int cx, int cz, float height) {
    if (cx < 0 || cz < 0 || cx > m_header.width || cz > m_header.depth) return;
    const size_t i = static_cast<size_t>(cx + cz * (m_header.width + 1));
    if (i < m_heights.size()) m_heights[i] = height;
}

const BlockInfo& CZone::Block(int bx, int bz) const { return m_blocks[static_cast<size_t>(bx + bz * m_header.width)]; }
BlockInfo& CZone::Block(int bx, int bz) { return m_blocks[static_cast<size_t>(bx + bz * m_header.width)]; }

bool CZone::HasGrid() const {
    // Negative sizes become 0 first, since casting them to size_t would give huge numbers.
    const size_t w = static_cast<size_t>(m_header.width > 0 ? m_header.width : 0);
    const size_t d = static_cast<size_t>(m_header.depth > 0 ? m_header.depth : 0);
    return w > 0 && d > 0 && m_blocks.size() == w * d && m_heights.size() == (w + 1) * (d + 1);
}
