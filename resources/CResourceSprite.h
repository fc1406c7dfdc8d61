// Sprite resource: a textured quad standing on y = 0 (400 texels a world
// unit) drawn from a managed vertex buffer, and the screen-space quad and
// hit test that pictures use.
#pragma once

#include <string>

#include "platform/D3DXMath.h"
#include "resources/CResource.h"

class CResourceTex;
class IDirect3DVertexBuffer8;

struct SpriteVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(SpriteVertex) == 36, "sprite vertices are 36 bytes");

class CResourceSprite : public CResource {
public:
    ~CResourceSprite() override;

    void Load() override;
    void Invalidate() override;
    void EnsureLoaded() override { Load(); }
    void Delete() override {}
    // Draws the quad with the current world transform; nothing without a
    // vertex buffer.
    virtual void Render();

    void SetTextureName(const char* file);
    // Gives the sprite a render-target texture named after the sprite.
    int InitFromTexture(float width, float height, uint32_t clearColour);
    void Reload();
    bool HasAlphaTexture();
    bool AlphaTestAt(float x, float y);
    bool HitTestScreen(const D3DXMATRIX& matrix, int centering, float x, float y);
    void DrawScreenQuad(const D3DXMATRIX& matrix, int centering, uint32_t colour, int cutMode, float fraction);

    void SetMipSetting(int mips) { m_mipSetting = mips; }
    int GetTextureId() const { return m_textureId; }
    CResourceTex* GetTextureResource() const;
    const SpriteVertex* Vertices() const { return m_vertices; }
    IDirect3DVertexBuffer8* VertexBuffer() const { return m_vb; }

private:
    // The rectangle of the centering mode in source-image pixels; false for
    // an unknown mode (logged).
    bool ScreenRect(int centering, float& left, float& top, float& right, float& bottom);

    SpriteVertex m_vertices[4] = {};
    int m_textureId = 0;
    std::string m_textureFile;
    IDirect3DVertexBuffer8* m_vb = nullptr;
    int m_mipSetting = 0;
};
