// The real device beyond pixels: Reset and the pools, lost devices, the
// Direct3D object's adapters and formats, draw merging and program caching.
#include <gtest/gtest.h>

#include "platform/GLDevice.h"
#include "platform/GLDirect3D.h"
#include "platform/NativeWindow.h"

namespace {

// Each test builds its own devices, drives them through Direct3D 8 calls, and judges the outcome
// by return codes, draw and program counters, or pixels read back from the render target. The
// tests share no state beyond this vertex layout, so they can run in any order. Without an OpenGL
// context the offscreen tests skip themselves, while the adapter test leaves out only its windowed
// part when no window can be made. Objects are released by hand, and where a final Release is
// expected to return 0, an earlier missed Release would show up there.
struct V {
    float x, y, z;
    D3DCOLOR c;
};

TEST(GLDevice, ResetRefusesWhileADefaultPoolBufferLives) {
    GLDevice* d = GLDevice::CreateOffscreen(32, 32);
    if (!d) GTEST_SKIP() << "no OpenGL context here";
    IDirect3DVertexBuffer8 *def = nullptr, *managed = nullptr;
    ASSERT_EQ(S_OK, d->CreateVertexBuffer(256, D3DUSAGE_WRITEONLY, D3DFVF_XYZ, D3DPOOL_DEFAULT, &def));
    // The managed buffer and the texture stay alive through both Reset calls, so the refusal can
    // only come from the default pool buffer: once that one is released, the same parameters are
    // accepted.
    ASSERT_EQ(S_OK, d->CreateVertexBuffer(256, D3DUSAGE_WRITEONLY, D3DFVF_XYZ, D3DPOOL_MANAGED, &managed));
    IDirect3DTexture8* tex = nullptr;
    ASSERT_EQ(S_OK, d->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex));
    d->SetTexture(0, tex);
    D3DPRESENT_PARAMETERS p;
    p.BackBufferWidth = 48;
    p.BackBufferHeight = 40;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    EXPECT_EQ(D3DERR_INVALIDCALL, d->Reset(&p));
    def->Release();
    // After the loss the two calls answer differently: TestCooperativeLevel says the device is
    // ready for Reset, while Present still reports it as lost. Both are asked before Reset, which
    // ends that state.
    d->SimulateDeviceLoss();
    EXPECT_EQ(D3DERR_DEVICENOTRESET, d->TestCooperativeLevel());
    EXPECT_EQ(D3DERR_DEVICELOST, d->Present(nullptr, nullptr, nullptr, nullptr));
    ASSERT_EQ(S_OK, d->Reset(&p));
    EXPECT_EQ(S_OK, d->TestCooperativeLevel());
    // Starts as a non-null dummy that is never dereferenced, so a null afterwards proves that
    // GetTexture wrote the result.
    IDirect3DBaseTexture8* bound = reinterpret_cast<IDirect3DBaseTexture8*>(1);
    d->GetTexture(0, &bound);
    EXPECT_EQ(nullptr, bound) << "Reset unbinds";
    IDirect3DSurface8* bb = nullptr;
    ASSERT_EQ(S_OK, d->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &bb));
    // 48 x 40 differs from the original 32 x 32 in both directions, so a back buffer kept from
    // before the reset would fail either check.
    D3DSURFACE_DESC desc;
    bb->GetDesc(&desc);
    EXPECT_EQ(48u, desc.Width);
    EXPECT_EQ(40u, desc.Height);
    // GetBackBuffer hands out a reference, which has to go before the device's own count can reach
    // 0.
    bb->Release();
    // The managed texture and buffer still work after the reset.
    D3DLOCKED_RECT r;
    EXPECT_EQ(S_OK, tex->LockRect(0, &r, nullptr, 0));
    tex->UnlockRect(0);
    tex->Release();
    managed->Release();
    EXPECT_EQ(0u, d->Release());
}

TEST(GLDevice, ConsecutiveListDrawsFromOneBufferMerge) {
    GLDevice* d = GLDevice::CreateOffscreen(32, 32);
    if (!d) GTEST_SKIP() << "no OpenGL context here";
    IDirect3DVertexBuffer8* vb = nullptr;
    const UINT quads = 8;
    // 48 vertices of 16 bytes each, 768 bytes in all: six vertices, or two triangles, per quad.
    ASSERT_EQ(S_OK, d->CreateVertexBuffer(quads * 6 * sizeof(V), D3DUSAGE_WRITEONLY, D3DFVF_XYZ | D3DFVF_DIFFUSE,
                                          D3DPOOL_DEFAULT, &vb));
    BYTE* data = nullptr;
    // Offset 0 with size 0 locks the whole buffer.
    ASSERT_EQ(S_OK, vb->Lock(0, 0, &data, 0));
    auto* v = reinterpret_cast<V*>(data);
    for (UINT i = 0; i < quads * 6; ++i) v[i] = V{float(i % 3) * 0.1f, float(i % 2) * 0.1f, 0.5f, 0xFFFFFFFF};
    vb->Unlock();
    IDirect3DTexture8 *a = nullptr, *b = nullptr;
    d->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &a);
    d->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &b);
    d->SetStreamSource(0, vb, sizeof(V));
    d->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    d->BeginScene();
    // Taken before the loop, so only the draws made in it enter the difference.
    const uint64_t before = d->GLDrawCount();
    for (UINT i = 0; i < quads; ++i) {
        // Quads 0 to 4 use a and 5 to 7 use b. Each draw starts at the vertex where the previous
        // one ended, so the runs cover vertices 0 to 29 and 30 to 47 without a gap, and eight
        // calls come down to two GL draws.
        d->SetTexture(0, i < 5 ? a : b);  // the same texture again costs nothing
        d->DrawPrimitive(D3DPT_TRIANGLELIST, i * 6, 2);
    }
    d->EndScene();
    EXPECT_EQ(2u, d->GLDrawCount() - before) << "one GL draw per run of equal textures";
    // Starts at vertex 45 and needs six, up to 50, but the last one in the buffer is 47.
    EXPECT_EQ(D3DERR_INVALIDCALL, d->DrawPrimitive(D3DPT_TRIANGLELIST, quads * 6 - 3, 2)) << "past the end";
    const size_t programs = d->ProgramCount();
    d->SetRenderState(D3DRS_AMBIENT, 0xFF102030);  // a uniform, not a new program
    // Draws with the new ambient colour in force, so that the program count compared below
    // reflects a real use of the changed state.
    d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    d->EndScene();
    EXPECT_EQ(programs, d->ProgramCount());
    d->SetStreamSource(0, nullptr, 0);
    d->SetTexture(0, nullptr);
    a->Release();
    b->Release();
    vb->Release();
    d->Release();
}

TEST(GLDevice, TwoDevicesEachDrawIntoTheirOwnContext) {
    GLDevice* a = GLDevice::CreateOffscreen(8, 8);
    if (!a) GTEST_SKIP() << "no OpenGL context here";
    GLDevice* b = GLDevice::CreateOffscreen(8, 8);
    ASSERT_NE(nullptr, b);
    // b was created last, so clearing a first and reading it back after b's clear requires each
    // call to reach its own device's context. If both clears landed in one target, the later blue
    // would show up in both reads.
    a->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    b->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    std::vector<uint32_t> pa, pb;
    ASSERT_TRUE(a->ReadRenderTarget(&pa, nullptr, nullptr));
    ASSERT_TRUE(b->ReadRenderTarget(&pb, nullptr, nullptr));
    EXPECT_EQ(0xFFFF0000u, pa[0]);
    EXPECT_EQ(0xFF0000FFu, pb[0]);
    IDirect3DTexture8* t = nullptr;
    ASSERT_EQ(S_OK, a->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t));
    // The texture belongs to a, and must still lock and unlock after the other device has gone.
    b->Release();
    D3DLOCKED_RECT r;
    EXPECT_EQ(S_OK, t->LockRect(0, &r, nullptr, 0));
    EXPECT_EQ(S_OK, t->UnlockRect(0));
    t->Release();
    a->Release();
}

TEST(GLDevice, PresentRunsTheOverlayAndTheDeviceRecovers) {
    GLDevice* d = GLDevice::CreateOffscreen(16, 16);
    if (!d) GTEST_SKIP() << "no OpenGL context here";
    int calls = 0, width = 0;
    // The overlay captures locals by reference, so the device must not call it after this test
    // returns; the Release at the end comes while they still exist.
    d->SetPresentOverlay([&](int w, int) {
        ++calls;
        width = w;
    });
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    ASSERT_EQ(S_OK, d->Present(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(1, calls);
    EXPECT_EQ(16, width);
    std::vector<uint32_t> px;
    ASSERT_TRUE(d->ReadRenderTarget(&px, nullptr, nullptr));
    EXPECT_EQ(0xFF00FF00u, px[0]) << "the back buffer is untouched by the overlay";
    d->Release();
}

TEST(GLDirect3D, ReportsModesFormatsAndCaps) {
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(nullptr, d3d);
    // Any version other than D3D_SDK_VERSION, here 120, yields no object.
    EXPECT_EQ(nullptr, Direct3DCreate8(120));
    EXPECT_EQ(1u, d3d->GetAdapterCount());
    D3DDISPLAYMODE desktop;
    ASSERT_EQ(S_OK, d3d->GetAdapterDisplayMode(0, &desktop));
    EXPECT_EQ(D3DFMT_X8R8G8B8, desktop.Format);
    const UINT modes = d3d->GetAdapterModeCount(0);
    ASSERT_GT(modes, 0u);
    // Set by any one 16-bit mode; the desktop itself is expected to be 32-bit.
    bool sixteen = false;
    for (UINT i = 0; i < modes; ++i) {
        D3DDISPLAYMODE m;
        ASSERT_EQ(S_OK, d3d->EnumAdapterModes(0, i, &m));
        sixteen |= m.Format == D3DFMT_R5G6B5;
    }
    EXPECT_TRUE(sixteen);
    EXPECT_EQ(S_OK, d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE));
    EXPECT_NE(S_OK, d3d->CheckDeviceType(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE));
    EXPECT_EQ(S_OK, d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                           D3DRTYPE_SURFACE, D3DFMT_D16));
    EXPECT_EQ(S_OK, d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT3));
    D3DCAPS8 caps;
    ASSERT_EQ(S_OK, d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps));
    EXPECT_EQ(0u, caps.RasterCaps & D3DPRASTERCAPS_WBUFFER);
    EXPECT_NE(0u, caps.SrcBlendCaps & D3DPBLENDCAPS_ONE);
    EXPECT_NE(0u, caps.DestBlendCaps & D3DPBLENDCAPS_ONE);
    EXPECT_NE(0u, caps.AlphaCmpCaps & D3DPCMPCAPS_GREATEREQUAL);
    EXPECT_NE(0u, caps.Caps2 & D3DCAPS2_CANRENDERWINDOWED);
    EXPECT_EQ(0u, caps.MaxPrimitiveCount % 6);
    EXPECT_GE(caps.MaxPrimitiveCount, 63600u);

    NativeWindow::Options o;
    o.width = 40;
    o.height = 30;
    o.visible = false;
    auto window = NativeWindow::Create(o);
    if (window) {
        // The back buffer's width and height are left unset here, which is what the 40 expected
        // below depends on.
        D3DPRESENT_PARAMETERS p;
        p.Windowed = TRUE;
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        p.BackBufferCount = 1;
        p.EnableAutoDepthStencil = TRUE;
        p.AutoDepthStencilFormat = D3DFMT_D16;
        p.hDeviceWindow = window.get();
        IDirect3DDevice8* device = nullptr;
        ASSERT_EQ(S_OK, d3d->CreateDevice(0, D3DDEVTYPE_HAL, window.get(), D3DCREATE_HARDWARE_VERTEXPROCESSING, &p,
                                          &device));
        IDirect3DSurface8* bb = nullptr;
        device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &bb);
        D3DSURFACE_DESC desc;
        bb->GetDesc(&desc);
        EXPECT_EQ(40u, desc.Width) << "size 0 takes the window's";
        bb->Release();
        // Clearing depth as well needs a depth buffer, so success also shows that the automatic
        // D16 surface was made and bound.
        EXPECT_EQ(S_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
        EXPECT_EQ(S_OK, device->Present(nullptr, nullptr, nullptr, nullptr));
        // The device goes before its window, which is destroyed at the end of this block, and
        // before the Direct3D object, whose own count must then fall to 0.
        EXPECT_EQ(0u, device->Release());
    }
    EXPECT_EQ(0u, d3d->Release());
}

}  // namespace
