// One generated building: wall quads around a sub zone's building-wall
// tiles and roof quads over its tiles, textured per tile side from the
// zone's extra tiles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "resources/CVisual.h"
#include "world/TextureRefs.h"
#include "world/ZoneRecords.h"

class CZone;
class IDirect3DTexture8;
class IDirect3DVertexBuffer8;

// Position, normal, diffuse, one texture-coordinate set (format 0x152).
struct BuildingVertex {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;
    uint32_t diffuse = 0;
    float u = 0, v = 0;
};
static_assert(sizeof(BuildingVertex) == 36, "building vertices are 36 bytes");

constexpr uint32_t kBuildingFvf = 0x152;
constexpr uint32_t kBuildingDiffuse = 0x00FFFFFF;

class CBuilding : public CVisual {
public:
    static constexpr int kSides = 4;

    struct WallTile {
        IDirect3DTexture8* textures[kSides] = {};
        uint8_t visible[kSides] = {};
        int column = 0, row = 0;
    };
    struct RoofTile {
        IDirect3DTexture8* texture = nullptr;
        int column = 0, row = 0;
    };

    CBuilding();
    // Releases the vertex buffers and gives back its texture references.
    ~CBuilding() override;

    void Render() override;
    void RestoreDeviceObjects() override;
    void InitDeviceObjects() override;
    void DeleteDeviceObjects() override {}
    void InvalidateDeviceObjects() override;

    // Generates the geometry of its sub zone, walking every tile.
    void Build();
    // The same from the indexes (row-major order) of the tiles that name its
    // sub zone, as the manager gathers them in one pass for all buildings.
    void BuildFromTiles(const std::vector<int>& tiles);
    void CreateDeviceObjects();
    void ReleaseDeviceObjects();

    void SetSubZone(int index) { m_subZone = index; }
    void SetMap(CZone* zone) { m_map = zone; }
    int SubZoneIndex() const { return m_subZone; }
    const std::vector<WallTile>& WallTiles() const { return m_wallTiles; }
    const std::vector<RoofTile>& RoofTiles() const { return m_roofTiles; }
    const std::vector<BuildingVertex>& WallVertices() const { return m_wallVertices; }
    const std::vector<BuildingVertex>& RoofVertices() const { return m_roofVertices; }
    IDirect3DVertexBuffer8* WallBuffer() const { return m_wallBuffer; }
    IDirect3DVertexBuffer8* RoofBuffer() const { return m_roofBuffer; }

private:
    bool IsSameWall(int col, int row) const;
    void BuildWallTile(size_t index, int col, int row);
    void BuildSide(BuildingVertex* out, int side, int col, int row) const;
    void BuildRoof(size_t index);
    float TopHeight(float ground) const;
    bool FillBuffer(IDirect3DVertexBuffer8** buffer, const std::vector<BuildingVertex>& vertices,
                    const char* lockMessage, const char* lockFormat);
    IDirect3DTexture8* ResolveTexture(int id, const char* missingFormat);
    void SetWallTexture(WallTile& wall, int side);
    void RefreshTileTexture(RoofTile& roof);
    void RenderWalls();
    void RenderRoof();

    CZone* m_map = nullptr;
    int m_subZone = -1;
    world::SubZone m_params;
    std::vector<WallTile> m_wallTiles;
    std::vector<BuildingVertex> m_wallVertices;
    IDirect3DVertexBuffer8* m_wallBuffer = nullptr;
    std::vector<RoofTile> m_roofTiles;
    std::vector<BuildingVertex> m_roofVertices;
    IDirect3DVertexBuffer8* m_roofBuffer = nullptr;
    TextureRefs m_textureRefs;
};
