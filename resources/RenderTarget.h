// The texture services textures are made with: render-target creation,
// file loading (with the image's own size and format reported), and a scope
// that draws into a texture's top level and puts the previous target back.
#pragma once

#include "platform/D3D8Types.h"
#include "platform/D3DResult.h"
#include "resources/TextDrawer.h"

class IDirect3DDevice8;
class IDirect3DTexture8;
class IDirect3DSurface8;

struct TextureFileInfo {
    UINT width = 0, height = 0, mipLevels = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
};

// An A8R8G8B8 render target in the default pool (mips 0: a full chain).
HRESULT CreateTargetTexture(IDirect3DDevice8* device, UINT width, UINT height, UINT mips,
                            IDirect3DTexture8** texture);
// A texture from an image file in its own format: managed, or a default-pool
// render target when asked; mips 0 makes a full chain; triangle filtering
// with mirroring, no colour key.
HRESULT LoadTextureFile(IDirect3DDevice8* device, const char* path, UINT mips, bool renderTarget,
                        IDirect3DTexture8** texture, TextureFileInfo* info);

// While it lives, drawing goes into level 0 of the texture (no depth buffer).
class RenderTargetScope {
public:
    RenderTargetScope(IDirect3DDevice8* device, IDirect3DTexture8* texture);
    ~RenderTargetScope();
    RenderTargetScope(const RenderTargetScope&) = delete;
    RenderTargetScope& operator=(const RenderTargetScope&) = delete;
    bool Ok() const { return m_ok; }

private:
    struct Impl;
    Impl* m_impl = nullptr;
    bool m_ok = false;
};
