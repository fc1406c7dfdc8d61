// The glyph cache of a device text font: glyphs rendered by the face once,
// packed in rows into one A8R8G8B8 texture of the device (white, alpha =
// coverage through a gamma of 1.45), and looked up by code point. When the texture is full the
// cache is emptied and filled again from the glyphs still in use.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/D3D8Interfaces.h"

namespace platform {

class FontFace;

class GlyphAtlas {
public:
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        int width = 0, height = 0;  // 0 for a glyph with nothing to draw (a blank)
        int left = 0, top = 0;      // as in GlyphImage
    };

    // A square texture of `side` pixels; nothing is made before the first use.
    GlyphAtlas(IDirect3DDevice8* device, FontFace& face, int side);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The glyph of the code point, rendered into the cache the first time;
    // null when the cache has no room left for it (a glyph larger than the
    // whole texture never fits).
    const Glyph* Find(uint32_t codePoint);
    // Forgets every glyph (after the quads that used them were drawn).
    void Reset();
    // Copies the glyphs rendered since the last upload into the texture
    // (made on the first call); false when it cannot be made or locked.
    bool Upload();
    IDirect3DTexture8* Texture() const { return m_texture; }
    int Side() const { return m_side; }

private:
    bool Place(int width, int height, int* x, int* y);

    IDirect3DDevice8* m_device;
    FontFace& m_face;
    int m_side;
    IDirect3DTexture8* m_texture = nullptr;
    std::vector<uint32_t> m_pixels;  // the texture's copy, top row first
    std::unordered_map<uint32_t, Glyph> m_glyphs;
    int m_rowX = 0, m_rowY = 0, m_rowHeight = 0;
    int m_dirtyTop = 0, m_dirtyBottom = 0;  // rows to upload, [top, bottom)
};

}  // namespace platform
