// A dialog given the default style by a script, drawn on the real device
// offscreen with the data kit's art: its panel, page text, page arrows and
// OK button where the style puts them, and nothing around it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "interface/CTextBox.h"
#include "interface/CThingFont.h"
#include "platform/PixelHarness.h"
#include "resources/CManager.h"
#include "tests/scriptlib/NativeHarness.h"
#include "tests/support/TempFolder.h"
#include "tools/InterfaceArt.h"

namespace {

constexpr int kX = 144, kY = 188;  // the style's place on 800 by 600

class DialogPixels : public ::testing::Test {
protected:
    void SetUp() override {
        harness = PixelHarness::Create(800, 600);
        if (!harness) GTEST_SKIP() << "no GL context";
        std::string error;
        ASSERT_TRUE(datakit::WriteInterfaceArt(folder.Path(), &error)) << error;
        g_engine.device = harness->Device();
        g_engine.resourceManager = manager = new CManager();
        g_engine.engineRunning = true;
        g_engine.backBufferWidth = 800;
        g_engine.backBufferHeight = 600;
        fonts = new CThingFont();
        natives.List().AddThing(fonts);
        g_engine.font = fonts;
        fonts->AddFont("Arial", "", 36);
        fonts->AddFont("Arial", "", 24);
        fonts->InitDeviceObjects();
    }
    void TearDown() override {
        if (!harness) return;
        natives.List().DeleteAll();
        g_engine.font = nullptr;
        delete manager;
        g_engine.resourceManager = nullptr;
        g_engine.device = nullptr;
    }
    // Runs the script in the art's folder, thinks once and draws the scene.
    PixelImage Draw(const std::string& body) {
        {
            WorkingFolderScope inFolder(folder.Path());
            natives.RunMain(body);
            natives.List().ThinkAll();
            natives.List().Resort();
        }
        IDirect3DDevice8* d = harness->Device();
        // The stages as the application's restore step leaves them.
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        d->SetRenderState(D3DRS_ZENABLE, 0);
        d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        d->BeginScene();
        natives.List().RenderAll();
        d->EndScene();
        return harness->Capture();
    }
    // Pixels of the rectangle whose every channel is at least 0xC0.
    static int Bright(const PixelImage& image, int left, int top, int right, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const uint32_t p = image.At(UINT(x), UINT(y));
                count += ((p >> 16) & 0xFF) >= 0xC0 && ((p >> 8) & 0xFF) >= 0xC0 && (p & 0xFF) >= 0xC0;
            }
        return count;
    }

    std::unique_ptr<PixelHarness> harness;
    NativeHarness natives;
    CManager* manager = nullptr;
    CThingFont* fonts = nullptr;
    TempFolder folder;
};

const uint32_t kPanel = 0xFF0F162Cu;  // 0xE8101830 over black
const uint32_t kGold = 0xFFD8B060u;
const uint32_t kInk = 0xFFFFF8E0u;     // the OK button's letters
const uint32_t kBlack = 0xFF000000u;

TEST_F(DialogPixels, TheDefaultStyleDrawsPanelTextArrowsAndOk) {
    std::string lines;
    for (int i = 1; i <= 12; ++i) lines += "HHHHHHHH\\n";
    const PixelImage image =
        Draw("int d;\nd = CreateDialog(\"Notice\");\nDialogSetStyleDefault(d);\nDialogSet(d, \"" + lines +
             "\");\nDialogWaitForOk(d);");
    EXPECT_EQ(harness->CheckPixels("styled dialog",
                                   {{kX + 300, kY + 120, kPanel},        // inside the panel, right of the text
                                    {kX + 1, kY + 100, kGold},           // its frame
                                    {kX - 2, kY + 100, kBlack},             // left of it
                                    {kX + 100, kY + 216 + 2, kBlack},       // below it
                                    {kX + 216 + 37, kY + 165 + 20, kInk}, // the K of the OK button
                                    {kX + 462 + 12, kY + 180 + 14, kGold},  // the down arrow: more to read
                                    {kX + 462 + 12, kY + 17 + 14, kPanel}},  // the up arrow: hidden
                                   8),
              "");
    // The first line of the page, in white, inside the text area and not
    // left of it.
    EXPECT_GT(Bright(image, kX + 20, kY + 15, kX + 240, kY + 15 + 24), 100);
    EXPECT_EQ(Bright(image, kX + 4, kY + 15, kX + 19, kY + 15 + 24), 0);
    if (::testing::Test::HasFailure())
        WritePixelPng(PixelHarness::FailureFolder() + "/styled-dialog.png", image);
}

// Before a script waits, the OK button is not drawn.
TEST_F(DialogPixels, TheOkButtonShowsOnlyOnceAScriptWaits) {
    const PixelImage image = Draw("int d;\nd = CreateDialog(\"Notice\");\nDialogSetStyleDefault(d);");
    EXPECT_EQ(harness->CheckPixels("no OK yet", {{kX + 216 + 37, kY + 165 + 20, kPanel}}, 8), "");
}

}  // namespace
