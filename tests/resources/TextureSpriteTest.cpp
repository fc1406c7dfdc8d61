// Textures and sprites on the recording device: load gating by references,
// render targets through device passes, the sprite quad, screen-space hit
// tests and quads, text drawn through the text drawer, and materials.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/D3DXMathFunctions.h"
#include "platform/DdsWriter.h"
#include "platform/TextureImage.h"
#include "tests/support/TempFolder.h"
#include "resources/CResourceSphere.h"
#include "resources/CResourceSprite.h"
#include "resources/CResourceTex.h"
#include "resources/Material.h"
#include "resources/ResourceType.h"
#include "resources/TextDrawer.h"
#include "tests/resources/ResourceTestScope.h"
#include "tests/resources/TextureFixtures.h"
#include "tests/support/LogCapture.h"

namespace {

// Stands in for the real drawer and keeps each rectangle and a copy of the latest text, so a test
// can check them after the call.
struct FakeTextDrawer : ITextDrawer {
    std::vector<RECT> rects;
    std::u16string last;
    bool DrawText(int font, const RECT& rect, const char16_t* text) override {
        rects.push_back(rect);
        last = text;
        return true;
    }
};

// Makes a sprite whose texture is a render target of the given size, so it loads without a file.
// The target has to be set up before EnsureLoaded, and the manager keeps ownership of the returned
// sprite.
CResourceSprite* RenderTargetSprite(ResourceTestScope& s, const char* name, float w, float h) {
    const int id = s.manager->LoadResource(kResourceSprite, name);
    auto* sprite = static_cast<CResourceSprite*>(s.manager->Get(id));
    sprite->InitFromTexture(w, h, 0xFF00FF00u);
    sprite->SetMipSetting(1);
    s.manager->EnsureLoaded(id);
    return sprite;
}

}  // namespace

TEST(TextureResource, ListedTextureLoadsOnlyWithASecondReference) {
    ResourceTestScope s;
    s.manager->AddResourceWithId(5, kResourceTexture, "rt\\listed");
    auto* tex = static_cast<CResourceTex*>(s.manager->Get(5));
    tex->SetRenderTarget(32, 16, 0);
    // A listed texture begins with the list's own reference, which does not count as use. Both
    // device passes therefore skip it, and a long list costs no texture memory until something
    // asks for an entry.
    s.manager->InitDeviceObjects();
    s.manager->RestoreDeviceObjects();
    EXPECT_FALSE(tex->IsLoaded());
    s.manager->AddRef(5);
    // AddRef alone loads nothing. The next device pass sees the second reference and creates the
    // texture.
    s.manager->RestoreDeviceObjects();
    EXPECT_TRUE(tex->IsLoaded());
    EXPECT_EQ(tex->GetSurfaceDesc().Width, 32u);
}

TEST(TextureResource, RenderTargetIsRecreatedAndClearedAfterReset) {
    ResourceTestScope s;
    const int id = s.manager->LoadResource(kResourceTexture, "rt\\box");
    auto* tex = static_cast<CResourceTex*>(s.manager->Get(id));
    tex->SetRenderTarget(64, 64, 0x80112233u);
    s.manager->InitDeviceObjects();
    ASSERT_NE(tex->GetTexture(), nullptr);
    EXPECT_EQ(tex->GetSurfaceDesc().Pool, D3DPOOL_DEFAULT);
    EXPECT_TRUE(tex->IsAlphaFormat());
    // Direct3D 8 refuses a reset while default-pool objects exist, so the render target has to be
    // let go here and made again afterwards.
    s.manager->InvalidateDeviceObjects();
    EXPECT_EQ(tex->GetTexture(), nullptr);
    EXPECT_FALSE(tex->IsLoaded());
    D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = 800;
    pp.BackBufferHeight = 600;
    EXPECT_EQ(s.device->Reset(&pp), S_OK);  // no default-pool object is left
    // The first creation cleared the target too, so the log is emptied to count only the clear
    // made by the restore.
    s.device->ClearLog();
    s.manager->RestoreDeviceObjects();
    ASSERT_NE(tex->GetTexture(), nullptr);
    ASSERT_EQ(s.device->CountCalls(DeviceCall::Clear), 1u);
    // A recreated target has undefined contents, so it must be filled with its own colour again.
    for (const auto& c : s.device->Calls())
        if (c.call == DeviceCall::Clear) EXPECT_EQ(c.b, 0x80112233u);
}

TEST(TextureResource, RenderTextScalesAndClampsTheRectangle) {
    ResourceTestScope s;
    FakeTextDrawer drawer;
    SetTextDrawer(&drawer);
    const int id = s.manager->LoadResource(kResourceTexture, "rt\\text");
    auto* tex = static_cast<CResourceTex*>(s.manager->Get(id));
    tex->SetRenderTarget(128, 64, 0);
    s.manager->EnsureLoaded(id);
    LogCapture log;
    // The rectangle is left unset, which stands for the whole texture: the drawer gets 128 by 64.
    RECT whole;
    EXPECT_TRUE(tex->RenderText(0, whole, u"Hello"));
    RECT shifted;
    shifted.left = -5;
    shifted.top = 10;
    shifted.right = 100;
    shifted.bottom = 50;
    // A negative left edge is logged and moved to 0 while the top stays at 10, so the drawer never
    // gets a corner outside the texture.
    EXPECT_TRUE(tex->RenderText(1, shifted, u"x"));
    // Null text is refused before the drawer is reached, which is why only two rectangles are
    // recorded.
    EXPECT_FALSE(tex->RenderText(0, whole, nullptr));
    // The drawer is a local object, so it has to be unset before the test ends, or the global
    // pointer would outlive it.
    SetTextDrawer(nullptr);
    ASSERT_EQ(drawer.rects.size(), 2u);
    EXPECT_EQ(drawer.rects[0].right, 128);
    EXPECT_EQ(drawer.rects[0].bottom, 64);
    EXPECT_EQ(drawer.rects[1].left, 0);
    EXPECT_EQ(drawer.rects[1].top, 10);
    EXPECT_EQ(drawer.last, u"x");
    EXPECT_TRUE(log.HasError("Can't draw text to point -5,10 in texture rt\\text, moving it."));
    EXPECT_TRUE(log.HasError("Rendertext passed a null"));
    // The device draws into the screen again afterwards.
    EXPECT_NE(s.device->CurrentRenderTarget(), nullptr);
    IDirect3DSurface8* level = nullptr;
    tex->GetTexture()->GetSurfaceLevel(0, &level);
    EXPECT_NE(s.device->CurrentRenderTarget(), level);
    // GetSurfaceLevel adds a reference to the surface, which must be given back or the texture
    // could not be freed.
    SafeRelease(level);
}

TEST(SpriteResource, QuadSizeAndStripOrder) {
    ResourceTestScope s;
    CResourceSprite* sprite = RenderTargetSprite(s, "label", 256, 128);
    ASSERT_TRUE(sprite->IsLoaded());
    const SpriteVertex* v = sprite->Vertices();
    // Sprites use 0.0025 units per pixel, so 256 pixels make 0.64 units, split evenly about x 0.
    // The 128 pixels of height make 0.32 units and rise from y 0.
    EXPECT_FLOAT_EQ(v[0].x, -0.32f);
    EXPECT_FLOAT_EQ(v[0].y, 0.0f);
    EXPECT_FLOAT_EQ(v[1].y, 0.32f);
    EXPECT_FLOAT_EQ(v[3].x, 0.32f);
    EXPECT_FLOAT_EQ(v[0].u, 1.0f);  // mirrored left to right
    EXPECT_FLOAT_EQ(v[3].u, 0.0f);
    s.device->ClearLog();
    sprite->Render();
    ASSERT_EQ(s.device->Draws().size(), 1u);
    const RecordedDraw& d = s.device->Draws()[0];
    EXPECT_EQ(d.type, D3DPT_TRIANGLESTRIP);
    // Four corners in a strip make two triangles.
    EXPECT_EQ(d.primitives, 2u);
    EXPECT_EQ(d.stride, 36u);
    EXPECT_EQ(d.RenderState(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(d.RenderState(D3DRS_ALPHAREF), 128u);
    DWORD blend = 1;
    s.device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    // The recorded draw had blending on, and the device must have it off again once Render
    // returns.
    EXPECT_EQ(blend, 0u);
}

TEST(SpriteResource, FailedTextureKeepsZeroSizeAndDrawsNothing) {
    ResourceTestScope s;
    LogCapture log;
    const int id = s.manager->LoadResource(kResourceSprite, "broken");
    auto* sprite = static_cast<CResourceSprite*>(s.manager->Get(id));
    sprite->SetTextureName("texture\\missing.dds");
    s.manager->EnsureLoaded(id);
    EXPECT_FALSE(sprite->IsLoaded());
    EXPECT_TRUE(log.Contains("CResourceTex: Unable to load texture texture\\missing.dds."));
    // The quad gets its size from the loaded texture. With no texture its corners stay at zero,
    // and Render must draw nothing instead of an empty quad.
    EXPECT_FLOAT_EQ(sprite->Vertices()[3].x, 0.0f);
    sprite->Render();
    EXPECT_TRUE(s.device->Draws().empty());
}

TEST(SpriteResource, HitTestScreenAndCutQuad) {
    ResourceTestScope s;
    CResourceSprite* sprite = RenderTargetSprite(s, "button", 64, 32);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Mode 1 centres the sprite on the origin. Half of 64 by 32 is 32 by 16, and the edges lie
    // half a pixel further out, so 32.5 still hits and 33 does not.
    EXPECT_TRUE(sprite->HitTestScreen(identity, 1, -32.5f, -16.5f));
    EXPECT_TRUE(sprite->HitTestScreen(identity, 1, 32.5f, 16.5f));
    EXPECT_FALSE(sprite->HitTestScreen(identity, 1, 33.0f, 0.0f));
    EXPECT_TRUE(sprite->HitTestScreen(identity, 3, 0.0f, 0.0f));
    LogCapture log;
    // An undefined mode counts as a miss and is logged, even for a point that other modes would
    // hit.
    EXPECT_FALSE(sprite->HitTestScreen(identity, 2, 0.0f, 0.0f));
    EXPECT_TRUE(log.HasError("Error, 2 is an undefined centering mode."));

    CResourceSprite* bar = RenderTargetSprite(s, "bar", 100, 10);
    s.device->ClearLog();
    // The last argument cuts the quad to a share of its width, as a progress bar needs. The right
    // edge comes to 50.25, which is half of 100.5, and the texture is cut at 0.5 too, so the
    // picture is cropped and not squeezed.
    bar->DrawScreenQuad(identity, 3, 0xFFFFFFFFu, 1, 0.5f);
    ASSERT_EQ(s.device->Draws().size(), 1u);
    const RecordedDraw& d = s.device->Draws()[0];
    EXPECT_EQ(d.type, D3DPT_TRIANGLEFAN);
    ASSERT_EQ(d.vertices.size(), 4u * 28u);
    float right[7];
    // A vertex is 28 bytes, or seven four-byte fields, so this copies the second corner. Copying
    // avoids reading floats straight out of a byte buffer.
    std::memcpy(right, d.vertices.data() + 28, 28);
    EXPECT_FLOAT_EQ(right[0], 50.25f);
    EXPECT_FLOAT_EQ(right[5], 0.5f);
    EXPECT_EQ(d.RenderState(D3DRS_ZWRITEENABLE), 0u);
    DWORD z = 0;
    s.device->GetRenderState(D3DRS_ZWRITEENABLE, &z);
    // Depth writes are off only during the draw. Left off, they would spoil the depth order of
    // whatever is drawn later.
    EXPECT_EQ(z, 1u);
}

TEST(SpriteResource, SharedSpriteTextureIsReleasedWithTheSprite) {
    ResourceTestScope s;
    CResourceSprite* sprite = RenderTargetSprite(s, "shared", 8, 8);
    // The id is read now because the release below deletes the sprite, and the pointer is dead
    // from then on.
    const int texId = sprite->GetTextureId();
    ASSERT_TRUE(s.manager->Exists(texId));
    s.manager->Release(s.manager->FindByName(kResourceSprite, "shared"));
    // The sprite held the only reference to its texture, so the texture has to go with it.
    EXPECT_FALSE(s.manager->Exists(texId));
}

TEST(SphereResource, WithoutVerticesDrawsNothing) {
    ResourceTestScope s;
    const int id = s.manager->LoadResource(kResourceSphere, "sky");
    auto* sphere = static_cast<CResourceSphere*>(s.manager->Get(id));
    s.manager->InitDeviceObjects();
    sphere->Render();
    EXPECT_TRUE(s.device->Draws().empty());
    const D3DMATERIAL8& m = sphere->GetMaterial().Record();
    // The material is set up even though the sphere has no vertices to draw.
    EXPECT_FLOAT_EQ(m.Specular.r, 1.0f);
    EXPECT_FLOAT_EQ(m.Power, 22.0f);
}

TEST(MaterialRecord, DefaultsReachTheDevice) {
    RecordingDevice* device = new RecordingDevice();
    Material m;
    EXPECT_EQ(m.Apply(device), 0);
    // The values are read back from the device, so the check covers Apply as well as the defaults.
    D3DMATERIAL8 got;
    device->GetMaterial(&got);
    EXPECT_FLOAT_EQ(got.Diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(got.Ambient.g, 0.5f);
    EXPECT_FLOAT_EQ(got.Ambient.a, 1.0f);
    EXPECT_FLOAT_EQ(got.Specular.b, 0.0f);
    EXPECT_FLOAT_EQ(got.Emissive.a, 1.0f);
    EXPECT_FLOAT_EQ(got.Power, 1.0f);
    EXPECT_EQ(m.SetSpecular(1, 1, 1, 1), 0);
    EXPECT_EQ(m.SetPower(22.0f), 0);
    // Applying without a device is allowed and returns 0 like the other calls.
    EXPECT_EQ(m.Apply(nullptr), 0);
    device->Release();
}


TEST(TextureResource, A4R4G4B4AlphaReadsTheAlphaNibbleOnly) {
    ResourceTestScope s;
    TempFolder dir;
    // Texel 0 has the bytes 00 0F, which read as 0x0F00: alpha 0, red 15. Texel 1 is 0xF000, with
    // full alpha. A test of the whole high byte would wrongly take texel 0 for opaque.
    const int id = s.manager->LoadResource(kResourceTexture, WriteA4R4G4B4Dds(dir, "alpha.dds").c_str());
    auto* tex = static_cast<CResourceTex*>(s.manager->Get(id));
    s.manager->EnsureLoaded(id);
    ASSERT_NE(tex->GetTexture(), nullptr);
    EXPECT_EQ(tex->GetSurfaceDesc().Format, D3DFMT_A4R4G4B4);
    EXPECT_FALSE(tex->GetAlphaAt(0, 0));  // red nibble set, alpha 0: see-through
    EXPECT_TRUE(tex->GetAlphaAt(1, 0));
    EXPECT_FALSE(tex->GetAlphaAt(2, 0));  // outside
    EXPECT_FALSE(tex->GetAlphaAt(-1, 0));
}

TEST(TextureResource, ManagedFileTextureSurvivesResetAndGoesOnDelete) {
    ResourceTestScope s;
    TempFolder dir;
    const int id = s.manager->LoadResource(kResourceTexture, WriteA4R4G4B4Dds(dir, "alpha.dds").c_str());
    auto* tex = static_cast<CResourceTex*>(s.manager->Get(id));
    s.manager->InitDeviceObjects();
    // The address is kept to show below that the invalidation leaves this very texture in place
    // instead of making a new one.
    IDirect3DTexture8* before = tex->GetTexture();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(tex->GetSurfaceDesc().Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(tex->SourceWidth(), 2);
    s.manager->InvalidateDeviceObjects();
    // Direct3D restores managed textures by itself after a reset, so only default-pool ones have
    // to be dropped here.
    EXPECT_EQ(tex->GetTexture(), before);
    EXPECT_TRUE(tex->IsLoaded());
    s.manager->DeleteDeviceObjects();
    EXPECT_EQ(tex->GetTexture(), nullptr);
    // Restoring after a full delete loads from the file again, so the temporary folder must still
    // exist at this point.
    s.manager->RestoreDeviceObjects();
    EXPECT_NE(tex->GetTexture(), nullptr);
}
