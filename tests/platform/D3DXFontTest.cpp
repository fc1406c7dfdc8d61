// The device text font on the recording device, with the machine's real
// faces (fonts-liberation2): metrics within tolerance, measuring, the drawn
// quads and the caller's states put back.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/D3DXFont.h"
#include "platform/FontFace.h"
#include "platform/RecordingDevice.h"

namespace {

// A positive lfHeight asks for the height of the whole cell, not of the em, so Arial(36) gives
// lines of 36 pixels.
LOGFONT Arial(int height) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = FW_MEDIUM;
    std::strcpy(lf.lfFaceName, "Arial");
    return lf;
}

struct FontOnDevice {
    explicit FontOnDevice(int height) {
        const LOGFONT lf = Arial(height);
        // ASSERT_ macros cannot be used in a constructor, so a failure here does not stop the
        // test; each test therefore checks font for null before using it.
        EXPECT_EQ(D3DXCreateFontIndirect(device, &lf, &font), S_OK);
    }
    ~FontOnDevice() {
        // The font is released before the device it was created on.
        SafeRelease(font);
        device->Release();
    }
    int Width(const char16_t* text) {
        // DT_CALCRECT measures instead of drawing and writes the extent into the rectangle. As
        // left is 0, right is the width; there is no word break, so the text stays on one line.
        RECT r{0, 0, 10000, 0};
        font->DrawTextW(text, -1, &r, DT_CALCRECT, 0);
        return r.right;
    }
    // The member initialisers run before the constructor body, so the device exists when the font
    // is created on it.
    RecordingDevice* device = new RecordingDevice();
    ID3DXFont* font = nullptr;
};

}  // namespace

TEST(FontFace, ArialIsLiberationSansWithItsCellHeight) {
    platform::FontRequest request;
    request.face = "Arial";
    request.pixelHeight = 36;
    auto face = platform::FontFace::Open(request);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->FamilyName(), "Liberation Sans");
    EXPECT_EQ(face->Height(), 36);
    // Arial's metrics: an ascent of about 0.905 of the em, the em about 32 px here.
    EXPECT_NEAR(face->Ascent(), 29, 1);
    EXPECT_NEAR(face->Advance('M'), 27, 2);
    EXPECT_EQ(face->Advance('\n'), 0);
    // The cell is about 36/32 of the em, so an em of 36 gives a cell of about 40.5 pixels, within
    // one of 41.
    request.cellHeight = false;  // 36 is the em now: the cell grows
    auto em = platform::FontFace::Open(request);
    ASSERT_NE(em, nullptr);
    EXPECT_NEAR(em->Height(), 41, 1);
    platform::GlyphImage glyph;
    EXPECT_TRUE(face->Render('W', &glyph));
    EXPECT_GT(glyph.width, 20);
    // A blank has no image and Render returns false, though that is no error.
    EXPECT_FALSE(face->Render(' ', &glyph));
}

TEST(FontFace, AFontFileThatIsNoFontIsRefused) {
    EXPECT_FALSE(platform::AddFontFile("no\\such\\font.ttf"));
    EXPECT_FALSE(platform::AddFontFile(""));
}

TEST(D3DXFont, MeasuresLinesOfTheCellHeight) {
    FontOnDevice f(36);
    ASSERT_NE(f.font, nullptr);
    EXPECT_EQ(f.font->GetLineHeight(), 36);
    RECT r{0, 0, 500, 0};
    EXPECT_EQ(f.font->DrawTextW(u"TEST", -1, &r, DT_WORDBREAK | DT_CALCRECT, 0xFFFFFF00u), 36);
    EXPECT_EQ(r.bottom, 36);
    const int word = f.Width(u"word");
    const int blank = f.Width(u" ");
    // The rectangle is exactly as wide as "word word", so the third word wraps: two lines of 36
    // make 72. The blank at the break does not widen the result.
    RECT two{0, 0, 2 * word + blank, 0};
    EXPECT_EQ(f.font->DrawTextW(u"word word word", -1, &two, DT_WORDBREAK | DT_CALCRECT, 0), 72);
    EXPECT_EQ(two.right, 2 * word + blank);
    EXPECT_EQ(f.device->CountCalls(DeviceCall::DrawPrimitiveUP), 0u);  // measuring draws nothing
    EXPECT_EQ(f.font->DrawTextW(nullptr, -1, &r, 0, 0), 0);
}

TEST(D3DXFont, DrawsOneQuadAGlyphAndPutsTheStatesBack) {
    FontOnDevice f(24);
    ASSERT_NE(f.font, nullptr);
    // These states are set against what text needs, depth test on and blending off, so the draw
    // must change them and then put them back.
    f.device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    f.device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    f.device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    f.device->SetVertexShader(D3DFVF_XYZ);
    // This has to be a copy: State() reports the device as it is now, and a reference would show
    // the states after the draw.
    const DeviceState before = f.device->State();
    RECT r{10, 10, 400, 100};
    EXPECT_EQ(f.font->DrawTextW(u"Hi you", -1, &r, DT_WORDBREAK, 0xFF00FF00u), 24);
    ASSERT_EQ(f.device->Draws().size(), 1u);
    const RecordedDraw& draw = f.device->Draws()[0];
    EXPECT_EQ(draw.type, D3DPT_TRIANGLELIST);
    EXPECT_EQ(draw.primitives, 10u);  // five glyphs, the blank draws nothing
    EXPECT_EQ(draw.RenderState(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(draw.RenderState(D3DRS_ZENABLE), 0u);
    EXPECT_NE(draw.Texture(0), nullptr);
    uint32_t diffuse = 0;
    // The diffuse colour follows the four position floats x, y, z and w, which take 16 bytes.
    std::memcpy(&diffuse, draw.vertices.data() + 16, 4);
    EXPECT_EQ(diffuse, 0xFF00FF00u);
    const DeviceState& after = f.device->State();
    EXPECT_EQ(after.rs[D3DRS_ZENABLE], before.rs[D3DRS_ZENABLE]);
    EXPECT_EQ(after.rs[D3DRS_ALPHABLENDENABLE], 0u);
    EXPECT_EQ(after.tss[0][D3DTSS_COLOROP], uint32_t(D3DTOP_SELECTARG1));
    EXPECT_EQ(after.fvf, uint32_t(D3DFVF_XYZ));
    EXPECT_EQ(after.textures[0], before.textures[0]);
}

TEST(D3DXFont, ClipsToTheRectangle) {
    FontOnDevice f(20);
    ASSERT_NE(f.font, nullptr);
    // Two lines, the rectangle holds the first only: the second draws nothing.
    RECT r{0, 0, 400, 20};
    f.font->DrawTextW(u"ab\r\ncd", -1, &r, DT_WORDBREAK, 0xFFFFFFFFu);
    ASSERT_EQ(f.device->Draws().size(), 1u);
    EXPECT_EQ(f.device->Draws()[0].primitives, 4u);
    // No vertex lies below the rectangle.
    const auto& bytes = f.device->Draws()[0].vertices;
    // A vertex takes 28 bytes: 16 of position, 4 of colour and 8 of texture coordinates. y is the
    // second float, at offset 4.
    for (size_t at = 0; at + 28 <= bytes.size(); at += 28) {
        float y = 0;
        std::memcpy(&y, bytes.data() + at + 4, 4);
        EXPECT_LE(y, 20.0f);
    }
}
