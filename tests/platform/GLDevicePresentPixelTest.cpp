// What Present puts in the window: a back buffer of the window's size (or
// of the destination rectangle's) arrives pixel for pixel, below the menu
// bar's strip too; a letterboxed picture is scaled into its rectangle with
// black bars around it; and only a scaled picture counts as a shading pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/GLDevice.h"
#include "platform/NativeWindow.h"
#include "platform/PixelHarness.h"

namespace {

constexpr UINT kBackWidth = 64, kBackHeight = 48;

struct ScreenVertex {  // XYZRHW | TEX1
    float x, y, z, rhw, u, v;
};

// A device with a back buffer of 64 x 48 on a hidden window of its own size.
struct PresentRig {
    std::unique_ptr<NativeWindow> window;
    GLDevice* device = nullptr;

    PresentRig(int windowWidth, int windowHeight) {
        NativeWindow::Options o;
        o.title = "present";
        o.width = windowWidth;
        o.height = windowHeight;
        o.visible = false;
        o.resizable = false;
        window = NativeWindow::Create(o);
        if (!window) return;
        D3DPRESENT_PARAMETERS p;
        p.BackBufferWidth = kBackWidth;
        p.BackBufferHeight = kBackHeight;
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        p.BackBufferCount = 1;
        p.Windowed = 1;
        p.hDeviceWindow = window.get();
        device = GLDevice::Create(window.get(), p, D3DCREATE_HARDWARE_VERTEXPROCESSING, nullptr, nullptr);
    }
    ~PresentRig() {
        if (device) device->Release();
    }

    // Every pixel its own colour: a texture of distinct texels drawn over
    // the whole back buffer with point sampling.
    void DrawPattern() {
        IDirect3DTexture8* t = nullptr;
        ASSERT_EQ(S_OK, device->CreateTexture(kBackWidth, kBackHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t));
        D3DLOCKED_RECT r;
        ASSERT_EQ(S_OK, t->LockRect(0, &r, nullptr, 0));
        for (UINT y = 0; y < kBackHeight; ++y)
            for (UINT x = 0; x < kBackWidth; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(r.pBits) + y * r.Pitch)[x] =
                    0xFF000000u | (x * 4) << 16 | (y * 5) << 8 | ((x * 7 + y * 3) & 0xFF);
        t->UnlockRect(0);
        const float w = float(kBackWidth) - 0.5f, h = float(kBackHeight) - 0.5f;
        const ScreenVertex v[4] = {{-0.5f, -0.5f, 0.5f, 1, 0, 0}, {w, -0.5f, 0.5f, 1, 1, 0},
                                   {w, h, 0.5f, 1, 1, 1}, {-0.5f, h, 0.5f, 1, 0, 1}};
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device->SetTexture(0, t);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
        device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_TEX1);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        device->BeginScene();
        ASSERT_EQ(S_OK, device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(ScreenVertex)));
        device->EndScene();
        device->SetTexture(0, nullptr);
        t->Release();
    }

    // Four quadrants of one colour each, for scaled pictures.
    void DrawQuadrants(const uint32_t colours[4]) {
        const int32_t hw = kBackWidth / 2, hh = kBackHeight / 2;
        const D3DRECT quarters[4] = {{0, 0, hw, hh}, {hw, 0, int32_t(kBackWidth), hh}, {0, hh, hw, int32_t(kBackHeight)},
                                     {hw, hh, int32_t(kBackWidth), int32_t(kBackHeight)}};
        for (int i = 0; i < 4; ++i) device->Clear(1, &quarters[i], D3DCLEAR_TARGET, colours[i], 1.0f, 0);
    }

    // Presents and returns the window's picture as it is about to be shown.
    PixelImage PresentAndCapture(const RECT* dest) {
        PixelImage shown;
        device->SetPresentOverlay([&](int, int) {
            int w = 0, h = 0;
            window->ReadPixels(&shown.argb, &w, &h);
            shown.width = UINT(w);
            shown.height = UINT(h);
        });
        EXPECT_EQ(S_OK, device->Present(nullptr, dest, nullptr, nullptr));
        device->SetPresentOverlay(nullptr);
        return shown;
    }

    PixelImage BackBuffer() {
        PixelImage back;
        EXPECT_TRUE(device->ReadRenderTarget(&back.argb, &back.width, &back.height));
        return back;
    }
};

uint32_t Rgb(uint32_t argb) { return argb & 0xFFFFFFu; }

// "" when the window shows the back buffer at (left, top) unchanged.
std::string SameAt(const PixelImage& shown, const PixelImage& back, UINT left, UINT top) {
    for (UINT y = 0; y < back.height; ++y)
        for (UINT x = 0; x < back.width; ++x)
            if (Rgb(shown.At(left + x, top + y)) != Rgb(back.At(x, y))) {
                WritePixelPng(PixelHarness::FailureFolder() + "/present-shown.png", shown);
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") differs";
            }
    return "";
}

}  // namespace

TEST(GLDevicePresent, ABackBufferOfTheWindowsSizeArrivesPixelForPixel) {
    PresentRig rig{int(kBackWidth), int(kBackHeight)};
    if (!rig.device) GTEST_SKIP() << "no OpenGL context here";
    rig.DrawPattern();
    const PixelImage back = rig.BackBuffer();
    const PixelImage shown = rig.PresentAndCapture(nullptr);
    ASSERT_EQ(kBackWidth, shown.width);
    ASSERT_EQ(kBackHeight, shown.height);
    EXPECT_EQ(SameAt(shown, back, 0, 0), "");
    EXPECT_EQ(0u, rig.device->PresentPassPixels()) << "a picture of the window's size is copied";
    EXPECT_EQ(Rgb(back.At(5, 7)), Rgb(rig.BackBuffer().At(5, 7))) << "the back buffer stays as drawn";
}

TEST(GLDevicePresent, BelowTheMenuBarsStripThePictureArrivesUnscaled) {
    constexpr int kStrip = 20;
    PresentRig rig{int(kBackWidth), int(kBackHeight) + kStrip};
    if (!rig.device) GTEST_SKIP() << "no OpenGL context here";
    rig.DrawPattern();
    const PixelImage back = rig.BackBuffer();
    RECT below;
    below.top = kStrip;
    below.right = int32_t(kBackWidth);
    below.bottom = int32_t(kBackHeight) + kStrip;
    const PixelImage shown = rig.PresentAndCapture(&below);
    EXPECT_EQ(SameAt(shown, back, 0, kStrip), "");
    for (UINT x = 0; x < kBackWidth; x += 9) EXPECT_EQ(0u, Rgb(shown.At(x, kStrip / 2))) << "the strip is black";
    EXPECT_EQ(0u, rig.device->PresentPassPixels());
}

// Letterboxed (the full-screen case: a 4:3 picture on a wider display) and
// stretched over a window of another size.
TEST(GLDevicePresent, AScaledPictureFillsItsRectangleWithBlackAround) {
    struct Case {
        const char* name;
        int windowWidth, windowHeight;
        RECT dest;  // empty: the whole window
    };
    RECT letterbox;
    letterbox.left = 40;
    letterbox.top = 0;
    letterbox.right = 40 + 128;
    letterbox.bottom = 96;
    const Case cases[] = {{"letterboxed", 208, 96, letterbox}, {"stretched", 100, 90, RECT{}}};
    const uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PresentRig rig{c.windowWidth, c.windowHeight};
        if (!rig.device) GTEST_SKIP() << "no OpenGL context here";
        rig.DrawQuadrants(colours);
        const bool whole = c.dest.right <= c.dest.left;
        RECT to = c.dest;
        if (whole) {
            to.right = c.windowWidth;
            to.bottom = c.windowHeight;
        }
        const PixelImage shown = rig.PresentAndCapture(whole ? nullptr : &c.dest);
        ASSERT_EQ(UINT(c.windowWidth), shown.width);
        const UINT w = UINT(to.right - to.left), h = UINT(to.bottom - to.top);
        // Well inside each quadrant its colour exactly; outside the rectangle black.
        const UINT qx[2] = {UINT(to.left) + w / 4, UINT(to.left) + 3 * w / 4};
        const UINT qy[2] = {UINT(to.top) + h / 4, UINT(to.top) + 3 * h / 4};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Rgb(colours[i]), Rgb(shown.At(qx[i % 2], qy[i / 2]))) << "quadrant " << i;
        if (!whole) {
            EXPECT_EQ(0u, Rgb(shown.At(UINT(to.left) - 1, qy[0])));
            EXPECT_EQ(0u, Rgb(shown.At(UINT(to.right), qy[1])));
            EXPECT_EQ(Rgb(colours[0]), Rgb(shown.At(UINT(to.left), UINT(to.top))));
            EXPECT_EQ(Rgb(colours[3]), Rgb(shown.At(UINT(to.right) - 1, UINT(to.bottom) - 1)));
        }
        // The boundary between left and right quadrants falls in the middle.
        const UINT mid = UINT(to.left) + w / 2;
        EXPECT_EQ(Rgb(colours[0]), Rgb(shown.At(mid - 2, qy[0])));
        EXPECT_EQ(Rgb(colours[1]), Rgb(shown.At(mid + 2, qy[0])));
        EXPECT_EQ(uint64_t(w) * h, rig.device->PresentPassPixels()) << "a scaled picture is a shading pass";
    }
}
