// A fast font: the characters 32 to 126 drawn once into one A4R4G4B4
// texture (white, four-bit alpha), then text drawn as textured screen quads
// from one dynamic vertex buffer of 300 vertices, flushed every 50 glyphs,
// between two state blocks (the caller's states are captured before and put
// back after). Pictures, meters and text inputs draw their short texts so.
#pragma once

#include <cstdint>

#include "interface/FastFontAtlas.h"
#include "platform/D3D8Interfaces.h"

class CFastFont {
public:
    static constexpr uint32_t kBold = 1;
    static constexpr uint32_t kItalic = 2;
    static constexpr uint32_t kDepthTest = 4;
    static constexpr int kFaceSize = 80;
    static constexpr UINT kVertexBytes = 8400;  // 300 vertices of 28 bytes

    // Text scale 1; nothing is made yet. The face is cut to 79 characters.
    CFastFont(const char* face, int height, uint32_t flags);
    ~CFastFont();
    CFastFont(const CFastFont&) = delete;
    CFastFont& operator=(const CFastFont&) = delete;

    // Builds the glyph texture on the device. E_FAIL when no face can be
    // had; the texture creation's result when it fails.
    HRESULT InitDeviceObjects(IDirect3DDevice8* device);
    // The vertex buffer and the two state blocks.
    HRESULT RestoreDeviceObjects();
    // Releases the vertex buffer, deletes the state blocks.
    HRESULT InvalidateDeviceObjects();
    // Releases the texture and forgets the device.
    HRESULT DeleteDeviceObjects();
    // InvalidateDeviceObjects, then DeleteDeviceObjects.
    void Destroy();

    // Draws the narrow text with its top-left corner at screen pixel (x, y):
    // '\n' goes back to x one line down, characters outside 32..126 are
    // skipped. E_FAIL without a device; flags are not used.
    HRESULT DrawText(float x, float y, uint32_t colour, const char* text, uint32_t flags);

    struct GlyphRect {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };
    // What the glyph texture holds (for tests and tools).
    const GlyphRect& Glyph(char c) const;
    UINT TextureWidth() const { return m_texWidth; }
    UINT TextureHeight() const { return m_texHeight; }
    float TextScale() const { return m_textScale; }
    IDirect3DTexture8* Texture() const { return m_texture; }
    bool IsReady() const { return m_device != nullptr && m_texture != nullptr && m_vb != nullptr; }

private:
    struct Raster;
    HRESULT FillTexture(const Raster& raster);
    void RecordStates();
    bool Flush(BYTE*& data, int& triangles);

    char m_face[kFaceSize] = {};
    int m_height;
    uint32_t m_flags;
    IDirect3DDevice8* m_device = nullptr;
    IDirect3DTexture8* m_texture = nullptr;
    IDirect3DVertexBuffer8* m_vb = nullptr;
    UINT m_texWidth = 0, m_texHeight = 0;
    float m_textScale = 1.0f;
    GlyphRect m_glyphs[kFastGlyphCount];
    DWORD m_savedBlock = 0, m_drawBlock = 0;
};
