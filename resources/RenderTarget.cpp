// Texture creation, file loading and drawing into textures through the
// utility library's texture functions.
#include "resources/RenderTarget.h"

#include "platform/D3D8Interfaces.h"
#include "platform/D3DXTexture.h"

// Textures are created or loaded through D3DX, and a RenderTargetScope can then send drawing into
// one for as long as it lives. Render targets sit in the default pool, so they must be released
// before a device reset and made again afterwards, unlike managed textures.
HRESULT CreateTargetTexture(IDirect3DDevice8* device, UINT width, UINT height, UINT mips,
                            IDirect3DTexture8** texture) {
    return D3DXCreateTexture(device, width, height, mips, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                             texture);
}

HRESULT LoadTextureFile(IDirect3DDevice8* device, const char* path, UINT mips, bool renderTarget,
                        IDirect3DTexture8** texture, TextureFileInfo* info) {
    D3DXIMAGE_INFO image;
    // Default dimensions are rounded up to powers of two, so a 100 by 60 image gives a 128 by 64
    // texture while the info still reports 100 by 60.
    const HRESULT hr = D3DXCreateTextureFromFileExA(
        device, path, D3DX_DEFAULT, D3DX_DEFAULT, mips, renderTarget ? D3DUSAGE_RENDERTARGET : 0, D3DFMT_UNKNOWN,
        renderTarget ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED, D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR,
        D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR, 0, &image, nullptr, texture);
    if (SUCCEEDED(hr) && info) {
        info->width = image.Width;
        info->height = image.Height;
        info->mipLevels = image.MipLevels;
        info->format = image.Format;
    }
    return hr;
}

struct RenderTargetScope::Impl {
    IDirect3DSurface8* surface = nullptr;
    ID3DXRenderToSurface* rts = nullptr;
};

RenderTargetScope::RenderTargetScope(IDirect3DDevice8* device, IDirect3DTexture8* texture) : m_impl(new Impl) {
    D3DSURFACE_DESC desc;
    // The order matters: the surface must exist before it is described, and its description sizes
    // the helper. The first failure stops the chain and leaves Ok false.
    if (!device || !texture || FAILED(texture->GetSurfaceLevel(0, &m_impl->surface)) ||
        FAILED(m_impl->surface->GetDesc(&desc)) ||
        FAILED(D3DXCreateRenderToSurface(device, desc.Width, desc.Height, desc.Format, 0, D3DFMT_UNKNOWN, &m_impl->rts)))
        return;
    m_ok = SUCCEEDED(m_impl->rts->BeginScene(m_impl->surface, nullptr));
}

RenderTargetScope::~RenderTargetScope() {
    // EndScene must match a BeginScene that succeeded, and it comes before the helper and surface
    // it uses are released.
    if (m_ok) m_impl->rts->EndScene();
    SafeRelease(m_impl->rts);
    SafeRelease(m_impl->surface);
    delete m_impl;
}
