// Sprites: the world quad, its texture, alpha tests and screen-space use.
#include "resources/CResourceSprite.h"

#include <algorithm>
#include <cstring>

#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "platform/D3D8Interfaces.h"
#include "platform/D3DXMathFunctions.h"
#include "resources/CManager.h"
#include "resources/CResourceTex.h"
#include "resources/RenderStates.h"
#include "resources/ResourceType.h"

namespace {
// Position, normal, colour and one texture pair, in the order of the values in Load's quad.
constexpr DWORD kSpriteFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// Positions in this format are already in screen space and the device does not transform them, so
// DrawScreenQuad applies the matrix itself.
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};
}  // namespace

CResourceSprite::~CResourceSprite() {
    if (m_textureId && g_engine.resourceManager) g_engine.resourceManager->Release(m_textureId);
    Invalidate();
}

CResourceTex* CResourceSprite::GetTextureResource() const {
    CManager* m = g_engine.resourceManager;
    // Id 0 means that no texture has been requested. The resource is looked up at each call and no
    // pointer to it is kept.
    return m && m_textureId ? dynamic_cast<CResourceTex*>(m->Get(m_textureId)) : nullptr;
}

// While a texture is held, the new name takes effect at Reload, because Load asks for a texture
// only when the id is 0.
void CResourceSprite::SetTextureName(const char* file) {
    m_textureFile = file ? file : "";
    if (m_textureFile.size() > 255) m_textureFile.resize(255);
    ForgetLoadFailure();  // something new to load
}

void CResourceSprite::Load() {
    CManager* m = g_engine.resourceManager;
    IDirect3DDevice8* d = Device();
    if (IsLoaded() || LoadFailed() || m_refCount < 1 || !m || !d) return;
    if (m_vb) Invalidate();
    // The id outlives Invalidate, so remaking the buffer takes no second reference.
    if (m_textureId == 0) m_textureId = m->LoadResource(kResourceTexture, m_textureFile.c_str());
    CResourceTex* tex = GetTextureResource();
    if (!tex) return;
    // Set before EnsureLoaded so that it is in place when the texture loads.
    tex->SetMipSetting(m_mipSetting);
    m->EnsureLoaded(m_textureId);
    // A texture that failed keeps the sprite at zero size, drawing nothing.
    if (!tex->GetTexture()) return;
    d->SetTexture(0, tex->GetTexture());
    // 400 texels make one world unit: a texture 200 wide gives a quad 0.5 wide.
    const float w = static_cast<float>(tex->GetSurfaceDesc().Width) / 400.0f;
    const float h = static_cast<float>(tex->GetSurfaceDesc().Height) / 400.0f;
    // The quad is centred on x and stands on y = 0. u runs from 1 at the left to 0 at the right,
    // and AlphaTestAt mirrors its column in the same way.
    const SpriteVertex quad[4] = {{-w / 2, 0, 0, 0, 0, 1, 0xFFFFFFFFu, 1, 1},
                                  {-w / 2, h, 0, 0, 0, 1, 0xFFFFFFFFu, 1, 0},
                                  {w / 2, 0, 0, 0, 0, 1, 0xFFFFFFFFu, 0, 1},
                                  {w / 2, h, 0, 0, 0, 1, 0xFFFFFFFFu, 0, 0}};
    std::memcpy(m_vertices, quad, sizeof quad);
    BYTE* data = nullptr;
    // The order matters: Lock is reached only once the buffer exists.
    if (FAILED(d->CreateVertexBuffer(sizeof quad, D3DUSAGE_WRITEONLY, kSpriteFvf, D3DPOOL_MANAGED, &m_vb)) ||
        FAILED(m_vb->Lock(0, 0, &data, 0)) || !data) {
        SafeRelease(m_vb);
        LogErrorMessage("Error creating vertex buffer for sprite %s.", GetName());
        SetLoadFailed();
        return;
    }
    std::memcpy(data, quad, sizeof quad);
    m_vb->Unlock();
    SetLoaded(true);
}

void CResourceSprite::Invalidate() {
    SafeRelease(m_vb);
    SetLoaded(false);
}

void CResourceSprite::Render() {
    IDirect3DDevice8* d = Device();
    CResourceTex* tex = GetTextureResource();
    if (!d || !m_vb) return;
    rstate::BlendOn(d);
    // Cuts away pixels with an alpha of 128 or less.
    rstate::AlphaTestOn(d, D3DCMP_GREATER, 128);
    d->SetStreamSource(0, m_vb, sizeof(SpriteVertex));
    d->SetVertexShader(kSpriteFvf);
    d->SetTexture(0, tex ? tex->GetTexture() : nullptr);
    d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    // Blending and alpha test are taken back so that later draws do not inherit them.
    rstate::BlendAndTestOff(d);
    rstate::Stage0Modulate(d);
}

// Uses the resource's own name for a texture that serves as a render target. Returns its id, or 0
// without a manager.
int CResourceSprite::InitFromTexture(float width, float height, uint32_t clearColour) {
    CManager* m = g_engine.resourceManager;
    if (!m) return 0;
    m_textureId = m->LoadResource(kResourceTexture, GetName());
    if (CResourceTex* tex = GetTextureResource()) tex->SetRenderTarget(width, height, clearColour);
    m_textureFile = GetName();
    return m_textureId;
}

void CResourceSprite::Reload() {
    if (m_textureId && g_engine.resourceManager) g_engine.resourceManager->Release(m_textureId);
    // Clears the loaded flag, without which Load would return at once; the zero id below makes it
    // request the current file name.
    Invalidate();
    m_textureId = 0;
    Load();
}

bool CResourceSprite::HasAlphaTexture() {
    CResourceTex* tex = GetTextureResource();
    return tex && tex->IsAlphaFormat();
}

// Takes a point in the quad's own units. Without a texture the answer is true, so the point counts
// as solid.
bool CResourceSprite::AlphaTestAt(float x, float y) {
    CResourceTex* tex = GetTextureResource();
    if (!tex) {
        LogErrorMessage("Can't do alpha test, texture is null");
        return true;
    }
    const int w = static_cast<int>(tex->GetSurfaceDesc().Width), h = static_cast<int>(tex->GetSurfaceDesc().Height);
    // For a width of 200, x = 0 gives column 100, x = 0.25 gives 0, and x = -0.25 gives 200, held
    // at 199. The std::max keeps the limits in order for an empty texture.
    const int column = std::clamp(static_cast<int>(static_cast<float>(w) - (400.0f * x + static_cast<float>(w) / 2)), 0, std::max(w - 1, 0));
    // Rows count from the top: for a height of 100, y = 0.25 gives row 0 and y = 0 gives 100, held
    // at 99.
    const int row = std::clamp(static_cast<int>(static_cast<float>(h) - 400.0f * y), 0, std::max(h - 1, 0));
    return tex->GetAlphaAt(column, row);
}

// Mode 3 puts the top left corner at the origin, mode 1 the centre: 64 by 32 gives -32 to 32 and
// -16 to 16. For other modes the outputs are not set, so callers must check the result.
bool CResourceSprite::ScreenRect(int centering, float& left, float& top, float& right, float& bottom) {
    CResourceTex* tex = GetTextureResource();
    const int w = tex ? tex->SourceWidth() : 0, h = tex ? tex->SourceHeight() : 0;
    if (centering == 3) {
        left = 0, top = 0, right = static_cast<float>(w), bottom = static_cast<float>(h);
    } else if (centering == 1) {
        left = static_cast<float>(-(w / 2)), top = static_cast<float>(-(h / 2));
        right = static_cast<float>(w / 2), bottom = static_cast<float>(h / 2);
    } else {
        LogErrorMessage("Error, %d is an undefined centering mode.", centering);
        return false;
    }
    return true;
}

bool CResourceSprite::HitTestScreen(const D3DXMATRIX& matrix, int centering, float x, float y) {
    float l, t, r, b;
    if (!ScreenRect(centering, l, t, r, b)) return false;
    // Top left, top right and bottom right, widened by the same half pixel as in DrawScreenQuad.
    // Three corners are enough while the matrix keeps the sides parallel to the screen axes and
    // does not flip them.
    D3DXVECTOR3 c[3] = {{l - 0.5f, t - 0.5f, 0}, {r + 0.5f, t - 0.5f, 0}, {r + 0.5f, b + 0.5f, 0}};
    for (auto& p : c) D3DXVec3TransformCoord(&p, &p, &matrix);
    return x >= c[0].x && x <= c[1].x && y >= c[1].y && y <= c[2].y;
}

void CResourceSprite::DrawScreenQuad(const D3DXMATRIX& matrix, int centering, uint32_t colour, int cutMode,
                                     float fraction) {
    IDirect3DDevice8* d = Device();
    CResourceTex* tex = GetTextureResource();
    float l, t, r, b;
    if (!d || !tex || !tex->GetTexture() || !ScreenRect(centering, l, t, r, b)) return;
    float right = r + 0.5f, uRight = 1.0f;
    // Position and u shrink together, so the picture is cut and not squeezed. With centering 3,
    // width 100 and fraction 0.5, the right edge is 50.25 and u is 0.5. The cut is measured from x
    // = 0.
    if (cutMode == 1) right *= fraction, uRight = fraction;
    ScreenVertex v[4] = {{l - 0.5f, t - 0.5f, 0.1f, 10.0f, colour, 0, 0},
                         {right, t - 0.5f, 0.1f, 10.0f, colour, uRight, 0},
                         {right, b + 0.5f, 0.1f, 10.0f, colour, uRight, 1},
                         {l - 0.5f, b + 0.5f, 0.1f, 10.0f, colour, 0, 1}};
    for (auto& p : v) {
        D3DXVECTOR3 q(p.x, p.y, p.z);
        D3DXVec3TransformCoord(&q, &q, &matrix);
        p.x = q.x, p.y = q.y, p.z = q.z;
    }
    d->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_POINT);
    d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    // The quad leaves no depth behind, so it cannot hide what is drawn later.
    d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    d->SetRenderState(D3DRS_LIGHTING, 0);
    d->SetTexture(0, tex->GetTexture());
    rstate::BlendOn(d);
    rstate::AlphaTestOn(d, D3DCMP_GREATEREQUAL, 8);
    d->SetVertexShader(kScreenFvf);
    // Draws straight from the local array. Direct3D clears stream 0 afterwards, so a later buffer
    // draw must set its stream again, as Render does.
    d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(ScreenVertex));
    // These are fixed values, not the ones found on entry; code that needs other filters must set
    // them after this call.
    d->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
    d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    rstate::BlendAndTestOff(d);
    d->SetRenderState(D3DRS_LIGHTING, 1);
    d->SetRenderState(D3DRS_ZWRITEENABLE, 1);
}
