// Texture resource: a texture read from its file (managed pool, or a
// default-pool render target when the mip setting is 1), or a render target
// of a given size that text and colours are drawn into.
#pragma once

#include "platform/D3D8Types.h"
#include "resources/CResource.h"

class IDirect3DTexture8;

class CResourceTex : public CResource {
public:
    ~CResourceTex() override;

    // Loads only with a reference besides the texture list's own.
    void Load() override;
    // Frees default-pool textures only (managed ones survive a reset).
    void Invalidate() override;
    void EnsureLoaded() override;
    void Delete() override;

    // The next Load makes a render target of this size.
    void SetRenderTarget(float width, float height, D3DCOLOR clearColour);
    void SetMipSetting(int mips) { m_mipSetting = mips; }
    int GetMipSetting() const { return m_mipSetting; }
    // A8R8G8B8, A4R4G4B4 and DXT3 have alpha.
    bool IsAlphaFormat() const;
    // Whether the texel is opaque: only A4R4G4B4 textures are looked at (the
    // alpha nibble); a texel outside the texture is not opaque.
    bool GetAlphaAt(int x, int y);
    // Draws text through the registered text drawer into the rectangle
    // (source-image pixels; a zero right or bottom means the whole surface).
    bool RenderText(int font, const RECT& rect, const char16_t* text);
    // Fills the texture with the colour.
    bool Clear(D3DCOLOR colour);

    IDirect3DTexture8* GetTexture() const { return m_texture; }
    const D3DSURFACE_DESC& GetSurfaceDesc() const { return m_desc; }
    int SourceWidth() const { return m_srcWidth; }
    int SourceHeight() const { return m_srcHeight; }

private:
    void LoadRenderTarget();
    void LoadFromFile();
    void Store();

    int m_srcWidth = 0, m_srcHeight = 0, m_srcDepth = 0, m_srcMips = 0;
    D3DFORMAT m_srcFormat = D3DFMT_UNKNOWN;
    IDirect3DTexture8* m_texture = nullptr;
    D3DSURFACE_DESC m_desc;
    int m_mipSetting = 0;
    float m_rtWidth = 0, m_rtHeight = 0;
    D3DCOLOR m_clearColour = 0;
};
