// The interface on the real device, offscreen: a picture, a line of a text
// font, a line of a fast font, a meter cut to its value, and text drawn
// into a render target and shown as a picture.
#include <gtest/gtest.h>

#include "interface/CPic.h"
#include "interface/CPicMeter.h"
#include "interface/CThingFont.h"
#include "platform/PixelHarness.h"
#include "resources/CManager.h"
#include "resources/CResourceTex.h"
#include "tests/interface/InterfaceTestKit.h"

namespace {

constexpr UINT kWidth = 128, kHeight = 64;

// Publishes a real device, a resource manager and the fonts in g_engine by hand, since
// InterfaceScope works with a recording device. SetUp opens the scene, and a test must end it
// before reading pixels, either directly or through Lit.
class InterfacePixels : public ::testing::Test {
protected:
    void SetUp() override {
        harness = PixelHarness::Create(kWidth, kHeight);
        // TearDown still runs after a skip, so it returns early when there is no harness; saved
        // holds nothing worth restoring then.
        if (!harness) GTEST_SKIP() << "no GL context";
        saved = g_engine;
        g_engine.device = harness->Device();
        g_engine.resourceManager = manager = new CManager();
        g_engine.engineRunning = true;
        g_engine.backBufferWidth = kWidth;
        g_engine.backBufferHeight = kHeight;
        g_engine.font = fonts = new CThingFont();
        fonts->InitDeviceObjects();
        IDirect3DDevice8* d = harness->Device();
        d->SetRenderState(D3DRS_ZENABLE, 0);
        // An opaque black target means that every lit pixel was drawn by the test. Depth testing
        // is off, so later draws simply cover earlier ones.
        d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        d->BeginScene();
    }
    void TearDown() override {
        if (!harness) return;
        // The fixture's members outlive TearDown, so the harness and its device still exist while
        // the fonts and the manager are deleted. The globals are put back last.
        delete fonts;
        delete manager;
        g_engine = saved;
    }
    // Pixels of the capture brighter than the threshold in every channel
    // of the colour's mask, inside and outside the rectangle.
    std::pair<int, int> Lit(const RECT& inside, uint32_t mask) {
        harness->Device()->EndScene();
        const PixelImage image = harness->Capture();
        int in = 0, out = 0;
        for (UINT y = 0; y < image.height; ++y)
            for (UINT x = 0; x < image.width; ++x) {
                // Alpha is masked off so that the opaque background doesn't count as lit.
                const uint32_t p = image.At(x, y) & mask & 0x00FFFFFFu;
                bool lit = p != 0;
                // Each channel in the mask must reach 0x80. With mask 0x0000FF00 a green of 0x90
                // counts, while a soft glyph edge of 0x40 counts neither inside nor outside.
                for (int shift = 0; shift < 24 && lit; shift += 8)
                    if (((mask >> shift) & 0xFF) != 0 && ((p >> shift) & 0xFF) < 0x80) lit = false;
                // Right and bottom are exclusive: RECT{8, 8, 60, 32} takes x 8 to 59 and y 8 to
                // 31.
                const bool inRect = int(x) >= inside.left && int(x) < inside.right && int(y) >= inside.top &&
                                    int(y) < inside.bottom;
                (inRect ? in : out) += lit ? 1 : 0;
            }
        // Stray pixels are what the callers treat as an error, so the image is saved for
        // inspection just in that case.
        if (out != 0) WritePixelPng(PixelHarness::FailureFolder() + "/interface-lit.png", image);
        return {in, out};
    }
    // The picture isn't put in a scene list, so the caller owns it.
    CPic* Picture(const std::string& file, uint32_t w, uint32_t h, uint32_t argb, float x, float y) {
        auto* pic = new CPic();
        pic->SetSprite(file.c_str(), dir.Write(file, SolidDds(w, h, argb)).c_str());
        pic->InitDeviceObjects();
        pic->SetScreenPosition(x, y);
        return pic;
    }

    std::unique_ptr<PixelHarness> harness;
    CManager* manager = nullptr;
    CThingFont* fonts = nullptr;
    EngineGlobals saved;
    TempFolder dir;
};

}  // namespace

TEST_F(InterfacePixels, APictureCoversItsRectangle) {
    std::unique_ptr<CPic> pic(Picture("red.dds", 16, 8, 0xFFFF0000u, 10, 20));
    pic->Render();
    harness->Device()->EndScene();
    // The sprite's screen quad reaches half a pixel past each edge: 17 x 9.
    EXPECT_EQ(harness->CheckPixels("picture", {{10, 20, 0xFFFF0000u}, {26, 28, 0xFFFF0000u}, {9, 20, 0xFF000000u},
                                               {27, 20, 0xFF000000u}, {10, 29, 0xFF000000u}}),
              "");
}

TEST_F(InterfacePixels, ATextFontLineDrawsInsideItsRectangle) {
    const unsigned font = fonts->AddFont("Arial", "", 24);
    fonts->SetPenColor(font, 0xFFFFFFFFu);
    fonts->RenderText(font, u"HIH", RECT{8, 8, 120, 56});
    // The checked area is much smaller than the text rectangle, so it also proves that the line
    // starts at the top left: a height of 24 from y 8 ends at 32. The pixel count is a loose
    // minimum because glyph shapes vary with the rasteriser.
    const auto [in, out] = Lit(RECT{8, 8, 60, 32}, 0x00FFFFFFu);
    EXPECT_GT(in, 40);
    EXPECT_EQ(out, 0);
}

TEST_F(InterfacePixels, AFastFontLineDrawsAtItsPoint) {
    fonts->RenderFastText(0, 20, 10, 0xFF00FF00u, "MIM");
    const auto [in, out] = Lit(RECT{20, 10, 60, 28}, 0x0000FF00u);
    EXPECT_GT(in, 20);
    EXPECT_EQ(out, 0);
}

TEST_F(InterfacePixels, AMeterDrawsTheShownPartOfItsBar) {
    CPicMeter meter;
    meter.SetSprite("bar.dds", dir.Write("bar.dds", SolidDds(64, 8, 0xFFFFFFFFu)).c_str());
    meter.InitDeviceObjects();
    meter.SetScreenPosition(0, 30);
    // Half of the 64 pixel bar ends at x 32. The probes at 30 and 34 keep two pixels away from the
    // cut, so its exact rounding doesn't matter.
    meter.SetValue(0.5f);
    meter.Render();
    harness->Device()->EndScene();
    EXPECT_EQ(harness->CheckPixels("meter", {{2, 33, 0xFFFFFFFFu}, {30, 33, 0xFFFFFFFFu}, {34, 33, 0xFF000000u},
                                             {60, 33, 0xFF000000u}}),
              "");
}

TEST_F(InterfacePixels, TextDrawnIntoATextureShowsOnAPicture) {
    CPic page;
    page.SetSpriteEx("page", 64, 32, 0);
    page.InitDeviceObjects();
    page.SetScreenPosition(0, 0);
    CResourceTex* texture = page.GetSpriteTexture();
    ASSERT_NE(texture, nullptr);
    const unsigned font = fonts->AddFont("Arial", "", 24);
    fonts->SetPenColor(font, 0xFFFFFFFFu);
    texture->Clear(0);
    // The rectangle is in the texture's own coordinates. The page stands at (0, 0), so the same
    // numbers hold on screen, and it must be rendered after the text has been drawn into its
    // texture.
    EXPECT_TRUE(texture->RenderText(static_cast<int>(font), RECT{0, 0, 64, 32}, u"HH"));
    page.Render();
    const auto [in, out] = Lit(RECT{0, 0, 40, 28}, 0x00FFFFFFu);
    EXPECT_GT(in, 20);
    EXPECT_EQ(out, 0);
}
