// The device text font: layout by platform/TextLayout, glyphs from the
// glyph cache, drawn as pre-transformed quads between the font's own
// drawing states and the caller's, which a state block puts back.
#include "platform/D3DXFont.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/FontFace.h"
#include "platform/GlyphAtlas.h"

namespace {

// Text becomes textured quads already in screen coordinates on a Direct3D 8 device. The creation
// function opens a face from a logical font record and hands it to a font object, whose measurer
// and glyph atlas both refer to that one face. A draw lays the text out, places the lines in the
// rectangle, looks glyphs up in the atlas and queues six vertices per visible glyph; the queue
// goes out in one batch, or earlier when the atlas fills up. Device states are swapped in by Begin
// and restored by End, and a draw outside that pair opens and closes it itself.
constexpr DWORD kFontFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// Heights beyond this are cut to it (no screen shows such a line).
constexpr int64_t kLargestHeight = 100000;

// Member order and size must match kFontFvf: position with rhw, diffuse, then one texture
// coordinate pair, 28 bytes in all. Flush passes sizeof as the stride, so a reordered or added
// member garbles the vertices.
struct FontVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};

// Adapter that lets the layout code ask the face for widths. It keeps only a reference, so the
// face must outlive it.
class FaceMeasure : public platform::TextMeasure {
public:
    explicit FaceMeasure(platform::FontFace& face) : m_face(face) {}
    int Advance(uint32_t codePoint) override { return m_face.Advance(codePoint); }

private:
    platform::FontFace& m_face;
};

// A quad's rectangle and texture rectangle, cut to a clip rectangle.
struct Quad {
    float left, top, right, bottom;
    float u0, v0, u1, v1;
    // Returns false when nothing of the quad is inside; merely touching an edge counts as outside.
    // Otherwise it trims the edges and moves the texture coordinates in proportion: left 10, right
    // 20, u 0 to 0.5 and a clip left of 12 give du 0.05 and u0 0.1.
    bool Clip(const RECT& clip) {
        const float cl = static_cast<float>(clip.left), ct = static_cast<float>(clip.top);
        const float cr = static_cast<float>(clip.right), cb = static_cast<float>(clip.bottom);
        if (right <= cl || left >= cr || bottom <= ct || top >= cb) return false;
        // Taken from the uncut quad, before any edge moves, so that the later trims share one
        // scale.
        const float du = (u1 - u0) / (right - left), dv = (v1 - v0) / (bottom - top);
        if (left < cl) u0 += (cl - left) * du, left = cl;
        if (right > cr) u1 -= (right - cr) * du, right = cr;
        if (top < ct) v0 += (ct - top) * dv, top = ct;
        if (bottom > cb) v1 -= (bottom - cb) * dv, bottom = cb;
        return true;
    }
};

class D3DXFontObject final : public ID3DXFont {
public:
    // Members are initialized in declaration order, so m_face must stay declared ahead of
    // m_measure and m_atlas, which both dereference it.
    D3DXFontObject(IDirect3DDevice8* device, const LOGFONT& logFont, std::unique_ptr<platform::FontFace> face)
        : m_device(device), m_logFont(logFont), m_face(std::move(face)), m_measure(*m_face),
          m_atlas(device, *m_face, AtlasSide(device, m_face->Height())) {
        m_device->AddRef();
    }
    ~D3DXFontObject() override {
        // The blocks are deleted through the device, so this must precede the release of the
        // font's own reference to it.
        if (m_savedBlock != 0) m_device->DeleteStateBlock(m_savedBlock);
        if (m_drawBlock != 0) m_device->DeleteStateBlock(m_drawBlock);
        m_device->Release();
    }

    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        // The count is copied to a local because no member may be read after delete.
        const ULONG left = --m_refs;
        if (left == 0) delete this;
        return left;
    }

    HRESULT Begin() override {
        // Begin does not nest. Capturing again here would store the font's own states as the
        // caller's, and one End closes the pair however often Begin was called.
        if (m_begun) return S_OK;
        if (!MakeBlocks()) return E_FAIL;
        // Capture must come before apply: it refreshes the saved block with the values the device
        // holds now, which are still the caller's.
        m_device->CaptureStateBlock(m_savedBlock);
        m_device->ApplyStateBlock(m_drawBlock);
        m_begun = true;
        return S_OK;
    }

    HRESULT End() override {
        if (!m_begun) return S_OK;
        m_device->ApplyStateBlock(m_savedBlock);
        m_begun = false;
        return S_OK;
    }

    void LayOut(const char16_t* text, int count, int width, DWORD format, platform::TextLayoutResult* out) override {
        platform::LayOutText(View(text, count), width, format, m_measure, out);
    }

    int GetLineHeight() override { return m_face->Height(); }

    HRESULT GetLogFont(LOGFONT* logFont) override {
        if (logFont == nullptr) return D3DERR_INVALIDCALL;
        *logFont = m_logFont;
        return S_OK;
    }

    int DrawTextW(const char16_t* text, int count, RECT* rect, DWORD format, D3DCOLOR colour) override {
        if (text == nullptr || rect == nullptr) return 0;
        const std::u16string_view view = View(text, count);
        platform::TextLayoutResult layout;
        // The view already has its length resolved, so the line indices in the layout refer to
        // this same view when DrawLines reads it.
        LayOut(view.data(), static_cast<int>(view.size()), rect->right - rect->left, format, &layout);
        const int height = static_cast<int>(layout.lines.size()) * GetLineHeight();
        // Measuring returns before Begin, so it changes no device state.
        if ((format & DT_CALCRECT) != 0) {
            rect->right = rect->left + layout.widest;
            rect->bottom = rect->top + height;
            return height;
        }
        // Only a pair opened by this call is closed by it; a caller's own Begin stays in force.
        const bool begun = m_begun;
        if (!begun && FAILED(Begin())) return 0;
        DrawLines(view, layout, *rect, format, colour, height);
        if (!begun) End();
        return height;
    }

private:
    // Doubles from 256 until eight line heights fit or 2048 is reached, then cuts to the device's
    // limit, but not below 16. A line height of 40 needs 320 and so gets 512.
    static int AtlasSide(IDirect3DDevice8* device, int lineHeight) {
        D3DCAPS8 caps;
        const int largest = SUCCEEDED(device->GetDeviceCaps(&caps)) ? static_cast<int>(caps.MaxTextureWidth) : 2048;
        int side = 256;
        while (side < 8 * lineHeight && side < 2048) side *= 2;
        return std::max(16, std::min(side, largest));
    }

    // A count of zero or more is taken as given without looking for a terminator; a negative one
    // reads up to the terminator.
    static std::u16string_view View(const char16_t* text, int count) {
        if (text == nullptr) return {};
        if (count >= 0) return std::u16string_view(text, static_cast<size_t>(count));
        return std::u16string_view(text);
    }

    // Records the same states into two blocks, because a capture refreshes only the states a block
    // already contains. The handles are stored after both succeed, so a failed attempt is tried
    // again at the next Begin.
    bool MakeBlocks() {
        if (m_drawBlock != 0) return true;
        DWORD blocks[2] = {0, 0};
        for (DWORD& block : blocks) {
            if (FAILED(m_device->BeginStateBlock())) return false;
            RecordDrawStates();
            if (FAILED(m_device->EndStateBlock(&block))) return false;
        }
        m_savedBlock = blocks[0];
        m_drawBlock = blocks[1];
        return true;
    }

    // Runs while a state block is being recorded, so these calls are stored and not applied. A
    // state that drawing changes must be listed here, or End will not restore it.
    void RecordDrawStates() {
        IDirect3DDevice8* d = m_device;
        d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
        d->SetRenderState(D3DRS_ALPHAREF, 1);
        d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetRenderState(D3DRS_LIGHTING, 0);
        d->SetRenderState(D3DRS_FOGENABLE, 0);
        d->SetRenderState(D3DRS_STENCILENABLE, 0);
        d->SetRenderState(D3DRS_CLIPPING, 1);
        d->SetRenderState(D3DRS_VERTEXBLEND, 0);
        d->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
        SetGlyphTextureStages(d);
        d->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
        d->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
        // Flush replaces the texture and the vertex shader, so both are recorded to bring them
        // into the saved block.
        d->SetTexture(0, nullptr);
        d->SetVertexShader(kFontFvf);
    }

    void DrawLines(std::u16string_view text, const platform::TextLayoutResult& layout, const RECT& rect,
                   DWORD format, D3DCOLOR colour, int height) {
        const int lineHeight = GetLineHeight();
        int y = rect.top;
        // DT_BOTTOM wins over DT_VCENTER. In a rectangle from 0 to 100, text 48 high starts at 52
        // or at 26.
        if ((format & DT_BOTTOM) != 0) y = rect.bottom - height;
        else if ((format & DT_VCENTER) != 0) y = rect.top + (rect.bottom - rect.top - height) / 2;
        const bool clip = (format & DT_NOCLIP) == 0;
        for (const platform::TextLine& line : layout.lines) {
            // Lines wholly outside are skipped but still advance y; partly visible ones are cut
            // glyph by glyph.
            if (!clip || (y + lineHeight > rect.top && y < rect.bottom)) {
                int x = rect.left;
                if ((format & DT_RIGHT) != 0) x = rect.right - line.width;
                else if ((format & DT_CENTER) != 0) x = rect.left + (rect.right - rect.left - line.width) / 2;
                DrawLine(text, line, x, y + m_face->Ascent(), clip ? &rect : nullptr, colour, format);
            }
            y += lineHeight;
        }
        Flush();
    }

    void DrawLine(std::u16string_view text, const platform::TextLine& line, int x, int baseline,
                  const RECT* clip, D3DCOLOR colour, DWORD format) {
        const int blank = m_face->Advance(u' ');
        for (size_t i = static_cast<size_t>(line.start); i < static_cast<size_t>(line.end);) {
            int units = 1;
            // Indices count UTF-16 units, so a surrogate pair must step by two, as reported in
            // units.
            const uint32_t cp = platform::CodePointAt(text, i, &units);
            i += static_cast<size_t>(units);
            const bool tab = cp == u'\t';
            // Tabs draw nothing and are a fixed width, not a stop: with a blank of 5 pixels, 40
            // when expanded and 5 otherwise.
            const int advance = tab ? ((format & DT_EXPANDTABS) != 0 ? 8 * blank : blank) : m_face->Advance(cp);
            if (!tab) AddGlyph(cp, x, baseline, clip, colour);
            x += advance;
        }
    }

    void AddGlyph(uint32_t cp, int x, int baseline, const RECT* clip, D3DCOLOR colour) {
        const platform::GlyphAtlas::Glyph* glyph = m_atlas.Find(cp);
        if (glyph == nullptr) {
            // The cache is full: draw what is queued, then start it over.
            Flush();
            // Queued quads hold coordinates into the atlas as filled so far, so they must be drawn
            // before the reset lets new glyphs take their places.
            m_atlas.Reset();
            glyph = m_atlas.Find(cp);
        }
        // A glyph missing even from the emptied atlas, or one without width, is not drawn;
        // DrawLine still moves on by its advance.
        if (glyph == nullptr || glyph->width == 0) return;
        Quad q;
        q.left = static_cast<float>(x + glyph->left);
        // The glyph's top is measured upwards from the baseline: baseline 100 and top 12 put the
        // edge at 88.
        q.top = static_cast<float>(baseline - glyph->top);
        q.right = q.left + static_cast<float>(glyph->width);
        q.bottom = q.top + static_cast<float>(glyph->height);
        q.u0 = glyph->u0, q.v0 = glyph->v0, q.u1 = glyph->u1, q.v1 = glyph->v1;
        if (clip != nullptr && !q.Clip(*clip)) return;
        // Direct3D 8 has pixel centres at whole coordinates and texel centres at halves; the
        // half-pixel shift lines them up for point sampling.
        const float l = q.left - 0.5f, t = q.top - 0.5f, r = q.right - 0.5f, b = q.bottom - 0.5f;
        const FontVertex corners[6] = {{l, t, 0.0f, 1.0f, colour, q.u0, q.v0}, {r, t, 0.0f, 1.0f, colour, q.u1, q.v0},
                                       {r, b, 0.0f, 1.0f, colour, q.u1, q.v1}, {l, t, 0.0f, 1.0f, colour, q.u0, q.v0},
                                       {r, b, 0.0f, 1.0f, colour, q.u1, q.v1}, {l, b, 0.0f, 1.0f, colour, q.u0, q.v1}};
        m_vertices.insert(m_vertices.end(), std::begin(corners), std::end(corners));
    }

    void Flush() {
        if (m_vertices.empty()) return;
        // New glyphs must reach the texture before the draw. If the upload fails, the queue is
        // still emptied, so old quads do not leak into a later draw.
        if (m_atlas.Upload()) {
            m_device->SetTexture(0, m_atlas.Texture());
            m_device->SetVertexShader(kFontFvf);
            m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(m_vertices.size() / 3), m_vertices.data(),
                                      sizeof(FontVertex));
        }
        m_vertices.clear();
    }

    ULONG m_refs = 1;
    IDirect3DDevice8* m_device;
    LOGFONT m_logFont;
    std::unique_ptr<platform::FontFace> m_face;
    FaceMeasure m_measure;
    platform::GlyphAtlas m_atlas;
    std::vector<FontVertex> m_vertices;
    DWORD m_savedBlock = 0, m_drawBlock = 0;
    bool m_begun = false;
};

}  // namespace

void SetGlyphTextureStages(IDirect3DDevice8* d) {
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    d->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    d->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

HRESULT D3DXCreateFontIndirect(IDirect3DDevice8* device, const LOGFONT* logFont, ID3DXFont** font) {
    // Cleared first, so a failure leaves the caller with null and not a stale pointer.
    if (font != nullptr) *font = nullptr;
    if (device == nullptr || logFont == nullptr || font == nullptr) return D3DERR_INVALIDCALL;
    platform::FontRequest request;
    // The name may fill all 32 bytes without a terminator, hence the bounded length.
    request.face.assign(logFont->lfFaceName, strnlen(logFont->lfFaceName, sizeof logFont->lfFaceName));
    // Widened before negating, because the lowest 32-bit value has no positive counterpart.
    const int64_t height = logFont->lfHeight < 0 ? -int64_t{logFont->lfHeight} : int64_t{logFont->lfHeight};
    request.pixelHeight = height == 0 ? 16 : static_cast<int>(std::min<int64_t>(height, kLargestHeight));
    request.cellHeight = logFont->lfHeight >= 0;
    request.bold = logFont->lfWeight >= FW_SEMIBOLD;
    request.italic = logFont->lfItalic != 0;
    std::unique_ptr<platform::FontFace> face = platform::FontFace::Open(request);
    if (!face) return E_FAIL;
    *font = new D3DXFontObject(device, *logFont, std::move(face));
    return S_OK;
}
