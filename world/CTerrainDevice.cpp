// The terrain's device objects, drawing and wireframe key.
#include <cstring>

#include "core/CInput.h"
#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "platform/D3D8Interfaces.h"
#include "platform/D3DXMathFunctions.h"
#include "platform/DXErrorString.h"
#include "resources/Material.h"
#include "world/CTerrain.h"
#include "world/SavedDeviceStates.h"

namespace {

// Keeps the terrain mesh on the Direct3D device and draws it block by block. InitDeviceObjects
// copies m_vertices into one vertex buffer, then turns the stored base and overlay ids into
// textures. The vertices and ids stay in memory, so the buffer can be released and built again
// from them at any time. Render wraps the textured pass and the optional wireframe pass in a save
// and restore of device states, and skips both while there is no buffer.
constexpr int kWireframeKey = 2;  // the 1 key of the main keyboard

// SetTextureStageState takes a DWORD even for float states, so the bit pattern must be passed:
// -0.5f becomes 0xBF000000. A plain cast would convert the number instead.
DWORD FloatBits(float f) {
    DWORD u;
    std::memcpy(&u, &f, 4);
    return u;
}

}  // namespace

void CTerrain::Think() {
    if (g_engine.input != nullptr && g_engine.input->IsKeyHit(kWireframeKey)) m_wireframe = !m_wireframe;
}

void CTerrain::RestoreDeviceObjects() {
    if (g_engine.device != nullptr) InitDeviceObjects();
}

void CTerrain::DeleteDeviceObjects() { InvalidateDeviceObjects(); }

// Direct3D cannot reset a device while default-pool buffers exist, so this must run before a
// reset. Clearing the pointer makes a second call harmless and tells Render that there is nothing
// to draw.
void CTerrain::InvalidateDeviceObjects() {
    if (m_vertexBuffer != nullptr) m_vertexBuffer->Release();
    m_vertexBuffer = nullptr;
}

// Starts by releasing the old buffer, so repeated calls do not leak. On any failure the pointer
// ends up null and the block textures are not resolved.
void CTerrain::InitDeviceObjects() {
    InvalidateDeviceObjects();
    IDirect3DDevice8* device = g_engine.device;
    if (device == nullptr || m_vertices.empty()) return;
    const UINT bytes = static_cast<UINT>(m_vertices.size() * sizeof(TerrainVertex));
    HRESULT hr = device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, kTerrainFvf, D3DPOOL_DEFAULT, &m_vertexBuffer);
    if (FAILED(hr) || m_vertexBuffer == nullptr) {
        m_vertexBuffer = nullptr;
        LogErrorMessage("CTerrain CreateVertexBuffer (%s)", DXGetErrorString8A(hr));
        return;
    }
    BYTE* data = nullptr;
    hr = m_vertexBuffer->Lock(0, 0, &data, 0);
    if (FAILED(hr) || data == nullptr) {
        LogErrorMessage("Unable to lock m_pVBCTerrain in CTerrain");
        LogErrorMessage("CTerrain CreateVertexBuffer (%s)", DXGetErrorString8A(hr));
        InvalidateDeviceObjects();
        return;
    }
    std::memcpy(data, m_vertices.data(), bytes);
    m_vertexBuffer->Unlock();
    m_missingLogged.clear();
    for (int bx = 0; bx < m_width; ++bx) {
        for (int bz = 0; bz < m_depth; ++bz) {
            // Blocks are numbered row by row along x: with a width of 4, block (1, 2) is 1 + 2 * 4
            // = 9. DrawBlocks relies on the same number to find the block's vertices.
            const int block = bx + bz * m_width;
            SetBlockTexture(block, m_baseIds[static_cast<size_t>(block)]);
            SetBlockOverlay(block, m_overlayIds[static_cast<size_t>(block)]);
        }
    }
}

void CTerrain::DrawBlocks() {
    IDirect3DDevice8* d = g_engine.device;
    for (DWORD stage = 0; stage < 2; ++stage) {
        d->SetTextureStageState(stage, D3DTSS_MIPMAPLODBIAS, FloatBits(-0.5f));
        d->SetTextureStageState(stage, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
        d->SetTextureStageState(stage, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    }
    d->SetVertexShader(kTerrainFvf);
    d->SetStreamSource(0, m_vertexBuffer, sizeof(TerrainVertex));
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    // Stage 1 lays the overlay over the base by the overlay's own alpha: at 0.25 the result is a
    // quarter overlay and three quarters base. Stage 2 then multiplies that by the vertex diffuse
    // colour.
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHA);
    d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    d->SetTextureStageState(1, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    d->SetTextureStageState(1, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    d->SetTextureStageState(1, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
    d->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(2, D3DTSS_COLORARG1, D3DTA_CURRENT);
    d->SetTextureStageState(2, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    Material().Apply(d);
    const size_t blocks = m_baseTextures.size();
    for (size_t i = 0; i < blocks; ++i) {
        d->SetTexture(0, m_baseTextures[i]);
        d->SetTexture(1, m_overlayTextures[i]);
        // A block owns six consecutive vertices, two triangles, so block 9 starts at vertex 54.
        d->DrawPrimitive(D3DPT_TRIANGLELIST, static_cast<UINT>(6 * i), 2);
    }
    d->SetTexture(1, nullptr);
}

// Reuses the vertex format and stream that DrawBlocks has set, so it must run after it.
void CTerrain::DrawWireframe() {
    IDirect3DDevice8* d = g_engine.device;
    d->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
    D3DXMATRIX raised, lift;
    D3DXMatrixTranslation(&lift, 0.0f, 0.01f, 0.0f);
    // The lift comes after the world matrix, so it is 0.01 along world y whatever the terrain's
    // own transform. It keeps the lines from fighting with the filled triangles for depth.
    D3DXMatrixMultiply(&raised, &world, &lift);
    d->SetTransform(D3DTS_WORLD, &raised);
    d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(m_vertices.size() / 3));
    d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTransform(D3DTS_WORLD, &world);
}

void CTerrain::Render() {
    IDirect3DDevice8* d = g_engine.device;
    if (d == nullptr) return;
    d->SetTransform(D3DTS_WORLD, &world);
    PreRender();
    if (m_vertexBuffer == nullptr) {
        CVisual::Render();
        return;
    }
    // Each stage or render state that DrawBlocks and DrawWireframe set directly is listed here; a
    // new one must be added or it leaks into later drawing. Texture bindings and the world
    // transform are not listed, so those methods reset them themselves.
    const SavedDeviceStates saved(
        d,
        {{0, D3DTSS_MIPMAPLODBIAS}, {0, D3DTSS_ADDRESSU}, {0, D3DTSS_ADDRESSV}, {0, D3DTSS_COLOROP},
         {0, D3DTSS_COLORARG1}, {1, D3DTSS_MIPMAPLODBIAS}, {1, D3DTSS_ADDRESSU}, {1, D3DTSS_ADDRESSV},
         {1, D3DTSS_TEXCOORDINDEX}, {1, D3DTSS_COLOROP}, {1, D3DTSS_COLORARG1}, {1, D3DTSS_COLORARG2},
         {1, D3DTSS_MAGFILTER}, {1, D3DTSS_MINFILTER}, {1, D3DTSS_MIPFILTER}, {2, D3DTSS_COLOROP},
         {2, D3DTSS_COLORARG1}, {2, D3DTSS_COLORARG2}},
        {D3DRS_ALPHABLENDENABLE, D3DRS_FILLMODE});
    DrawBlocks();
    if (m_wireframe) DrawWireframe();
    saved.Restore();
    CVisual::Render();
}
