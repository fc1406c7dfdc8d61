// The sky box (face order and corners against six single-colour textures,
// the half-texel inset, the view without its translation, the states it
// puts back) and the sky dome.
#include <gtest/gtest.h>

#include <cstring>

#include "effects/CSkyBox.h"
#include "effects/CVisualSky.h"
#include "platform/D3DXMathFunctions.h"
#include "resources/CResourceTex.h"
#include "resources/ResourceType.h"
#include "tests/effects/EffectsTestKit.h"
#include "tests/scriptlib/NativeHarness.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/KitFiles.h"
#include "tools/SkyTextures.h"
#include "world/CCamera.h"

namespace {

// Mirrors the 24 bytes of a drawn vertex: position, diffuse colour and one texture coordinate
// pair, in the order Direct3D fixes for that vertex format. Recorded bytes are copied straight
// into it, so fields must not be moved or widened.
struct SkyVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// The index is the box's face slot. The colours below, the draw order in the first test and
// TextureOf all count by it.
const char* const kFaceNames[6] = {"sky\\top", "sky\\bottom", "sky\\west", "sky\\east", "sky\\north", "sky\\south"};
const uint32_t kFaceColours[6] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu};

// Single-colour render-target textures under the face names; the box then
// takes the same resources by name.
void MakeFaceTextures(CManager* manager, float topWidth = 8) {
    // Must run before SetTextures, so that the box finds these textures under their names. Only
    // slot 0 can be given another width, which lets a test tell whose width the inset uses.
    for (int slot = 0; slot < 6; ++slot) {
        const int id = manager->LoadResource(kResourceTexture, kFaceNames[slot]);
        const float size = slot == 0 ? topWidth : 8;
        static_cast<CResourceTex*>(manager->Get(id))->SetRenderTarget(size, size, kFaceColours[slot]);
    }
}

CSkyBox* BoxWithFaces(EffectsScope& scope, float topWidth = 8) {
    MakeFaceTextures(scope.manager, topWidth);
    auto* box = scope.Add(new CSkyBox());
    const char* const* n = kFaceNames;
    // SetTextures takes its names by axis, not by slot: X minus, X plus, Z minus, Z plus, top,
    // bottom. The slots are therefore passed as west, east, south, north, top, bottom.
    box->SetTextures(n[2], n[3], n[5], n[4], n[0], n[1]);
    return box;
}

// Looks the texture up by name, so comparing this pointer with a draw's stage 0 shows that the box
// shares the resource.
IDirect3DBaseTexture8* TextureOf(EffectsScope& scope, int slot) {
    const int id = scope.manager->FindByName(kResourceTexture, kFaceNames[slot]);
    return static_cast<CResourceTex*>(scope.manager->Get(id))->GetTexture();
}

std::vector<SkyVertex> VerticesOf(const RecordedDraw& draw) {
    std::vector<SkyVertex> out(draw.vertices.size() / sizeof(SkyVertex));
    std::memcpy(out.data(), draw.vertices.data(), out.size() * sizeof(SkyVertex));
    return out;
}

}  // namespace

TEST(SkyBox, DrawsItsSixFacesInOrderWithTheirTexturesAndCorners) {
    EffectsScope scope;
    // Has to exist before the box is made, or the box's message would be missed.
    LogCapture log;
    CSkyBox* box = BoxWithFaces(scope);
    EXPECT_TRUE(log.HasMessage("Initting skybox."));
    EXPECT_EQ(box->GetSortLevel(), -10);
    // The table's corners are unit directions and the box is centred on the origin, so an edge of
    // 4 puts every corner coordinate at plus or minus 2.
    box->size = 4;
    box->Render();
    const auto& draws = scope.device->Draws();
    ASSERT_EQ(draws.size(), 6u);
    // Slots in drawing order: west, east, bottom, top, south, north.
    const int order[6] = {2, 3, 1, 0, 5, 4};
    for (int k = 0; k < 6; ++k) {
        const RecordedDraw& d = draws[size_t(k)];
        EXPECT_EQ(d.Texture(0), TextureOf(scope, order[k])) << k;
        EXPECT_EQ(d.type, D3DPT_TRIANGLESTRIP);
        EXPECT_EQ(d.primitives, 2u);
        EXPECT_EQ(d.stride, 24u);
        EXPECT_EQ(d.fvf, D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        // Stage 0 passes its first argument through instead of multiplying it with the vertex
        // colour.
        EXPECT_EQ(d.StageState(0, D3DTSS_COLOROP), uint32_t(D3DTOP_SELECTARG1));
        EXPECT_EQ(d.StageState(0, D3DTSS_ALPHAARG1), D3DTA_TEXTURE);
        // Without depth writes the box cannot hide anything drawn after it, however small it is.
        EXPECT_EQ(d.RenderState(D3DRS_ZWRITEENABLE), 0u);
        EXPECT_EQ(d.RenderState(D3DRS_LIGHTING), 0u);
        const std::vector<SkyVertex> v = VerticesOf(d);
        ASSERT_EQ(v.size(), 4u);
        EXPECT_EQ(kSkyBoxFaceOrder[k].slot, order[k]);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(v[size_t(c)].x, kSkyBoxFaceOrder[k].corner[c][0] * 2) << k << "/" << c;
            EXPECT_EQ(v[size_t(c)].y, kSkyBoxFaceOrder[k].corner[c][1] * 2) << k << "/" << c;
            EXPECT_EQ(v[size_t(c)].z, kSkyBoxFaceOrder[k].corner[c][2] * 2) << k << "/" << c;
        }
    }
    // The first table rows of the face order, as drawn.
    const std::vector<SkyVertex> west = VerticesOf(draws[0]);
    EXPECT_EQ(west[0].x, -2);
    EXPECT_EQ(west[0].y, 2);
    EXPECT_EQ(west[0].z, 2);
}

TEST(SkyBox, TheInsetComesFromFaceZerosWidth) {
    EffectsScope scope;
    CSkyBox* box = BoxWithFaces(scope, 256);
    // Half a texel of a 256 wide texture is 0.5 / 256, about 0.00195. The other five faces are 8
    // wide, so an inset taken from each face's own width would be 0.0625 and fail on all of them.
    box->Render();
    EXPECT_EQ(box->textureWidth, 256);
    for (const RecordedDraw& d : scope.device->Draws()) {
        const std::vector<SkyVertex> v = VerticesOf(d);
        // Three of the four corners are enough to see the inset on the left, lower and right
        // edges.
        EXPECT_FLOAT_EQ(v[0].u, 0.5f / 256);
        EXPECT_FLOAT_EQ(v[1].v, 1 - 0.5f / 256);
        EXPECT_FLOAT_EQ(v[3].u, 1 - 0.5f / 256);
    }
    // Without a face 0 texture there is no inset at all.
    auto* bare = scope.Add(new CSkyBox());
    bare->SetTextures("", "", "", "", "", "");
    // Drops the first box's draws, so that the six counted next belong to the bare box alone.
    scope.device->ClearLog();
    bare->Render();
    ASSERT_EQ(scope.device->Draws().size(), 6u);
    const std::vector<SkyVertex> v = VerticesOf(scope.device->Draws()[0]);
    EXPECT_EQ(v[0].u, 0);
    EXPECT_EQ(v[3].v, 1);
    EXPECT_EQ(scope.device->Draws()[0].Texture(0), nullptr);
}

TEST(SkyBox, TheViewLosesItsTranslationOnlyWhileTheBoxDraws) {
    EffectsScope scope;
    auto* camera = scope.Add(new CCamera());
    g_engine.camera = camera;
    CSkyBox* box = BoxWithFaces(scope);
    std::vector<D3DXMATRIX> views;
    // Heading and tilt stay the same and only the position changes, so the two views may differ in
    // nothing but their translation. The second position is far out to make any remainder stand
    // out.
    for (const D3DXVECTOR3& at : {D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1000, 50, 1000)}) {
        camera->position = at;
        camera->drawnHeading = 0.7f;
        camera->tilt = 0.2f;
        camera->UpdateView();
        scope.device->ClearLog();
        box->Render();
        // The draw keeps a copy of the device state from the moment it was made, while State()
        // below shows what Render left behind. The two together cover both the change and its
        // return.
        views.push_back(scope.device->Draws().at(0).state.transforms[D3DTS_VIEW]);
        const D3DXMATRIX& after = scope.device->State().transforms[D3DTS_VIEW];
        EXPECT_FLOAT_EQ(after._41, camera->world._41);
        EXPECT_FLOAT_EQ(after._43, camera->world._43);
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(views[0].m[r][c], views[1].m[r][c], 1e-5) << r << c;
    }
    // Direct3D keeps the translation of a view matrix in its fourth row.
    EXPECT_EQ(views[1]._41, 0);
    // The global must not go on pointing at this test's camera.
    g_engine.camera = nullptr;
}

TEST(SkyBox, PutsBackTheStatesItChanges) {
    EffectsScope scope;
    CSkyBox* box = BoxWithFaces(scope);
    RecordingDevice* d = scope.device;
    // The colour operation, depth writes and lighting start at values other than those the box
    // draws with, so a state that is not put back shows up below.
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    d->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    d->SetRenderState(D3DRS_LIGHTING, 1);
    box->Render();
    EXPECT_EQ(d->State().tss[0][D3DTSS_COLOROP], uint32_t(D3DTOP_MODULATE));
    EXPECT_EQ(d->State().tss[0][D3DTSS_COLORARG1], D3DTA_DIFFUSE);
    EXPECT_EQ(d->State().tss[0][D3DTSS_ALPHAOP], uint32_t(D3DTOP_MODULATE));
    EXPECT_EQ(d->State().rs[D3DRS_ALPHABLENDENABLE], 0u);
    EXPECT_EQ(d->State().rs[D3DRS_ZWRITEENABLE], 1u);
    EXPECT_EQ(d->State().rs[D3DRS_LIGHTING], 1u);
}

TEST(SkyBox, HoldsItsFaceTexturesByIdAndReleasesThem) {
    EffectsScope scope;
    auto* box = scope.Add(new CSkyBox());
    // An id of 0 stands for a slot without a texture.
    for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(box->TextureId(slot), 0);
    box->SetTextures("a.dds", "b.dds", "c.dds", "d.dds", "e.dds", "");
    EXPECT_EQ(scope.manager->Get(box->TextureId(CSkyBox::kXMinus))->GetName(), std::string("a.dds"));
    EXPECT_EQ(scope.manager->Get(box->TextureId(CSkyBox::kZMinus))->GetName(), std::string("c.dds"));
    EXPECT_EQ(scope.manager->Get(box->TextureId(CSkyBox::kZPlus))->GetName(), std::string("d.dds"));
    EXPECT_EQ(scope.manager->Get(box->TextureId(CSkyBox::kTop))->GetName(), std::string("e.dds"));
    EXPECT_EQ(box->TextureId(CSkyBox::kBottom), 0);
    // The id is taken before the change, because afterwards the box reports the new texture.
    // Nothing else here holds "e.dds", so replacing it must free it.
    const int top = box->TextureId(CSkyBox::kTop);
    box->SetTextures("a.dds", "b.dds", "c.dds", "d.dds", "other.dds", "");
    EXPECT_FALSE(scope.manager->Exists(top));
    // Read while the box still exists; the check comes after its removal.
    const int a = box->TextureId(CSkyBox::kXMinus);
    box->SetKill();
    scope.List().RemoveKilled();
    EXPECT_FALSE(scope.manager->Exists(a));
}

// The member order matters. The working folder needs the path of dir, and destruction runs
// backwards, so the scope ends while the folder is still in place and the temporary files go last.
class SkyDome : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        datakit::SkyRecipe sky;
        // The recipe's name becomes part of the file names, here texture\sky\test_dome.bmp, which
        // the tests load relative to the working folder.
        sky.name = "test";
        ASSERT_TRUE(datakit::WriteSkies(dir.Path(), {sky}, &error)) << error;
        camera = scope.Add(new CCamera());
        g_engine.camera = camera;
    }
    // Runs before the members are destroyed, so the global never points at a camera that is gone.
    void TearDown() override { g_engine.camera = nullptr; }
    TempFolder dir;
    WorkingFolderScope folder{dir.Path()};
    EffectsScope scope;
    CCamera* camera = nullptr;
};

TEST_F(SkyDome, FollowsTheCameraAndTakesItsSkyTexture) {
    auto* dome = scope.Add(new CVisualSky());
    EXPECT_STREQ(dome->GetName(), "Sky Sphere");
    EXPECT_EQ(dome->GetSortLevel(), -20);
    EXPECT_TRUE(dome->unlit);
    // The dome takes the engine's camera when it is made, which is why SetUp sets the global
    // first.
    EXPECT_EQ(dome->follow, camera);
    LogCapture log;
    dome->Setup("texture\\sky\\test_dome.bmp");
    // Setup raises the level from -20 to -10, the same level as the sky box.
    EXPECT_EQ(dome->GetSortLevel(), -10);
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
    EXPECT_GT(dome->textureSet, 0);
    camera->position = D3DXVECTOR3(30, 4, -7);
    // Think copies the camera's position and Render draws from that copy, so without this call the
    // world matrix below would not hold 30.
    dome->Think();
    EXPECT_EQ(dome->position, camera->position);
    scope.device->ClearLog();
    dome->Render();
    ASSERT_FALSE(scope.device->Draws().empty());
    const RecordedDraw& d = scope.device->Draws()[0];
    EXPECT_EQ(d.RenderState(D3DRS_ZWRITEENABLE), 0u);
    EXPECT_EQ(d.RenderState(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(d.RenderState(D3DRS_ALPHATESTENABLE), 0u);
    EXPECT_EQ(d.RenderState(D3DRS_LIGHTING), 0u);
    EXPECT_EQ(d.state.transforms[D3DTS_WORLD]._41, 30);
    // Searches without loading, so the test fails if Setup did not bring the texture in itself.
    const int replaced = scope.manager->FindByName(kResourceTexture, "texture\\sky\\test_dome.bmp");
    ASSERT_GT(replaced, 0);
    EXPECT_EQ(d.Texture(0), static_cast<CResourceTex*>(scope.manager->Get(replaced))->GetTexture());
    EXPECT_EQ(scope.device->State().rs[D3DRS_ZWRITEENABLE], 1u);
    EXPECT_EQ(scope.device->State().tss[0][D3DTSS_COLOROP], uint32_t(D3DTOP_MODULATE));
}

TEST_F(SkyDome, ATextureThatCannotReplaceTheMeshsOwnIsReported) {
    auto* dome = scope.Add(new CVisualSky());
    LogCapture log;
    dome->Setup("texture\\sky\\missing.dds");
    EXPECT_FALSE(log.Errors().empty());
}
