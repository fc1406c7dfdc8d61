// Textures from files and sizes, and drawing into a texture, on the
// recording device (and one pixel check on the real device).
#include <gtest/gtest.h>

#include <cstring>

#include "platform/D3DXTexture.h"
#include "platform/DdsWriter.h"
#include "platform/ImageEncode.h"
#include "platform/PixelHarness.h"
#include "platform/RecordingDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

// Encodes small images in memory, writes them to a temporary folder and loads them back as
// textures, then compares size, format, level count and locked texels with what went in. Bytes
// turns encoder output into the string that the folder's Write takes. These tests use a
// RecordingDevice and need no graphics context, except the last, which draws with OpenGL and is
// skipped without one. Two tests finish by counting live objects on the device, so locks and
// references must be balanced.
std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Red grows with x and green with y, so a texel read from the wrong place shows. For 16 x 8, the
// texel at (5, 3) has red 5 * 255 / 16 = 79 and green 3 * 255 / 8 = 95, which gives 0x804F5F40
// with alpha 0x80.
std::vector<uint32_t> Gradient(UINT w, UINT h, uint32_t alpha) {
    std::vector<uint32_t> px(size_t(w) * h);
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x) px[y * w + x] = (alpha << 24) | ((x * 255 / w) << 16) | ((y * 255 / h) << 8) | 0x40;
    return px;
}

TEST(D3DXTexture, PngWithAlphaKeepsAlphaAndGetsTheFullChain) {
    TempFolder dir;
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePng(16, 8, Gradient(16, 8, 0x80).data(), true, &png));
    const std::string path = dir.Write("Tex\\Leaf.png", Bytes(png));
    RecordingDevice d;
    IDirect3DTexture8* t = nullptr;
    D3DXIMAGE_INFO info;
    // The default sizes and the unknown format take their values from the file, and a level count
    // of 0 asks for the whole chain.
    ASSERT_EQ(S_OK, D3DXCreateTextureFromFileExA(&d, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 0, 0, D3DFMT_UNKNOWN,
                                                 D3DPOOL_MANAGED, D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR,
                                                 D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR, 0, &info, nullptr, &t));
    EXPECT_EQ(16u, info.Width);
    EXPECT_EQ(8u, info.Height);
    EXPECT_EQ(D3DXIFF_PNG, info.ImageFileFormat);
    EXPECT_EQ(D3DFMT_A8R8G8B8, info.Format);
    D3DSURFACE_DESC desc;
    t->GetLevelDesc(0, &desc);
    EXPECT_EQ(D3DFMT_A8R8G8B8, desc.Format);
    EXPECT_EQ(D3DPOOL_MANAGED, desc.Pool);
    // 16 x 8 halves through 8 x 4, 4 x 2 and 2 x 1 to 1 x 1: five levels.
    EXPECT_EQ(5u, t->GetLevelCount());
    D3DLOCKED_RECT r;
    ASSERT_EQ(S_OK, t->LockRect(0, &r, nullptr, D3DLOCK_READONLY));
    uint32_t texel;
    // Rows are stepped by Pitch, which may be larger than 16 * 4 bytes. This reads column 5 of row
    // 3.
    std::memcpy(&texel, static_cast<uint8_t*>(r.pBits) + 3 * r.Pitch + 5 * 4, 4);
    EXPECT_EQ(Gradient(16, 8, 0x80)[3 * 16 + 5], texel);
    t->UnlockRect(0);
    // The smallest level is the average: alpha stays 0x80.
    ASSERT_EQ(S_OK, t->LockRect(4, &r, nullptr, D3DLOCK_READONLY));
    std::memcpy(&texel, r.pBits, 4);
    EXPECT_EQ(0x80u, texel >> 24);
    t->UnlockRect(4);
    t->Release();
}

TEST(D3DXTexture, SizesRoundUpToPowersOfTwoAndFormatsFollowTheFile) {
    TempFolder dir;
    std::vector<uint8_t> jpg;
    ASSERT_TRUE(EncodeJpg(20, 12, Gradient(20, 12, 0xFF).data(), 90, &jpg));
    const std::string path = dir.Write("wall.jpg", Bytes(jpg));
    RecordingDevice d;
    IDirect3DTexture8* t = nullptr;
    ASSERT_EQ(S_OK, D3DXCreateTextureFromFileA(&d, path.c_str(), &t));
    D3DSURFACE_DESC desc;
    t->GetLevelDesc(0, &desc);
    EXPECT_EQ(D3DFMT_X8R8G8B8, desc.Format) << "no alpha in the file";
    // Without an explicit size, 20 goes up to 32 and 12 up to 16.
    EXPECT_EQ(32u, desc.Width);
    EXPECT_EQ(16u, desc.Height);
    t->Release();
    // A size asked for is kept; another format on request.
    ASSERT_EQ(S_OK, D3DXCreateTextureFromFileExA(&d, path.c_str(), 8, 8, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED,
                                                 D3DX_FILTER_POINT, D3DX_FILTER_NONE, 0, nullptr, nullptr, &t));
    t->GetLevelDesc(0, &desc);
    EXPECT_EQ(D3DFMT_R5G6B5, desc.Format);
    EXPECT_EQ(8u, desc.Width);
    // One level was asked for; a full chain for 8 x 8 would have four.
    EXPECT_EQ(1u, t->GetLevelCount());
    t->Release();
}

TEST(D3DXTexture, DdsLevelsAreCopiedAsStored) {
    TextureImage img;
    img.width = 8;
    img.height = 8;
    img.format = D3DFMT_DXT1;
    // Builds the chain 8, 4, 2, 1, with s as the edge length and i as the level number.
    for (uint32_t s = 8, i = 0; i < 4; s /= 2, ++i) {
        ImageLevel l;
        l.width = l.height = s;
        // DXT1 stores blocks of 4 x 4 texels in 8 bytes, and partial blocks count as whole ones.
        // Size 8 gives 2 blocks and a pitch of 16; sizes 4, 2 and 1 give one block and 8.
        l.pitch = ((s + 3) / 4) * 8;
        // Levels are filled with 0x11, 0x22, 0x33 and 0x44. A chain computed again from level 0
        // would not have these bytes.
        l.bytes.assign(size_t(l.pitch) * ((s + 3) / 4), uint8_t(0x11 * (i + 1)));
        img.levels.push_back(l);
    }
    const std::vector<uint8_t> dds = WriteDds(img);
    ASSERT_FALSE(dds.empty());
    TempFolder dir;
    const std::string path = dir.Write("rock.dds", Bytes(dds));
    RecordingDevice d;
    IDirect3DTexture8* t = nullptr;
    ASSERT_EQ(S_OK, D3DXCreateTextureFromFileA(&d, path.c_str(), &t));
    D3DSURFACE_DESC desc;
    t->GetLevelDesc(0, &desc);
    EXPECT_EQ(D3DFMT_DXT1, desc.Format);
    ASSERT_EQ(4u, t->GetLevelCount());
    for (UINT i = 0; i < 4; ++i) {
        D3DLOCKED_RECT r;
        ASSERT_EQ(S_OK, t->LockRect(i, &r, nullptr, D3DLOCK_READONLY));
        EXPECT_EQ(uint8_t(0x11 * (i + 1)), static_cast<uint8_t*>(r.pBits)[0]) << i;
        t->UnlockRect(i);
    }
    t->Release();
}

TEST(D3DXTexture, A4R4G4B4DdsReadsBackInItsLayout) {
    TextureImage img;
    img.width = img.height = 4;
    img.format = D3DFMT_A4R4G4B4;
    ImageLevel l;
    l.width = l.height = 4;
    l.pitch = 8;
    for (int i = 0; i < 16; ++i) {
        // Texel 5 is column 1 of row 1 and alone has alpha 0, so a swap of nibbles, bytes or rows
        // would show.
        const uint16_t texel = i == 5 ? 0x0FFF : 0xF123;
        // The low byte goes first, as the 16-bit texel lies in memory.
        l.bytes.push_back(uint8_t(texel));
        l.bytes.push_back(uint8_t(texel >> 8));
    }
    img.levels.push_back(l);
    TempFolder dir;
    const std::string path = dir.Write("font.dds", Bytes(WriteDds(img)));
    RecordingDevice d;
    IDirect3DTexture8* t = nullptr;
    ASSERT_EQ(S_OK, D3DXCreateTextureFromFileExA(&d, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN,
                                                 D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, nullptr,
                                                 nullptr, &t));
    D3DLOCKED_RECT r;
    ASSERT_EQ(S_OK, t->LockRect(0, &r, nullptr, D3DLOCK_READONLY));
    const auto* bytes = static_cast<const uint8_t*>(r.pBits);
    // Row 1, column 1, second byte: 0x0FFF has the high byte 0x0F, which is alpha 0 and red F.
    EXPECT_EQ(0x0F, bytes[1 * r.Pitch + 2 * 1 + 1]) << "high byte: alpha and red nibbles";
    EXPECT_EQ(0xF1, bytes[0 * r.Pitch + 2 * 0 + 1]);
    t->UnlockRect(0);
    t->Release();
}

TEST(D3DXTexture, BrokenFilesFailWithALoggedError) {
    TempFolder dir;
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePng(8, 8, Gradient(8, 8, 0xFF).data(), false, &png));
    // Half of the file keeps the PNG signature but loses image data, so the loader cannot tell
    // from the start that it is broken. The next file likewise has the right first four bytes and
    // no usable header.
    const std::string truncated = dir.Write("cut.png", Bytes(png).substr(0, png.size() / 2));
    const std::string garbage = dir.Write("bad.dds", "DDS |not a header");
    RecordingDevice d;
    for (const std::string& path : {truncated, garbage, dir.File("missing.bmp")}) {
        // A new capture for each path, so an earlier error cannot stand in for a missing one.
        LogCapture log;
        // A non-null pointer that is never followed. It shows that a failed load sets the output
        // to null itself.
        IDirect3DTexture8* t = reinterpret_cast<IDirect3DTexture8*>(1);
        EXPECT_EQ(D3DXERR_INVALIDDATA, D3DXCreateTextureFromFileA(&d, path.c_str(), &t)) << path;
        EXPECT_EQ(nullptr, t);
        EXPECT_FALSE(log.Errors().empty()) << path;
    }
    // Failed loads must leave nothing behind. The 2 allows for objects that are alive on the
    // device without any texture from this test.
    EXPECT_EQ(0, d.LiveObjects() - 2);
}

TEST(D3DXTexture, CreateTextureAndRenderToSurface) {
    RecordingDevice d;
    IDirect3DTexture8* t = nullptr;
    ASSERT_EQ(S_OK, D3DXCreateTexture(&d, 300, 100, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t));
    D3DSURFACE_DESC desc;
    t->GetLevelDesc(0, &desc);
    EXPECT_EQ(300u, desc.Width) << "an explicit size is kept";
    EXPECT_EQ(100u, desc.Height);
    EXPECT_EQ(DWORD(D3DUSAGE_RENDERTARGET), desc.Usage);
    IDirect3DSurface8* surface = nullptr;
    ASSERT_EQ(S_OK, t->GetSurfaceLevel(0, &surface));
    ID3DXRenderToSurface* rts = nullptr;
    ASSERT_EQ(S_OK, D3DXCreateRenderToSurface(&d, desc.Width, desc.Height, desc.Format, FALSE, D3DFMT_UNKNOWN, &rts));
    // Without a viewport argument the whole surface is used, which is why the width read below is
    // 300.
    ASSERT_EQ(S_OK, rts->BeginScene(surface, nullptr));
    EXPECT_EQ(surface, d.CurrentRenderTarget());
    D3DVIEWPORT8 vp;
    d.GetViewport(&vp);
    EXPECT_EQ(300u, vp.Width);
    d.Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    ASSERT_EQ(S_OK, rts->EndScene());
    d.GetViewport(&vp);
    // EndScene has to put back both the viewport and the render target that BeginScene replaced;
    // the back buffer check below covers the second.
    EXPECT_EQ(800u, vp.Width) << "the frame's viewport comes back";
    IDirect3DSurface8* bb = nullptr;
    d.GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &bb);
    EXPECT_EQ(bb, d.CurrentRenderTarget());
    // GetBackBuffer added a reference, which has to be given back.
    bb->Release();
    // Inside the frame's own scene it still works.
    d.BeginScene();
    // The device is already in a scene here. The helper must neither fail on that nor close the
    // outer scene when it ends, so InScene is still true afterwards.
    ASSERT_EQ(S_OK, rts->BeginScene(surface, nullptr));
    ASSERT_EQ(S_OK, rts->EndScene());
    EXPECT_TRUE(d.InScene());
    d.EndScene();
    rts->Release();
    surface->Release();
    t->Release();
    // Direct3D 8 refuses to reset a device while default pool resources are alive, so none may
    // remain after the releases.
    EXPECT_EQ(0, d.LiveDefaultPoolObjects());
}

TEST(D3DXTexture, LoadedTextureDrawsOnTheRealDevice) {
    auto h = PixelHarness::Create(16, 16);
    if (!h) GTEST_SKIP() << "no OpenGL context here";
    TempFolder dir;
    std::vector<uint32_t> px(4 * 4, 0xFF00FF00);
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePng(4, 4, px.data(), false, &png));
    const std::string path = dir.Write("green.png", Bytes(png));
    GLDevice* d = h->Device();
    IDirect3DTexture8* t = nullptr;
    ASSERT_EQ(S_OK, D3DXCreateTextureFromFileA(d, path.c_str(), &t));
    d->SetTexture(0, t);
    // Lighting and the depth test are switched off so that nothing but the texture and the white
    // vertex colour decides the pixel.
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    // Positions are already in screen space. Direct3D 8 puts pixel centres on whole numbers, so a
    // quad from -0.5 to 15.5 covers the 16 pixels exactly.
    struct SV {
        float x, y, z, rhw;
        D3DCOLOR c;
        float u, v;
    } q[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0}, {15.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
              {15.5f, 15.5f, 0, 1, 0xFFFFFFFF, 1, 1}, {-0.5f, 15.5f, 0, 1, 0xFFFFFFFF, 0, 1}};
    d->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, q, sizeof(SV));
    // CheckPixel returns text, and an empty string means that the pixel matched.
    EXPECT_EQ("", h->CheckPixel("loaded-texture", 8, 8, 0x00FF00, 1));
    // A bound texture is still referenced by the device, so it is unbound before the test drops
    // its own reference.
    d->SetTexture(0, nullptr);
    t->Release();
    // Loaded as a render target (default pool): the file's texels are there too.
    ASSERT_EQ(S_OK, D3DXCreateTextureFromFileExA(d, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 1, D3DUSAGE_RENDERTARGET,
                                                 D3DFMT_UNKNOWN, D3DPOOL_DEFAULT, D3DX_FILTER_TRIANGLE,
                                                 D3DX_FILTER_TRIANGLE, 0, nullptr, nullptr, &t));
    // Clears the green left by the first draw, which would otherwise let the second check pass
    // even if nothing was drawn. The vertex format and render states set above still apply.
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    d->SetTexture(0, t);
    d->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, q, sizeof(SV));
    EXPECT_EQ("", h->CheckPixel("loaded-render-target", 8, 8, 0x00FF00, 1));
    d->SetTexture(0, nullptr);
    t->Release();
}

}  // namespace
