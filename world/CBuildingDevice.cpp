// A building's vertex buffers, textures and drawing.
#include <cstring>

#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "platform/D3D8Interfaces.h"
#include "platform/DXErrorString.h"
#include "world/CBuilding.h"
#include "world/CZone.h"
#include "world/SavedDeviceStates.h"

// Makes buffers only when neither exists. The vertex arrays outlive the buffers, so nothing has to
// be generated again.
void CBuilding::RestoreDeviceObjects() {
    if (m_wallBuffer == nullptr && m_roofBuffer == nullptr) CreateDeviceObjects();
}

// AddBuilding calls this before there is any geometry, which creates nothing; BuildAll calls it
// again after BuildFromTiles, and that call fills the buffers.
void CBuilding::InitDeviceObjects() {
    if (g_engine.device != nullptr && m_wallBuffer == nullptr && m_roofBuffer == nullptr) CreateDeviceObjects();
}

// Buffers in the default pool have to be released before Direct3D 8 can reset the device.
void CBuilding::InvalidateDeviceObjects() { ReleaseDeviceObjects(); }

// Nulling the pointers allows repeated calls and lets the init and restore methods create buffers
// again. Texture references are left alone here.
void CBuilding::ReleaseDeviceObjects() {
    if (m_wallBuffer != nullptr) m_wallBuffer->Release();
    if (m_roofBuffer != nullptr) m_roofBuffer->Release();
    m_wallBuffer = m_roofBuffer = nullptr;
}

// Expects a device and at least one vertex; CreateDeviceObjects checks both first. On failure
// *buffer is null again, so the drawing code can go by the pointer alone.
bool CBuilding::FillBuffer(IDirect3DVertexBuffer8** buffer, const std::vector<BuildingVertex>& vertices,
                           const char* lockMessage, const char* lockFormat) {
    IDirect3DDevice8* device = g_engine.device;
    // One wall tile has 24 vertices of 36 bytes, 864 bytes.
    const UINT bytes = static_cast<UINT>(vertices.size() * sizeof(BuildingVertex));
    HRESULT hr = device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, kBuildingFvf, D3DPOOL_DEFAULT, buffer);
    if (FAILED(hr) || *buffer == nullptr) {
        *buffer = nullptr;
        LogErrorMessage("CBuilding: CreateVertexBuffer (%s)", DXGetErrorString8A(hr));
        return false;
    }
    BYTE* data = nullptr;
    // Offset 0 and size 0 lock the whole buffer.
    hr = (*buffer)->Lock(0, 0, &data, 0);
    if (FAILED(hr) || data == nullptr) {
        // Walls log a fixed line and then the formatted error; roofs pass null and log only the
        // second.
        if (lockMessage != nullptr) LogErrorMessage("%s", lockMessage);
        LogErrorMessage(lockFormat, DXGetErrorString8A(hr));
        (*buffer)->Release();
        *buffer = nullptr;
        return false;
    }
    std::memcpy(data, vertices.data(), bytes);
    (*buffer)->Unlock();
    return true;
}

// Uploads the walls first, then the roof, and looks up textures only after the matching buffer is
// filled. A wall failure also ends the roof's creation; a roof failure leaves the walls drawable.
void CBuilding::CreateDeviceObjects() {
    ReleaseDeviceObjects();
    // A killed building waits for its deletion; its tiles may belong to a
    // zone that has been replaced since.
    if (g_engine.device == nullptr || m_map == nullptr || IsKilled()) return;
    // An empty list is skipped because a buffer of zero bytes cannot be created.
    if (!m_wallTiles.empty()) {
        if (!FillBuffer(&m_wallBuffer, m_wallVertices, "Unable to lock p_vertex_buffer in CBuilding",
                        "CBuilding: UpdateWallVertex (%s)"))
            return;
        for (WallTile& wall : m_wallTiles) {
            for (int side = 0; side < kSides; ++side) SetWallTexture(wall, side);
        }
    }
    if (!m_roofTiles.empty()) {
        if (!FillBuffer(&m_roofBuffer, m_roofVertices, nullptr, "Unable to lock p_vertex_buffer_roof in CBuilding (%s)"))
            return;
        for (RoofTile& roof : m_roofTiles) RefreshTileTexture(roof);
    }
}

// A missing texture is logged and replaced by texture 1. The result can still be null when texture
// 1 is missing too.
IDirect3DTexture8* CBuilding::ResolveTexture(int id, const char* missingFormat) {
    bool missing = false;
    IDirect3DTexture8* texture = m_textureRefs.Get(id, &missing);
    if (!missing) return texture;
    LogErrorMessage(missingFormat, id);
    // Texture 1 is itself the substitute, so a second lookup would only fail again.
    if (id == 1) return nullptr;
    texture = m_textureRefs.Get(1, &missing);
    return texture;
}

void CBuilding::SetWallTexture(WallTile& wall, int side) {
    // A tile outside the map keeps the texture pointer it had, null for a fresh wall.
    if (!m_map->IsValidTile(wall.column, wall.row)) return;
    const int id = m_map->GetExtraTile(wall.column, wall.row).wallTextures[side];
    wall.textures[side] = ResolveTexture(id, "Building tile referenced a texture with %d, it has not been loaded!");
}

void CBuilding::RefreshTileTexture(RoofTile& roof) {
    if (!m_map->IsValidTile(roof.column, roof.row)) return;
    const int id = m_map->GetExtraTile(roof.column, roof.row).roofTexture;
    roof.texture = ResolveTexture(id, "Building roof tile referenced a texture with %d, it has not been loaded!");
}

// Draws two triangles per visible side, with the texture changed for each. Render has already
// checked the device and the wall buffer.
void CBuilding::RenderWalls() {
    IDirect3DDevice8* d = g_engine.device;
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    // The vertex colour 0x00FFFFFF has alpha 0, so alpha must come from the texture alone;
    // modulating the two would make the walls vanish.
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    d->SetRenderState(D3DRS_ALPHAREF, 128);
    // Texels with alpha 128 or less are dropped; the rest are blended with what lies behind.
    d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    d->SetVertexShader(kBuildingFvf);
    d->SetStreamSource(0, m_wallBuffer, sizeof(BuildingVertex));
    UINT start = 0;
    for (const WallTile& wall : m_wallTiles) {
        // The start advances in the loop header, so a hidden side skipped by continue still moves
        // past its 6 vertices. Side 2 of wall 1 starts at (1 * 4 + 2) * 6 = 36.
        for (int side = 0; side < kSides; ++side, start += 6) {
            if (!wall.visible[side]) continue;
            d->SetTexture(0, wall.textures[side]);
            d->DrawPrimitive(D3DPT_TRIANGLELIST, start, 2);
        }
    }
    // Alpha test and blending go off before RenderRoof, which sets neither, so roofs are drawn
    // opaque.
    d->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
}

void CBuilding::RenderRoof() {
    IDirect3DDevice8* d = g_engine.device;
    if (m_roofBuffer == nullptr) return;
    d->SetVertexShader(kBuildingFvf);
    d->SetStreamSource(0, m_roofBuffer, sizeof(BuildingVertex));
    for (size_t i = 0; i < m_roofTiles.size(); ++i) {
        d->SetTexture(0, m_roofTiles[i].texture);
        d->DrawPrimitive(D3DPT_TRIANGLELIST, static_cast<UINT>(6 * i), 2);
    }
}

void CBuilding::Render() {
    IDirect3DDevice8* d = g_engine.device;
    // The wall buffer decides for the whole building: without it the roof is not drawn either.
    if (d == nullptr || m_wallBuffer == nullptr) return;
    PreRender();
    d->SetTransform(D3DTS_WORLD, &world);
    // Lists the states RenderWalls changes but does not set back itself; a new state set there
    // needs a place here or a reset at its end.
    const SavedDeviceStates saved(d, {{0, D3DTSS_ALPHAARG1}},
                                  {D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_ALPHAREF, D3DRS_ALPHAFUNC});
    RenderWalls();
    RenderRoof();
    saved.Restore();
    CVisual::Render();
}
