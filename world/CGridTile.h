// The tile-grid overlay: one translucent quad over every tile of the zone,
// coloured by blocked flag and sub-zone membership, drawn just above the
// ground for debugging.
#pragma once

#include <cstdint>
#include <vector>

#include "resources/CVisual.h"

class CZone;
class IDirect3DVertexBuffer8;

// Position and diffuse colour (format 0x42).
struct GridVertex {
    float x = 0, y = 0, z = 0;
    uint32_t diffuse = 0;
};
static_assert(sizeof(GridVertex) == 16, "grid vertices are 16 bytes");

constexpr uint32_t kGridFvf = 0x42;
constexpr int kGridMaxVerticesPerBuffer = 63600;

class CGridTile : public CVisual {
public:
    CGridTile();
    ~CGridTile() override;

    void Think() override;
    void Render() override;
    void RestoreDeviceObjects() override;
    void InitDeviceObjects() override;
    void DeleteDeviceObjects() override {}
    void InvalidateDeviceObjects() override;

    // The colour of a tile: red for blocked, blue in a sub zone, green 70 at
    // alpha 80 for the highlighted sub zone (-1: tiles in none).
    static uint32_t TileColour(int32_t flags, int32_t subZone, int highlighted);
    // Vertices per buffer for a device's maximum primitive count: at most
    // 63600, a multiple of 6, at least 6.
    static int VerticesPerBuffer(uint32_t maxPrimitiveCount);

    void RequestRefresh() { m_refresh = true; }
    void SetHighlighted(int subZone) { m_highlighted = subZone; }
    const std::vector<GridVertex>& Vertices() const { return m_vertices; }
    const std::vector<IDirect3DVertexBuffer8*>& Buffers() const { return m_buffers; }
    int PerBuffer() const { return m_perBuffer; }

private:
    void FillTile(int col, int row);
    bool MakeBuffers();
    void UpdateTile(int tile);

    const CZone* m_zone = nullptr;
    std::vector<GridVertex> m_vertices;
    std::vector<IDirect3DVertexBuffer8*> m_buffers;
    int m_perBuffer = 0;
    int m_highlighted = -1;
    bool m_refresh = false;
};
