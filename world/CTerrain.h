// The terrain: the zone's height field as a triangle mesh with a base and an
// overlay texture per block, the ground-height and ground-normal queries,
// and its drawing with two texture stages.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/D3DXMath.h"
#include "resources/CVisual.h"
#include "world/TextureRefs.h"

class CZone;
class IDirect3DTexture8;
class IDirect3DVertexBuffer8;

// Position, normal, diffuse, two texture-coordinate sets (format 0x252).
struct TerrainVertex {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 1, nz = 0;
    uint32_t diffuse = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};
static_assert(sizeof(TerrainVertex) == 44, "terrain vertices are 44 bytes");

constexpr uint32_t kTerrainFvf = 0x252;
constexpr int kTerrainTextureSpan = 3;   // one texture covers 3 x 3 blocks
constexpr int kDefaultOverlayTexture = 207;

// True when p lies inside the triangle (a, b, c): the angles between the
// unit vectors from p to the corners sum to 2 pi within 0.005.
bool PointInTriangle(const D3DXVECTOR3& p, const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c);

class CTerrain : public CVisual {
public:
    CTerrain();
    ~CTerrain() override;

    void Think() override;
    void Render() override;
    void RestoreDeviceObjects() override;
    void InitDeviceObjects() override;
    void DeleteDeviceObjects() override;
    void InvalidateDeviceObjects() override;

    // Rebuilds the mesh from the zone (null: an empty mesh). The vertex
    // buffer and textures follow at the next InitDeviceObjects.
    void Init(const CZone* zone);
    // The height under (x, z); 0 off the terrain. It comes from the plane of
    // the block's triangle (c00, c01, c11) when the point lies inside it or
    // on one of its edges or corners, else from the plane of (c00, c11, c10).
    float GetGroundHeight(float x, float z) const;
    // The height and the unit normal of the triangle used; 0 off the blocks
    // (also at x = width or z = depth), leaving the normal untouched.
    float GetHeightAndNormal(float x, float z, D3DXVECTOR3* normal) const;
    void SetBlockTexture(int block, int id);
    void SetBlockOverlay(int block, int id);

    const std::vector<TerrainVertex>& Vertices() const { return m_vertices; }
    IDirect3DVertexBuffer8* VertexBuffer() const { return m_vertexBuffer; }
    bool IsWireframe() const { return m_wireframe; }
    IDirect3DTexture8* BlockTexture(int block) const;
    IDirect3DTexture8* BlockOverlay(int block) const;

private:
    void BuildBlock(int bx, int bz);
    D3DXVECTOR3 CornerNormal(int cx, int cz) const;
    int TruncatedHeight(int cx, int cz) const;
    bool FindBlock(float x, float z, bool clampFarEdge, int* block) const;
    // The height where the vertical line from y 200 down to bottomY meets
    // the block's triangles (the first one when the point lies inside it from
    // above, else the second); 0 when it misses. Gives the plane's normal when
    // normal is not null.
    float BlockHeight(int block, float x, float z, float bottomY, D3DXVECTOR3* normal) const;
    IDirect3DTexture8* ResolveTexture(int id, const char* missingFormat);
    void DrawBlocks();
    void DrawWireframe();

    const CZone* m_zone = nullptr;
    int m_width = 0, m_depth = 0;
    float m_blockSize = 0;
    std::vector<TerrainVertex> m_vertices;
    IDirect3DVertexBuffer8* m_vertexBuffer = nullptr;
    std::vector<uint16_t> m_baseIds;     // copied from the zone's block info
    std::vector<uint16_t> m_overlayIds;
    std::vector<IDirect3DTexture8*> m_baseTextures;
    std::vector<IDirect3DTexture8*> m_overlayTextures;
    TextureRefs m_textureRefs;
    std::vector<int> m_missingLogged;
    bool m_wireframe = false;
};
