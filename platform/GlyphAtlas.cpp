// The device text font's glyph cache.
#include "platform/GlyphAtlas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/FontFace.h"

namespace platform {
namespace {

// Coverage to alpha through a gamma, as the desktop's antialiased text
// does: thin strokes keep their weight instead of fading to grey.
uint32_t AlphaOf(uint8_t coverage) {
    // Built once, on the first call. The exponent 1/1.45 keeps 0 and 255 as they are and lifts
    // what lies between: coverage 64 becomes alpha 98.
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> t{};
        for (int i = 0; i < 256; ++i) t[size_t(i)] = uint8_t(std::lround(255.0 * std::pow(i / 255.0, 1.0 / 1.45)));
        return t;
    }();
    return table[coverage];
}

}  // namespace

GlyphAtlas::GlyphAtlas(IDirect3DDevice8* device, FontFace& face, int side)
    : m_device(device), m_face(face), m_side(std::max(side, 16)) {}

// Only the texture is owned. The device and the face are borrowed and must stay valid while Find
// and Upload are in use.
GlyphAtlas::~GlyphAtlas() { SafeRelease(m_texture); }

// Ends the life of every pointer Find has returned. The texture is kept, so all rows are marked
// dirty and the next Upload wipes the old glyphs from it.
void GlyphAtlas::Reset() {
    m_glyphs.clear();
    std::fill(m_pixels.begin(), m_pixels.end(), 0u);
    m_rowX = m_rowY = m_rowHeight = 0;
    m_dirtyTop = 0;
    m_dirtyBottom = m_side;
}

// Rows of glyphs with one free pixel between neighbours.
bool GlyphAtlas::Place(int width, int height, int* x, int* y) {
    if (width + 1 > m_side || height + 1 > m_side) return false;
    // With a side of 64 and 40 pixels used, a glyph 24 wide needs 65 with its gap and starts a new
    // row, below the tallest glyph of this one.
    if (m_rowX + width + 1 > m_side) {
        m_rowY += m_rowHeight;
        m_rowX = 0;
        m_rowHeight = 0;
    }
    // A refusal can come after the move to a new row. The cursor stays there, and a lower glyph
    // may still fit.
    if (m_rowY + height + 1 > m_side) return false;
    *x = m_rowX;
    *y = m_rowY;
    m_rowX += width + 1;
    m_rowHeight = std::max(m_rowHeight, height + 1);
    return true;
}

const GlyphAtlas::Glyph* GlyphAtlas::Find(uint32_t codePoint) {
    if (auto it = m_glyphs.find(codePoint); it != m_glyphs.end()) return &it->second;
    GlyphImage image;
    Glyph glyph;
    // A face taller than the texture has no glyph that fits: none is rendered.
    if (m_face.Height() < m_side && m_face.Render(codePoint, &image) && image.width > 0 && image.height > 0) {
        int x = 0, y = 0;
        // Nothing is stored on this path, so the same code point is rendered again when asked for
        // after a Reset.
        if (!Place(image.width, image.height, &x, &y)) return nullptr;
        if (m_pixels.empty()) m_pixels.assign(static_cast<size_t>(m_side) * static_cast<size_t>(m_side), 0u);
        for (int row = 0; row < image.height; ++row) {
            uint32_t* target = &m_pixels[static_cast<size_t>(y + row) * static_cast<size_t>(m_side) + size_t(x)];
            const uint8_t* source = &image.coverage[static_cast<size_t>(row) * static_cast<size_t>(image.width)];
            for (int column = 0; column < image.width; ++column)
                target[column] = (AlphaOf(source[column]) << 24) | 0x00FFFFFFu;
        }
        const float side = static_cast<float>(m_side);
        glyph.u0 = static_cast<float>(x) / side;
        glyph.v0 = static_cast<float>(y) / side;
        glyph.u1 = static_cast<float>(x + image.width) / side;
        glyph.v1 = static_cast<float>(y + image.height) / side;
        glyph.width = image.width;
        glyph.height = image.height;
        glyph.left = image.left;
        glyph.top = image.top;
        // An empty range is first moved to y; otherwise its old top of 0 would win the minimum. A
        // glyph at row 40, 12 high, then gives [40, 52) and not [0, 52).
        if (m_dirtyBottom <= m_dirtyTop) m_dirtyTop = y, m_dirtyBottom = y;
        m_dirtyTop = std::min(m_dirtyTop, y);
        m_dirtyBottom = std::max(m_dirtyBottom, y + image.height);
    }
    // Blanks and code points the face can't render are stored too, with zero size, so they are not
    // tried again. Map elements don't move on a rehash, so the pointer holds until Reset.
    return &m_glyphs.emplace(codePoint, glyph).first->second;
}

bool GlyphAtlas::Upload() {
    if (m_device == nullptr) return false;
    const UINT side = static_cast<UINT>(m_side);
    if (m_texture == nullptr) {
        if (FAILED(m_device->CreateTexture(side, side, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_texture)) ||
            m_texture == nullptr) {
            m_texture = nullptr;
            return false;
        }
        // A new texture has no defined contents, so every row must go up, not just those changed
        // lately.
        m_dirtyTop = 0;
        m_dirtyBottom = m_side;
    }
    if (m_dirtyBottom <= m_dirtyTop) return true;
    // The range can cover the whole side before any glyph was drawn; the copy below then needs
    // zeroed pixels to read.
    if (m_pixels.empty()) m_pixels.assign(static_cast<size_t>(m_side) * static_cast<size_t>(m_side), 0u);
    D3DLOCKED_RECT locked;
    // A failed lock leaves the dirty range as it was, so the next call tries the same rows again.
    if (FAILED(m_texture->LockRect(0, &locked, nullptr, 0)) || locked.pBits == nullptr) return false;
    for (int row = m_dirtyTop; row < m_dirtyBottom; ++row)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + static_cast<ptrdiff_t>(row) * locked.Pitch,
                    &m_pixels[static_cast<size_t>(row) * side], side * 4u);
    m_texture->UnlockRect(0);
    m_dirtyTop = m_dirtyBottom = 0;
    return true;
}

}  // namespace platform
