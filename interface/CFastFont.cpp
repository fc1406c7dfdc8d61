// Fast fonts: the glyph texture, the buffer and state blocks, and drawing.
#include "interface/CFastFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/D3DXFont.h"
#include "platform/FontFace.h"

namespace {

// Draws text as textured quads from one texture that holds the glyphs. InitDeviceObjects picks a
// glyph size that fits and fills the texture, RestoreDeviceObjects makes the vertex buffer and two
// state blocks, and DrawText uses all of them. Init has to come before Restore, which needs the
// stored device and records the texture in the blocks. Teardown runs the other way: the blocks are
// deleted through the device, so Destroy calls InvalidateDeviceObjects before DeleteDeviceObjects
// clears it.
constexpr DWORD kFastFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;  // 0x144
constexpr UINT kStride = 28;
constexpr int kFlushTriangles = 294 / 3;  // the buffer holds 300 vertices
constexpr int kDefaultPixelHeight = 16;
constexpr int kMaxShrinks = 64;

// The field order is the one kFastFvf prescribes: 16 bytes of position already in screen space, 4
// of colour and 8 of texture coordinates, 28 in all.
struct FastVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(FastVertex) == kStride, "fast-font vertices are 28 bytes");

uint16_t Texel(uint8_t coverage) {
    // The upper four bits of the coverage become the alpha: 200 gives 12 and the texel 0xCFFF.
    // Coverage below 16 gives an empty texel.
    const uint16_t a = coverage >> 4;
    return a != 0 ? static_cast<uint16_t>((a << 12) | 0x0FFF) : 0;
}

}  // namespace

// The face at the size that fits the texture, and where each glyph goes.
struct CFastFont::Raster {
    std::unique_ptr<platform::FontFace> face;
    FastGlyphCell cells[kFastGlyphCount];
};

CFastFont::CFastFont(const char* face, int height, uint32_t flags) : m_height(height), m_flags(flags) {
    if (face != nullptr) std::strncpy(m_face, face, kFaceSize - 1);
}

CFastFont::~CFastFont() { Destroy(); }

const CFastFont::GlyphRect& CFastFont::Glyph(char c) const {
    // The unsigned cast keeps bytes above 127 from turning negative. A character outside the table
    // gets entry 0, the glyph of kFastFirstChar.
    const int i = static_cast<unsigned char>(c) - kFastFirstChar;
    return m_glyphs[i >= 0 && i < kFastGlyphCount ? i : 0];
}

HRESULT CFastFont::InitDeviceObjects(IDirect3DDevice8* device) {
    m_device = device;
    if (device == nullptr) return E_FAIL;
    UINT side = FastFontTextureSide(m_height);
    m_textScale = 1.0f;
    D3DCAPS8 caps;
    if (SUCCEEDED(device->GetDeviceCaps(&caps)) && caps.MaxTextureWidth > 0 && caps.MaxTextureWidth < side) {
        // If a side of 1024 is wanted and the device allows 256, the scale becomes 0.25. Glyphs
        // are then rendered smaller, and DrawText divides by the scale to get the intended size
        // back on screen.
        m_textScale = static_cast<float>(caps.MaxTextureWidth) / static_cast<float>(side);
        side = caps.MaxTextureWidth;
    }
    m_texWidth = m_texHeight = side;
    // The glyphs are drawn smaller until every one fits the texture.
    Raster raster;
    int cx[kFastGlyphCount], cy[kFastGlyphCount];
    for (int attempt = 0;; ++attempt) {
        int pixels = FastFontPixelHeight(m_height, m_textScale);
        if (pixels <= 0) pixels = kDefaultPixelHeight;
        platform::FontRequest request{m_face, pixels, false, (m_flags & kBold) != 0, (m_flags & kItalic) != 0};
        raster.face = platform::FontFace::Open(request);
        if (!raster.face) return E_FAIL;
        int64_t area = 0;
        for (int i = 0; i < kFastGlyphCount; ++i) {
            cx[i] = raster.face->Advance(static_cast<uint32_t>(kFastFirstChar + i));
            cy[i] = raster.face->Height();
            // Each glyph is counted with one extra texel in width and height. The sum only
            // estimates the next scale; LayOutFastGlyphs decides whether the glyphs fit.
            area += int64_t{cx[i] + 1} * (cy[i] + 1);
        }
        if (LayOutFastGlyphs(cx, cy, int(side), int(side), raster.cells)) break;
        if (attempt == kMaxShrinks || pixels <= 1) return E_FAIL;
        // Area grows with the square of the scale, hence the root: a side of 256 and an area of
        // 102400 give sqrt(0.64) = 0.8. When the area would fit but the layout does not, the root
        // can reach 1 or more; the cap of 0.9 makes each retry smaller all the same.
        const double fit = std::sqrt(double(side) * double(side) / double(std::max<int64_t>(area, 1)));
        m_textScale *= static_cast<float>(std::min(0.9, fit));
    }
    // A managed texture survives a device reset, so it belongs to Init and Delete and not to
    // Restore and Invalidate.
    const HRESULT hr = device->CreateTexture(side, side, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &m_texture);
    if (FAILED(hr) || m_texture == nullptr) {
        m_texture = nullptr;
        return FAILED(hr) ? hr : E_FAIL;
    }
    return FillTexture(raster);
}

// White glyphs on nothing: each glyph's coverage, cut to its cell, becomes
// the four-bit alpha of white texels.
HRESULT CFastFont::FillTexture(const Raster& raster) {
    D3DLOCKED_RECT locked;
    const HRESULT hr = m_texture->LockRect(0, &locked, nullptr, 0);
    if (FAILED(hr) || locked.pBits == nullptr) return FAILED(hr) ? hr : E_FAIL;
    auto* bits = static_cast<uint8_t*>(locked.pBits);
    // Cleared row by row because the pitch may exceed the two bytes per texel. Gaps between cells
    // and glyphs without an image thus stay transparent.
    for (UINT row = 0; row < m_texHeight; ++row) std::memset(bits + row * UINT(locked.Pitch), 0, m_texWidth * 2u);
    const float w = static_cast<float>(m_texWidth), h = static_cast<float>(m_texHeight);
    for (int i = 0; i < kFastGlyphCount; ++i) {
        const FastGlyphCell& cell = raster.cells[i];
        // Set before rendering, so a glyph that yields no image still has the rectangle DrawText
        // takes its advance from.
        m_glyphs[i] = {static_cast<float>(cell.x) / w, static_cast<float>(cell.y) / h,
                       static_cast<float>(cell.x + cell.cx) / w, static_cast<float>(cell.y + cell.cy) / h};
        platform::GlyphImage image;
        if (!raster.face->Render(static_cast<uint32_t>(kFastFirstChar + i), &image)) continue;
        // The baseline lies Ascent rows below the top of the cell, and image.top counts up from
        // it: cell.y 40, ascent 13 and top 10 put the first row at 43.
        const int originX = cell.x + image.left, originY = cell.y + raster.face->Ascent() - image.top;
        for (int gy = 0; gy < image.height; ++gy) {
            const int ty = originY + gy;
            // Rows outside the cell are dropped, as are columns below, so a glyph that overhangs
            // its cell does not mark its neighbours.
            if (ty < cell.y || ty >= cell.y + cell.cy || ty >= int(m_texHeight)) continue;
            auto* texels = reinterpret_cast<uint16_t*>(bits + ty * locked.Pitch);
            for (int gx = 0; gx < image.width; ++gx) {
                const int tx = originX + gx;
                if (tx < cell.x || tx >= cell.x + cell.cx || tx >= int(m_texWidth)) continue;
                texels[tx] = Texel(image.coverage[size_t(gy) * size_t(image.width) + size_t(gx)]);
            }
        }
    }
    m_texture->UnlockRect(0);
    return S_OK;
}

HRESULT CFastFont::RestoreDeviceObjects() {
    if (m_device == nullptr) return E_FAIL;
    const HRESULT hr =
        m_device->CreateVertexBuffer(kVertexBytes, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &m_vb);
    if (FAILED(hr) || m_vb == nullptr) {
        m_vb = nullptr;
        return FAILED(hr) ? hr : E_FAIL;
    }
    // Both blocks record the same states. For m_savedBlock this only fixes which states it covers;
    // DrawText overwrites its values with the caller's at each capture.
    DWORD* blocks[2] = {&m_savedBlock, &m_drawBlock};
    for (DWORD* block : blocks) {
        m_device->BeginStateBlock();
        RecordStates();
        if (FAILED(m_device->EndStateBlock(block))) *block = 0;
    }
    return S_OK;
}

// DrawText puts back what the blocks cover, so a further state that text drawing changes should be
// set here to be restored as well.
void CFastFont::RecordStates() {
    IDirect3DDevice8* d = m_device;
    d->SetTexture(0, m_texture);
    d->SetRenderState(D3DRS_ZENABLE, (m_flags & kDepthTest) != 0 ? D3DZB_TRUE : D3DZB_FALSE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    // Together with the comparison below, this discards pixels whose final alpha is under 8 of
    // 255.
    d->SetRenderState(D3DRS_ALPHAREF, 8);
    d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    d->SetRenderState(D3DRS_STENCILENABLE, 0);
    d->SetRenderState(D3DRS_CLIPPING, 1);
    d->SetRenderState(D3DRS_EDGEANTIALIAS, 0);
    d->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    d->SetRenderState(D3DRS_VERTEXBLEND, 0);
    d->SetRenderState(D3DRS_INDEXEDVERTEXBLENDENABLE, 0);
    d->SetRenderState(D3DRS_FOGENABLE, 0);
    SetGlyphTextureStages(d);
}

HRESULT CFastFont::InvalidateDeviceObjects() {
    SafeRelease(m_vb);
    if (m_device != nullptr) {
        if (m_savedBlock != 0) m_device->DeleteStateBlock(m_savedBlock);
        if (m_drawBlock != 0) m_device->DeleteStateBlock(m_drawBlock);
    }
    // Zero stands for no block, so a repeated call, as from Destroy after an earlier invalidate,
    // deletes nothing twice.
    m_savedBlock = m_drawBlock = 0;
    return S_OK;
}

HRESULT CFastFont::DeleteDeviceObjects() {
    SafeRelease(m_texture);
    m_device = nullptr;
    return S_OK;
}

void CFastFont::Destroy() {
    InvalidateDeviceObjects();
    DeleteDeviceObjects();
}

// Draws what the buffer holds and locks it again; false when it cannot.
bool CFastFont::Flush(BYTE*& data, int& triangles) {
    // The buffer has to be unlocked before it is drawn from. The old pointer is dropped with it,
    // and the caller gets a new one through data.
    m_vb->Unlock();
    data = nullptr;
    if (triangles > 0) m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(triangles));
    triangles = 0;
    // Discarding lets the driver supply fresh memory while the device may still be reading the
    // vertices just drawn. Writing starts again at the front, in step with triangles being 0.
    return SUCCEEDED(m_vb->Lock(0, 0, &data, D3DLOCK_DISCARD)) && data != nullptr;
}

HRESULT CFastFont::DrawText(float x, float y, uint32_t colour, const char* text, uint32_t) {
    if (m_device == nullptr || m_vb == nullptr || m_texture == nullptr) return E_FAIL;
    // The caller's states must be captured before the drawing states replace them.
    m_device->CaptureStateBlock(m_savedBlock);
    m_device->ApplyStateBlock(m_drawBlock);
    m_device->SetVertexShader(kFastFvf);
    m_device->SetPixelShader(0);
    m_device->SetStreamSource(0, m_vb, kStride);
    BYTE* data = nullptr;
    int triangles = 0;
    const float startX = x;
    const float texW = static_cast<float>(m_texWidth), texH = static_cast<float>(m_texHeight);
    // The height of a cell in texels, brought back to screen size: 12 texels at a scale of 0.5
    // move the next line down by 24 pixels.
    const float lineAdvance = (Glyph(' ').v1 - Glyph(' ').v0) * texH / m_textScale;
    bool locked = SUCCEEDED(m_vb->Lock(0, 0, &data, D3DLOCK_DISCARD)) && data != nullptr;
    for (const char* p = text != nullptr ? text : ""; locked && *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '\n') {
            x = startX;
            y += lineAdvance;
            continue;
        }
        // Characters outside the table are skipped without an advance, so Glyph's fallback is not
        // used for them.
        if (c < kFastFirstChar || c > kFastLastChar) continue;
        const GlyphRect& g = Glyph(static_cast<char>(c));
        const float w = (g.u1 - g.u0) * texW / m_textScale, h = (g.v1 - g.v0) * texH / m_textScale;
        if (c != ' ') {
            // Direct3D 8 puts pixel centres at whole coordinates; the shift by half a pixel lines
            // texels up with pixels and keeps the glyphs sharp.
            const float l = x - 0.5f, t = y - 0.5f, r = x + w - 0.5f, b = y + h - 0.5f;
            const FastVertex quad[6] = {{l, t, 0.9f, 1.0f, colour, g.u0, g.v0}, {r, t, 0.9f, 1.0f, colour, g.u1, g.v0},
                                        {l, b, 0.9f, 1.0f, colour, g.u0, g.v1}, {r, t, 0.9f, 1.0f, colour, g.u1, g.v0},
                                        {r, b, 0.9f, 1.0f, colour, g.u1, g.v1}, {l, b, 0.9f, 1.0f, colour, g.u0, g.v1}};
            std::memcpy(data + static_cast<size_t>(triangles) * 3 * kStride, quad, sizeof quad);
            triangles += 2;
        }
        // A space gets here too: it moves the pen but adds no quad.
        x += w;
        // Triangles come in pairs, so 98 passes and leaves room for one more quad of 6 vertices.
        // At 100 the buffer's 300 vertices are used up and it is flushed.
        if (triangles > kFlushTriangles) locked = Flush(data, triangles);
    }
    // After a failed Flush the buffer is not locked and triangles is 0, so both steps are skipped
    // and the caller's states are still restored.
    if (locked) m_vb->Unlock();
    if (triangles > 0) m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(triangles));
    m_device->ApplyStateBlock(m_savedBlock);
    return S_OK;
}
