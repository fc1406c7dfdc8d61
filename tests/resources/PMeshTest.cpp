// Progressive meshes from `.x` files: building, levels, tint and shadow
// states, texture sets and replacement, ray checks and failures.
#include <gtest/gtest.h>

#include <cmath>

#include "core/PathServices.h"
#include "resources/CResourcePMesh.h"
#include "resources/CResourceTex.h"
#include "resources/CVisualMulti.h"
#include "resources/ResourceType.h"
#include "tests/resources/PickQuery.h"
#include "tests/resources/ResourceTestScope.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/XFileWriter.h"

namespace {

// The scope is declared first and so destroyed last, after the folder. The mesh belongs to the
// scope's manager, and the pointer here must not be deleted or used once the fixture is gone.
struct MeshFixture {
    ResourceTestScope s;
    TempFolder dir;
    std::string path;
    int id = 0;
    CResourcePMesh* mesh = nullptr;

    // A grid whose one material names "c:\art\Skin.BMP" (not on disk); the
    // model folder holds "Skin.dds", whose texture resource is made a render
    // target first so no image has to be decoded.
    explicit MeshFixture(bool withTexture = true) {
        path = dir.Write("grid.x", FormatXFileText(MakeXGrid(4, "c:\\art\\Skin.BMP")));
        if (withTexture) {
            dir.Write("Skin.dds", "stand-in");
            const std::string dds = std::string(GetPathDir(path.c_str())) + "\\Skin.dds";
            const int tex = s.manager->LoadResource(kResourceTexture, dds.c_str());
            static_cast<CResourceTex*>(s.manager->Get(tex))->SetRenderTarget(16, 16, 0xFFFFFFFFu);
        }
        // The texture has to be registered before this point, so that the mesh finds it when it
        // looks for its own.
        id = s.manager->LoadResource(kResourceXMesh, path.c_str());
        mesh = static_cast<CResourcePMesh*>(s.manager->Get(id));
        s.manager->EnsureLoaded(id);
    }
};

// Reads what the device holds now, after rendering, whereas a recorded draw keeps the states as
// they were during the draw.
DWORD State(RecordingDevice* d, D3DRENDERSTATETYPE s) {
    DWORD v = 0;
    d->GetRenderState(s, &v);
    return v;
}

}  // namespace

TEST(PMesh, BuildsOneLevelWithMaterialsAndBounds) {
    MeshFixture f;
    ASSERT_TRUE(f.mesh->IsLoaded());
    EXPECT_EQ(f.mesh->LodCount(), 1);
    EXPECT_EQ(f.mesh->MaterialCount(), 1);
    // The grid reaches 1 along x and z, so its corners lie sqrt(1 + 1), about 1.414, from the
    // centre.
    EXPECT_NEAR(f.mesh->sphereRadius, std::sqrt(2.0f), 1e-4);
    EXPECT_FLOAT_EQ(f.mesh->boxMax.x, 1.0f);
    ASSERT_EQ(f.mesh->TextureSets().size(), 1u);
    EXPECT_EQ(f.mesh->TextureSets()[0]->name, "ORIGINAL");
    // The entry keeps the path as the file wrote it. Only the texture id shows where the texture
    // was really found.
    EXPECT_EQ(f.mesh->TextureSets()[0]->entries[0].file, "c:\\art\\Skin.BMP");
    // The stored absolute path is looked for in the model's folder as dds.
    const int tex = f.mesh->TextureSets()[0]->entries[0].textureId;
    EXPECT_EQ(std::string(f.s.manager->Get(tex)->GetName()), std::string(GetPathDir(f.path.c_str())) + "\\Skin.dds");
}

TEST(PMesh, TintAlphaChoosesTheAlphaReference) {
    MeshFixture f;
    // The tint alphas are 128, 192 and 30. The strong tint keeps the reference of 128, while the
    // fainter one and the shadow drop to 8, so that faint pixels still pass the alpha test.
    struct Case {
        uint32_t tint;
        int shadow;
        DWORD ref;
    } cases[] = {{0x80FFFFFFu, 0, 8}, {0xC0FFFFFFu, 0, 128}, {0x1E000000u, 1, 8}};
    for (const auto& c : cases) {
        // Emptying the log lets the draw count below speak for this pass alone.
        f.s.device->ClearLog();
        f.mesh->Render(true, 10, 0, static_cast<int>(c.tint), c.shadow);
        ASSERT_EQ(f.s.device->Draws().size(), 1u);
        const RecordedDraw& d = f.s.device->Draws()[0];
        EXPECT_EQ(d.RenderState(D3DRS_ALPHAREF), c.ref) << std::hex << c.tint;
        EXPECT_EQ(d.RenderState(D3DRS_TEXTUREFACTOR), c.tint);
        EXPECT_EQ(d.RenderState(D3DRS_SPECULARENABLE), c.shadow ? 0u : 1u);
        EXPECT_EQ(d.StageState(1, D3DTSS_COLOROP), c.shadow ? static_cast<DWORD>(D3DTOP_DISABLE) : static_cast<DWORD>(D3DTOP_MODULATE));
        // The pass has to put back the blending, tint and specular states it used, or whatever is
        // drawn next would be tinted or blended too.
        EXPECT_EQ(State(f.s.device, D3DRS_ALPHABLENDENABLE), 0u);
        EXPECT_EQ(State(f.s.device, D3DRS_TEXTUREFACTOR), 0xFFFFFFFFu);
        EXPECT_EQ(State(f.s.device, D3DRS_SPECULARENABLE), 0u);
    }
}

TEST(PMesh, TintedMeshWithoutLevelsRestoresStages) {
    // The capture must exist before EnsureLoaded, because the load is what reports the missing
    // model.
    ResourceTestScope s;
    LogCapture log;
    const int id = s.manager->LoadResource(kResourceXMesh, "model\\none.x");
    auto* mesh = static_cast<CResourcePMesh*>(s.manager->Get(id));
    s.manager->EnsureLoaded(id);
    EXPECT_TRUE(log.HasError("Could not find model model\\none.x."));
    // With no level to draw, the tinted pass still has to leave the device in its usual state. An
    // early return that skipped the restoring would fail the checks below.
    mesh->Render(true, 10, 0, 0x40FFFFFF, 0);
    EXPECT_TRUE(s.device->Draws().empty());
    DWORD v = 0;
    s.device->GetTextureStageState(0, D3DTSS_COLORARG2, &v);
    EXPECT_EQ(v, D3DTA_DIFFUSE);
    s.device->GetTextureStageState(0, D3DTSS_ALPHAARG1, &v);
    EXPECT_EQ(v, D3DTA_TEXTURE);
    s.device->GetRenderState(D3DRS_TEXTUREFACTOR, &v);
    EXPECT_EQ(v, 0xFFFFFFFFu);
}

TEST(PMesh, TextureReplaceMakesAndReusesSets) {
    MeshFixture f;
    LogCapture log;
    // The name skin finds c:\art\Skin.BMP, so folder, extension and case do not count. Set 0 is
    // ORIGINAL, which makes the new set number 1.
    const int set = f.mesh->TextureReplace("night", "skin", "texture\\night.dds");
    EXPECT_EQ(set, 1);
    // By now the entry of set 1 names night.dds, yet SKIN still finds it. The search therefore
    // goes by the original texture name and not by the current replacement, and a set can be
    // changed repeatedly.
    EXPECT_EQ(f.mesh->TextureReplace("NIGHT", "SKIN", "texture\\other.dds"), 1);
    EXPECT_EQ(f.mesh->TextureSets().size(), 2u);
    EXPECT_EQ(f.mesh->TextureSets()[1]->entries[0].file, "texture\\other.dds");
    // A texture that is not found is only logged. The set is made all the same and its index
    // returned, so the result does not tell the caller that the replacement failed.
    EXPECT_EQ(f.mesh->TextureReplace("day", "bark", "texture\\x.dds"), 2);
    EXPECT_TRUE(log.HasError("TextureReplace failed, can't find texture bark to replace with texture\\x.dds."));
    const std::string longName(40, 'n');
    f.mesh->TextureReplace(longName.c_str(), "skin", "a.dds");
    // Set names are cut to 31 characters, here from 40.
    EXPECT_EQ(f.mesh->TextureSets().back()->name.size(), 31u);
}

TEST(PMesh, FailedSubsetTextureIsNotRetried) {
    MeshFixture f(false);
    // The capture starts after the mesh has loaded, so the single message comes from the first
    // Render. The second one draws again without another attempt, which would otherwise cost a
    // file search and a log line per frame.
    LogCapture log;
    f.mesh->Render(true, 10, 0, -1, 0);
    f.mesh->Render(true, 10, 0, -1, 0);
    EXPECT_EQ(log.CountContaining("CResourceTex: Unable to load texture"), 1);
    EXPECT_EQ(f.s.device->Draws().size(), 2u);
}

// The subset names a texture, so it keeps the textured path when that
// texture is missing: no blending of its own, but a fade tint blends it and
// its shadow is the darkened, unlit, alpha-tested pass.
TEST(PMesh, SubsetWithAFailedTextureStillFadesAndShadows) {
    MeshFixture f(false);
    // The tints are opaque white, a fade with alpha 64 and a shadow with alpha 30. The blend
    // column also serves as the expected alpha test state, since both are switched together.
    struct Case {
        int tint, shadow;
        DWORD blend, ref, stage1;
    } cases[] = {{-1, 0, 0, 0, D3DTOP_DISABLE},
                 {0x40FFFFFF, 0, 1, 8, D3DTOP_MODULATE},
                 {0x1E000000, 1, 1, 8, D3DTOP_DISABLE}};
    for (const auto& c : cases) {
        f.s.device->ClearLog();
        f.mesh->Render(true, 10, 0, c.tint, c.shadow);
        ASSERT_EQ(f.s.device->Draws().size(), 1u);
        const RecordedDraw& d = f.s.device->Draws()[0];
        EXPECT_EQ(d.Texture(0), nullptr);
        EXPECT_EQ(d.StageState(0, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_MODULATE)) << std::hex << c.tint;
        EXPECT_EQ(d.RenderState(D3DRS_DIFFUSEMATERIALSOURCE), static_cast<DWORD>(D3DMCS_COLOR1)) << std::hex << c.tint;
        EXPECT_EQ(d.RenderState(D3DRS_ALPHABLENDENABLE), c.blend) << std::hex << c.tint;
        EXPECT_EQ(d.RenderState(D3DRS_ALPHATESTENABLE), c.blend) << std::hex << c.tint;
        // The reference matters only while the alpha test is on, so the 0 in the opaque row is not
        // checked.
        if (c.blend) {
            EXPECT_EQ(d.RenderState(D3DRS_ALPHAREF), c.ref) << std::hex << c.tint;
        }
        EXPECT_EQ(d.StageState(1, D3DTSS_COLOROP), c.stage1) << std::hex << c.tint;
        EXPECT_EQ(State(f.s.device, D3DRS_ALPHABLENDENABLE), 0u);
        DWORD v = 0;
        f.s.device->GetTextureStageState(1, D3DTSS_COLOROP, &v);
        // The fade pass sets stage 1 to modulate, which must not stay behind for the next draw.
        EXPECT_EQ(v, static_cast<DWORD>(D3DTOP_DISABLE));
    }
}

TEST(PMesh, RayCheckAndVisualPick) {
    MeshFixture f;
    D3DXVECTOR3 hit;
    // The ray starts 3 above the flat grid and goes straight down, so it meets it at y 0.
    EXPECT_TRUE(f.mesh->RayCheck({0.2f, 3, 0.2f}, {0, -1, 0}, &hit));
    EXPECT_NEAR(hit.y, 0.0f, 1e-5);
    // At x 3 and z 3 the ray passes outside the grid, which ends at 1. A caller that wants no hit
    // point may pass null.
    EXPECT_FALSE(f.mesh->RayCheck({3, 3, 3}, {0, -1, 0}, nullptr));
    CVisualMulti v;
    v.SetVisual(f.path.c_str(), kResourceXMesh);
    v.InitDeviceObjects();
    v.position = {10, 0, 0};
    v.UpdateWorldMatrix();
    // The visual stands at x 10, so the ray at 10.3 meets the mesh 0.3 from its centre. It can
    // only hit if the pick takes the world matrix into account, which is why that matrix is
    // updated first.
    const D3DXVECTOR3 start(10.3f, 5, 0.3f), end(10.3f, -5, 0.3f), dir(0, -1, 0);
    D3DXVECTOR3 out;
    RayPickQuery q = PickQuery(start, end, dir, &out);
    v.HandleRayPick(q);
    EXPECT_EQ(q.nearestThing, &v);
}

TEST(PMesh, ReplaceTextureOnOtherKindsIsRefused) {
    ResourceTestScope s;
    CVisualMulti v;
    v.SetName("crate");
    LogCapture log;
    // No visual was set, so there is no mesh to take the texture. The call must report this under
    // the thing's name and go no further.
    v.ReplaceTexture("set", "a", "b.dds");
    EXPECT_TRUE(log.HasError("Unable to force texture b.dds on this ent (crate), wrong type."));
}
