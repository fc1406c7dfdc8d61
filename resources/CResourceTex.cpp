// Texture resources: loading from files and as render targets, the device
// passes, alpha queries, and drawing text and colours into render targets.
#include "resources/CResourceTex.h"

#include <algorithm>
#include <cstddef>

#include "core/Log.h"
#include "platform/D3D8Interfaces.h"
#include "platform/DXErrorString.h"
#include "resources/RenderTarget.h"

// Keeps one Direct3D texture per resource and fills it by one of two routes. Load picks the route
// by the stored target width: zero reads the file, anything else creates a target and clears it to
// a colour. Both routes end in Store, which copies the surface description that the alpha queries,
// RenderText and Invalidate rely on. Text and colours are drawn inside a RenderTargetScope, so
// they need a texture that is already loaded. A failed load is remembered and blocks further
// attempts; SetRenderTarget lifts that block.
CResourceTex::~CResourceTex() {
    Invalidate();
    Delete();
}

// A texture already held stays in use, because Load returns early while there is one; the new size
// counts only once that texture is released. A width of 0 sends Load back to the file.
void CResourceTex::SetRenderTarget(float width, float height, D3DCOLOR clearColour) {
    m_rtWidth = width;
    m_rtHeight = height;
    m_clearColour = clearColour;
    ForgetLoadFailure();  // something new to load
}

void CResourceTex::Load() {
    // With m_refCount 1 a resource loads only if it is on demand; with 2 or more it loads either
    // way.
    if (m_texture || LoadFailed() || m_refCount < 1 || (!m_onDemand && m_refCount < 2) || !Device()) return;
    if (m_rtWidth != 0) LoadRenderTarget();
    else LoadFromFile();
    if (m_texture) Store();
}

void CResourceTex::LoadRenderTarget() {
    m_srcWidth = static_cast<int>(m_rtWidth);
    m_srcHeight = static_cast<int>(m_rtHeight);
    m_srcDepth = 1;
    m_srcMips = 1;
    m_srcFormat = D3DFMT_A8R8G8B8;
    // Sizes are truncated to whole pixels, then raised to at least 1 for the surface: a width of
    // 0.5 gives m_srcWidth 0 but a 1-pixel texture.
    const HRESULT hr = CreateTargetTexture(Device(), static_cast<UINT>(std::max(m_srcWidth, 1)),
                                           static_cast<UINT>(std::max(m_srcHeight, 1)),
                                           static_cast<UINT>(m_mipSetting), &m_texture);
    if (FAILED(hr)) {
        LogErrorMessage("CResourceTex: Unable to load texture %s. (%s)", GetName(), DXGetErrorString8A(hr));
        SafeRelease(m_texture);
        SetLoadFailed();
        return;
    }
    Store();
    Clear(m_clearColour);
}

void CResourceTex::LoadFromFile() {
    TextureFileInfo info;
    const HRESULT hr = LoadTextureFile(Device(), GetName(), static_cast<UINT>(m_mipSetting), m_mipSetting == 1,
                                       &m_texture, &info);
    if (FAILED(hr)) {
        LogErrorMessage("CResourceTex: Unable to load texture %s. (%s)", GetName(), DXGetErrorString8A(hr));
        SafeRelease(m_texture);
        SetLoadFailed();
        return;
    }
    m_srcWidth = static_cast<int>(info.width);
    m_srcHeight = static_cast<int>(info.height);
    m_srcDepth = 1;
    m_srcMips = static_cast<int>(info.mipLevels);
    m_srcFormat = info.format;
}

void CResourceTex::Store() {
    m_texture->GetLevelDesc(0, &m_desc);
    SetLoaded(true);
}

void CResourceTex::Invalidate() {
    // Direct3D 8 refuses a device reset while default-pool resources exist. The stored size and
    // colour survive, so a later Load can rebuild a target, though without the text drawn on it.
    if (m_texture && m_desc.Pool == D3DPOOL_DEFAULT) {
        SafeRelease(m_texture);
        SetLoaded(false);
    }
}

void CResourceTex::Delete() {
    SafeRelease(m_texture);
    SetLoaded(false);
}

void CResourceTex::EnsureLoaded() {
    if (!m_texture) Load();
}

bool CResourceTex::IsAlphaFormat() const {
    return m_desc.Format == D3DFMT_A8R8G8B8 || m_desc.Format == D3DFMT_A4R4G4B4 || m_desc.Format == D3DFMT_DXT3;
}

bool CResourceTex::GetAlphaAt(int x, int y) {
    if (!m_texture || m_desc.Format != D3DFMT_A4R4G4B4) return true;
    if (x < 0 || y < 0 || x >= static_cast<int>(m_desc.Width) || y >= static_cast<int>(m_desc.Height)) return false;
    D3DLOCKED_RECT locked;
    if (FAILED(m_texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY)) || !locked.pBits) {
        LogMessage("Failed to lock texture %s.", GetName());
        return false;
    }
    const auto* row = static_cast<const uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch;
    // Texels take two little-endian bytes, so for x = 3 the high byte is row[7]. It is copied out
    // before UnlockRect, after which the pointer is no longer valid.
    const uint8_t high = row[2 * x + 1];  // alpha nibble and red nibble
    m_texture->UnlockRect(0);
    // Any non-zero alpha counts: 0x1F has alpha 1 and passes, 0x0F has alpha 0 and does not.
    return (high & 0xF0) != 0;
}

bool CResourceTex::RenderText(int font, const RECT& rect, const char16_t* text) {
    if (!text) {
        LogErrorMessage("Rendertext passed a null");
        return false;
    }
    if (!m_texture) return false;
    RenderTargetScope target(Device(), m_texture);
    if (!target.Ok()) {
        LogErrorMessage("Error using D3DXCreateRenderToSurface");
        return false;
    }
    const UINT w = m_desc.Width, h = m_desc.Height;
    // A target can have a source size of 0, so the divisor is kept at 1 or more. With a 200-pixel
    // source on a 256-pixel surface, a left edge of 100 lands on 128.
    const UINT srcW = static_cast<UINT>(std::max(m_srcWidth, 1)), srcH = static_cast<UINT>(std::max(m_srcHeight, 1));
    RECT r;
    // Signed scaling: a negative edge stays negative and is clamped to 0.
    r.left = static_cast<int32_t>(int64_t{rect.left} * w / srcW);
    r.top = static_cast<int32_t>(int64_t{rect.top} * h / srcH);
    r.right = rect.right != 0 ? rect.right : static_cast<int32_t>(w);
    r.bottom = rect.bottom != 0 ? rect.bottom : static_cast<int32_t>(h);
    const int32_t left = std::clamp<int32_t>(r.left, 0, static_cast<int32_t>(w));
    const int32_t top = std::clamp<int32_t>(r.top, 0, static_cast<int32_t>(h));
    if (left != r.left || top != r.top)
        LogErrorMessage("Can't draw text to point %d,%d in texture %s, moving it.", static_cast<int>(rect.left),
                        static_cast<int>(rect.top), GetName());
    r.left = left;
    r.top = top;
    IDirect3DDevice8* d = Device();
    d->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_POINT);
    d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    if (ITextDrawer* drawer = GetTextDrawer()) drawer->DrawText(font, r, text);
    // Sets linear filtering outright, not the filters that were active before.
    d->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
    d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    return true;
}

bool CResourceTex::Clear(D3DCOLOR colour) {
    if (!m_texture) return false;
    RenderTargetScope target(Device(), m_texture);
    if (!target.Ok()) {
        LogErrorMessage("Error using D3DXCreateRenderToSurface");
        return false;
    }
    // Only the colour surface is cleared; without the depth and stencil flags the 1.0f and 0 are
    // ignored.
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
    return true;
}
