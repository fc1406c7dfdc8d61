// Building, updating and drawing the tile-grid overlay.
#include "world/CGridTile.h"

#include <algorithm>
#include <cstring>

#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "platform/D3D8Interfaces.h"
#include "platform/DXErrorString.h"
#include "world/CTerrain.h"
#include "world/CZone.h"

// Builds a coloured two-triangle quad for each zone tile and draws them alpha-blended over the
// ground. InitDeviceObjects fills m_vertices from the zone and terrain, and MakeBuffers copies
// that array into as many vertex buffers as the device limit requires. Think rewrites both copies
// in place after a refresh request. Because m_vertices outlives the buffers, RestoreDeviceObjects
// can rebuild them without reading the zone again.
CGridTile::CGridTile() {
    SetType(kThingGridTile);
    SetName("TILEGRID");
    SetSortLevel(-3);
    unlit = true;
    // The vertices take the ground's own heights, so this small lift is what keeps the overlay off
    // the terrain surface.
    position.y = 0.01f;
    ApplyTranslation();
    g_engine.gridTile = this;
}

CGridTile::~CGridTile() {
    // Cleared only when it still points here, so a grid registered later keeps its entry.
    if (g_engine.gridTile == this) g_engine.gridTile = nullptr;
    InvalidateDeviceObjects();
}

// Later tests override alpha but keep the other channels, so states combine. A blocked tile in a
// sub zone gives 0x3CFF00FF; a highlighted, unblocked sub-zone tile gives 0x500046FF.
uint32_t CGridTile::TileColour(int32_t flags, int32_t subZone, int highlighted) {
    uint32_t a = 0, r = 0, g = 0, b = 0;
    if (flags & world::kTileBlocked) a = 60, r = 255;
    if (subZone != -1) a = 60, b = 255;
    if (subZone == highlighted) a = 80, g = 70;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

int CGridTile::VerticesPerBuffer(uint32_t maxPrimitiveCount) {
    const uint32_t capped = std::min<uint32_t>(maxPrimitiveCount, kGridMaxVerticesPerBuffer);
    // Rounding down to whole tiles keeps a tile's six vertices in one buffer, which UpdateTile
    // relies on. A limit of 1000 gives 996, and 0 gives 6, so the result can be used as a divisor
    // and loop step.
    return std::max(6, static_cast<int>(capped / 6 * 6));
}

void CGridTile::FillTile(int col, int row) {
    const float ts = m_zone->TileSize();
    const world::ZoneTile& tile = m_zone->GetTile(col, row);
    const uint32_t colour = TileColour(tile.flags, tile.subZone, m_highlighted);
    // Two triangles share the diagonal from (0,0) to (1,1). Tiles are stored row by row: with 10
    // columns, column 2 of row 1 starts at vertex 72.
    const int corners[6][2] = {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}};
    GridVertex* v = &m_vertices[static_cast<size_t>(col + row * m_zone->Columns()) * 6];
    for (int i = 0; i < 6; ++i) {
        v[i].x = (col + corners[i][0]) * ts;
        v[i].z = (row + corners[i][1]) * ts;
        v[i].y = g_engine.terrain != nullptr ? g_engine.terrain->GetGroundHeight(v[i].x, v[i].z) : 0.0f;
        v[i].diffuse = colour;
    }
}

void CGridTile::InitDeviceObjects() {
    if (g_engine.zone == nullptr) {
        LogErrorMessage("CGridTile failed, no map exists yet.");
        return;
    }
    if (!m_buffers.empty()) {
        LogErrorMessage("Vertex buffer shouldn't be used here");
        InvalidateDeviceObjects();
    }
    // The zone pointer is kept for Think, so the zone must outlive its use here.
    m_zone = g_engine.zone;
    m_vertices.assign(static_cast<size_t>(m_zone->Rows()) * static_cast<size_t>(m_zone->Columns()) * 6, GridVertex{});
    for (int row = 0; row < m_zone->Rows(); ++row) {
        for (int col = 0; col < m_zone->Columns(); ++col) FillTile(col, row);
    }
    MakeBuffers();
}

bool CGridTile::MakeBuffers() {
    IDirect3DDevice8* device = g_engine.device;
    if (device == nullptr) return false;
    D3DCAPS8 caps;
    device->GetDeviceCaps(&caps);
    m_perBuffer = VerticesPerBuffer(caps.MaxPrimitiveCount);
    // Splits the array into full buffers and a shorter last one. A 150 by 150 zone has 135000
    // vertices; at 63600 per buffer that makes 63600, 63600 and 7800.
    for (size_t first = 0; first < m_vertices.size(); first += static_cast<size_t>(m_perBuffer)) {
        const size_t count = std::min(static_cast<size_t>(m_perBuffer), m_vertices.size() - first);
        IDirect3DVertexBuffer8* buffer = nullptr;
        HRESULT hr = device->CreateVertexBuffer(static_cast<UINT>(count * sizeof(GridVertex)), D3DUSAGE_WRITEONLY,
                                                kGridFvf, D3DPOOL_DEFAULT, &buffer);
        if (FAILED(hr) || buffer == nullptr) {
            LogErrorMessage("CreateVertexBuffer error in CGridTile");
            return false;
        }
        // Stored before locking, so InvalidateDeviceObjects still releases the buffer if the lock
        // fails.
        m_buffers.push_back(buffer);
        BYTE* data = nullptr;
        hr = buffer->Lock(0, 0, &data, 0);
        if (FAILED(hr) || data == nullptr) {
            LogErrorMessage("Unable to lock p_vertex_buffer in CGridTile");
            LogErrorMessage("CGridTile (%s)", DXGetErrorString8A(hr));
            return false;
        }
        std::memcpy(data, &m_vertices[first], count * sizeof(GridVertex));
        buffer->Unlock();
    }
    return true;
}

void CGridTile::UpdateTile(int tile) {
    if (m_perBuffer <= 0) return;  // no buffers were ever made (no device)
    const size_t k = static_cast<size_t>(tile) * 6;
    // Finds the buffer and the place within it. At 63600 vertices per buffer, tile 10600 starts at
    // vertex 63600, which is buffer 1, offset 0.
    const size_t index = k / static_cast<size_t>(m_perBuffer);
    if (index >= m_buffers.size()) return;
    BYTE* data = nullptr;
    const UINT offset = static_cast<UINT>((k % static_cast<size_t>(m_perBuffer)) * sizeof(GridVertex));
    HRESULT hr = m_buffers[index]->Lock(offset, 6 * sizeof(GridVertex), &data, 0);
    if (FAILED(hr) || data == nullptr) {
        LogErrorMessage("Unable to lock p_vertex_buffer[i_buf] in CGridTile");
        LogErrorMessage("CGridTile (%s)", DXGetErrorString8A(hr));
        return;
    }
    std::memcpy(data, &m_vertices[k], 6 * sizeof(GridVertex));
    m_buffers[index]->Unlock();
}

void CGridTile::Think() {
    if (!m_refresh || m_zone == nullptr) return;
    m_refresh = false;
    // FillTile indexes with the zone's present size, so an array built for other dimensions must
    // not be written. The request has already been consumed by then.
    if (m_vertices.size() != static_cast<size_t>(m_zone->Rows()) * static_cast<size_t>(m_zone->Columns()) * 6) return;
    for (int row = 0; row < m_zone->Rows(); ++row) {
        for (int col = 0; col < m_zone->Columns(); ++col) {
            FillTile(col, row);
            UpdateTile(col + row * m_zone->Columns());
        }
    }
}

void CGridTile::RestoreDeviceObjects() {
    // Default-pool buffers do not survive a device reset, so the old ones are released before new
    // ones are filled from m_vertices.
    InvalidateDeviceObjects();
    MakeBuffers();
}

void CGridTile::InvalidateDeviceObjects() {
    for (IDirect3DVertexBuffer8* buffer : m_buffers) buffer->Release();
    m_buffers.clear();
}

void CGridTile::Render() {
    IDirect3DDevice8* d = g_engine.device;
    if (d == nullptr) return;
    d->SetTransform(D3DTS_WORLD, &world);
    PreRender();
    d->SetTexture(0, nullptr);
    d->SetVertexShader(kGridFvf);
    // The blend settings are saved because the overlay changes them for the whole device; they are
    // put back after drawing.
    DWORD blend = 0, source = 0, dest = 0;
    d->GetRenderState(D3DRS_SRCBLEND, &source);
    d->GetRenderState(D3DRS_DESTBLEND, &dest);
    d->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    size_t remaining = m_vertices.size();
    for (IDirect3DVertexBuffer8* buffer : m_buffers) {
        // Buffer lengths are not stored, so they are worked out again in the order MakeBuffers
        // used. For 135000 vertices the draws are 21200, 21200 and 2600 triangles.
        const size_t count = std::min(remaining, static_cast<size_t>(m_perBuffer));
        remaining -= count;
        d->SetStreamSource(0, buffer, sizeof(GridVertex));
        d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(count / 3));
    }
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    d->SetRenderState(D3DRS_SRCBLEND, source);
    d->SetRenderState(D3DRS_DESTBLEND, dest);
    if (blend != 0) d->SetRenderState(D3DRS_ALPHABLENDENABLE, blend);
    CVisual::Render();
}
