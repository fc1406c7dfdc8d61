// The zone: a rectangle of square blocks with corner heights and block
// textures, split into tiles that carry collision, building-wall and
// sub-zone data; loading from a zone file, the empty zone and the queries
// of physics, camera, buildings and scripts.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/D3DXMath.h"
#include "world/CSubManager.h"
#include "world/RecordReader.h"
#include "world/ZoneRecords.h"

// Limits a zone file must keep.
constexpr int32_t kZoneMaxBlocks = 4096;      // width and depth, in blocks
constexpr int32_t kZoneMaxTilesPerSide = 64;
constexpr int64_t kZoneMaxTiles = int64_t(1) << 24;  // whole tile grid

// Edge codes of the wall collision.
enum WallCollision : int {
    kWallNone = 0,
    kWallLowX = 3,
    kWallHighX = 4,
    kWallLowZ = 5,
    kWallHighZ = 6,
    kWallInside = 7,
};

struct TileRect {
    float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
};

class CZone {
public:
    CZone();
    ~CZone();
    CZone(const CZone&) = delete;
    CZone& operator=(const CZone&) = delete;

    // A fresh zone of width x depth blocks, every block texture 1, heights 0,
    // no sub zones. Sizes are clamped into the zone limits (at least 1 block,
    // 1..64 tiles a side, 0 meaning 3, block size at least 1). True.
    bool InitEmpty(int width, int depth, float blockSize, float tilesPerSide);
    // The empty 1 by 1 zone (block size 5, 3 tiles a side), handed to the
    // terrain.
    void MakeEmptyAndNotify();

    // Reads a zone file. A file that does not open leaves the zone as it was
    // (logged, false). A file that is refused (bad header, bad sizes, counts
    // beyond its bytes, truncated data) leaves the empty 1 by 1 zone (logged,
    // false). On success the terrain and the buildings are rebuilt.
    bool Load(const char* path);
    // The same from bytes already in memory; the name is for the log lines.
    bool LoadFromBytes(const uint8_t* data, size_t size, const char* name);

    void AllocTiles();
    void Free();
    void NotifyTerrain();
    void UpdateGravity();

    // ---- queries (tile size = block size / tiles a side) ----
    // v / tile size, truncated toward zero.
    int WorldToTile(float v) const;
    bool IsValidTile(int col, int row) const;
    // No range check: callers check IsValidTile first.
    world::ZoneTile& GetTile(int col, int row);
    const world::ZoneTile& GetTile(int col, int row) const;
    world::ExtraTile& GetExtraTile(int col, int row);
    const world::ExtraTile& GetExtraTile(int col, int row) const;
    // The tile is on the grid and has the blocked flag.
    bool IsTileBlocked(int col, int row) const;
    bool IsBlocked(float x, float z) const;
    TileRect GetTileRect(float margin, int col, int row) const;
    static void NearestTileEdge(const TileRect& rect, float x, float z, float* bestDistance, int* code);
    // 7 inside a blocked tile; else the nearest edge code (3..6) of a grown
    // blocked neighbour containing the point, or 0. Tiles off the grid are
    // never blocked.
    int CheckWallCollision(const D3DXVECTOR3& position, float margin) const;
    float GetFloorHeight(float x, float z) const;
    float GetRoofHeight(float x, float z) const;

    // ---- data ----
    const world::ZoneHeader& Header() const { return m_header; }
    int Width() const { return m_header.width; }
    int Depth() const { return m_header.depth; }
    float BlockSize() const { return m_header.blockSize; }
    int TilesPerSide() const { return m_header.tilesPerSide; }
    float TileSize() const;
    int Columns() const { return m_header.tileColumns; }
    int Rows() const { return m_header.tileRows; }
    float Gravity() const { return m_header.effectiveGravity; }
    // Corner (cx, cz), 0 <= cx <= width, 0 <= cz <= depth; 0 outside.
    float CornerHeight(int cx, int cz) const;
    void SetCornerHeight(int cx, int cz, float height);
    // Block (bx, bz); no range check.
    const world::BlockInfo& Block(int bx, int bz) const;
    world::BlockInfo& Block(int bx, int bz);
    const std::vector<world::ZoneTile>& Tiles() const { return m_tiles; }
    // Whether the corner heights and block info are there for every block
    // (false after Free until the next load or empty zone).
    bool HasGrid() const;
    CSubManager* SubManager() const { return m_subManager.get(); }
    const world::SubZone* SubZoneOfTile(int col, int row) const;

private:
    bool ReadZone(world::RecordReader& reader, const char* name);
    bool ReadHeader(world::RecordReader& reader, const char* name);
    bool ValidateHeader(const char* name);
    bool ReadGrids(world::RecordReader& reader);
    void CheckTileSubZones();
    void BuildBuildings();

    world::ZoneHeader m_header;
    std::vector<float> m_heights;
    std::vector<world::BlockInfo> m_blocks;
    std::vector<world::ZoneTile> m_tiles;
    std::vector<world::ExtraTile> m_extraTiles;
    std::unique_ptr<CSubManager> m_subManager;
};
