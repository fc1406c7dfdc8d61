// The sky box: its face textures and its drawing.
#include "effects/CSkyBox.h"

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "effects/EffectsCamera.h"
#include "platform/D3D8Interfaces.h"
#include "resources/CManager.h"
#include "resources/CResourceTex.h"
#include "resources/ResourceType.h"
#include "world/SavedDeviceStates.h"

namespace {

// The layout must match the vertex format DrawFaces sets: position, then diffuse colour, then one
// pair of texture coordinates, 24 bytes in all. Direct3D reads the fields by that fixed order, so
// they cannot be reordered alone.
struct SkyVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// No scene list counts as not tearing down, so the destructor still releases the textures then.
bool SceneListTearingDown() { return g_engine.thingList != nullptr && g_engine.thingList->IsBusy(); }

}  // namespace

const SkyBoxFaceCorners kSkyBoxFaceOrder[6] = {
    {CSkyBox::kXMinus, {{-1, 1, 1}, {-1, -1, 1}, {-1, 1, -1}, {-1, -1, -1}}},
    {CSkyBox::kXPlus, {{1, 1, -1}, {1, -1, -1}, {1, 1, 1}, {1, -1, 1}}},
    {CSkyBox::kBottom, {{1, -1, -1}, {-1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}},
    {CSkyBox::kTop, {{-1, 1, 1}, {-1, 1, -1}, {1, 1, 1}, {1, 1, -1}}},
    {CSkyBox::kZMinus, {{-1, 1, -1}, {-1, -1, -1}, {1, 1, -1}, {1, -1, -1}}},
    {CSkyBox::kZPlus, {{1, 1, 1}, {1, -1, 1}, {-1, 1, 1}, {-1, -1, 1}}},
};

CSkyBox::CSkyBox() {
    LogMessage("Initting skybox.");
    SetSortLevel(kSortLevel);
    ReleaseTextures();
}

CSkyBox::~CSkyBox() {
    if (!SceneListTearingDown()) ReleaseTextures();
}

// Zeroing each id makes a second call harmless. The cached pointers go with the ids they were
// fetched from, and the width goes back to 0 so that no inset is taken from a texture no longer
// held.
void CSkyBox::ReleaseTextures() {
    CManager* manager = g_engine.resourceManager;
    for (int face = 0; face < kFaceCount; ++face) {
        if (m_ids[face] > 0 && manager != nullptr) manager->Release(m_ids[face]);
        m_ids[face] = 0;
        m_cached[face] = nullptr;
    }
    textureWidth = 0;
}

void CSkyBox::SetTextures(const char* xMinus, const char* xPlus, const char* zMinus, const char* zPlus,
                          const char* top, const char* bottom) {
    ReleaseTextures();
    CManager* manager = g_engine.resourceManager;
    // The parameters come in another order than the face slots; this table puts each name at its
    // slot's index. Only ids are taken here, and the texture pointers follow at the next Render.
    const char* names[kFaceCount] = {top, bottom, xMinus, xPlus, zPlus, zMinus};
    for (int face = 0; face < kFaceCount; ++face) {
        const bool named = names[face] != nullptr && names[face][0] != '\0';
        m_ids[face] = named && manager != nullptr ? manager->LoadResource(kResourceTexture, names[face]) : 0;
    }
}

void CSkyBox::ResolveTextures() {
    CManager* manager = g_engine.resourceManager;
    if (manager == nullptr) return;
    for (int face = 0; face < kFaceCount; ++face) {
        // A face is looked up until it has a pointer, so one whose texture is not there yet is
        // tried again at the next Render.
        if (m_cached[face] != nullptr || m_ids[face] <= 0) continue;
        manager->EnsureLoaded(m_ids[face]);
        // The cast gives null both for a missing resource and for one of another type.
        const auto* texture = dynamic_cast<const CResourceTex*>(manager->Get(m_ids[face]));
        m_cached[face] = texture != nullptr ? texture->GetTexture() : nullptr;
        if (face != kTop || m_cached[face] == nullptr) continue;
        D3DSURFACE_DESC desc;
        if (SUCCEEDED(m_cached[face]->GetLevelDesc(0, &desc))) textureWidth = static_cast<int>(desc.Width);
    }
}

void CSkyBox::Render() {
    IDirect3DDevice8* d = g_engine.device;
    if (d == nullptr) return;
    // These are the seven states changed below; another state changed here must be added to the
    // list to be put back. The view matrix is not among them and is set back by hand.
    const SavedDeviceStates saved(
        d, {{0, D3DTSS_COLOROP}, {0, D3DTSS_COLORARG1}, {0, D3DTSS_ALPHAOP}, {0, D3DTSS_ALPHAARG1}},
        {D3DRS_ZWRITEENABLE, D3DRS_ALPHABLENDENABLE, D3DRS_LIGHTING});
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    d->SetRenderState(D3DRS_LIGHTING, 0);
    ResolveTextures();
    D3DXMATRIX view;
    if (!CameraViewMatrix(&view)) d->GetTransform(D3DTS_VIEW, &view);
    D3DXMATRIX centred = view;
    // Row 4 holds the translation. Without it the box still turns with the view but stays centred
    // on the eye.
    centred._41 = centred._42 = centred._43 = 0;
    d->SetTransform(D3DTS_WORLD, &world);
    d->SetTransform(D3DTS_VIEW, &centred);
    DrawFaces(d);
    d->SetTransform(D3DTS_VIEW, &view);
    saved.Restore();
}

void CSkyBox::DrawFaces(IDirect3DDevice8* d) {
    // Half a texel keeps filtering from blending in the opposite edge, which would show as seams.
    // A width of 256 gives about 0.00195, so coordinates run from 0.00195 to 0.99805. The top
    // face's width serves all six faces.
    const float f = textureWidth > 0 ? 0.5f / static_cast<float>(textureWidth) : 0.0f;
    const float g = 1.0f - f;
    const float uv[4][2] = {{f, f}, {f, g}, {g, f}, {g, g}};
    const float h = size / 2;
    d->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    for (const SkyBoxFaceCorners& face : kSkyBoxFaceOrder) {
        SkyVertex quad[4];
        for (int k = 0; k < 4; ++k) {
            // With size 10, h is 5 and the corner (-1, 1, 1) lands at (-5, 5, 5). The colour 0
            // does not show, because stage 0 selects the texture alone.
            quad[k] = {face.corner[k][0] * h, face.corner[k][1] * h, face.corner[k][2] * h, 0, uv[k][0], uv[k][1]};
        }
        d->SetTexture(0, m_cached[face.slot]);
        d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SkyVertex));
    }
}
