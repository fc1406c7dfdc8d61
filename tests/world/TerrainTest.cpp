// The terrain: vertex layout, texture coordinates, normals, ground
// queries, and drawing on the recording device.
#include <gtest/gtest.h>

#include <cmath>

#include "core/CInput.h"
#include "tests/core/FakeInputSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/world/WorldTestKit.h"

namespace {

datakit::ZoneFileSpec Spec(int w, int d, float size = 5.0f) { return datakit::MakeZoneSpec(w, d, size); }

}  // namespace

TEST(Terrain, OneBlockLayoutAndFlatGround) {
    WorldRig rig;
    const std::vector<TerrainVertex>& v = rig.Terrain().Vertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].x, 0);
    EXPECT_FLOAT_EQ(v[1].z, 5);
    EXPECT_FLOAT_EQ(v[2].x, 5);
    EXPECT_FLOAT_EQ(v[2].z, 5);
    EXPECT_FLOAT_EQ(v[5].x, 5);
    EXPECT_FLOAT_EQ(v[5].z, 0);
    EXPECT_EQ(v[3].x, v[0].x);
    EXPECT_EQ(v[4].z, v[2].z);
    EXPECT_EQ(v[0].diffuse, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(v[0].ny, 1.0f);
    EXPECT_FLOAT_EQ(rig.Terrain().GetGroundHeight(2.0f, 3.0f), 0.0f);
    EXPECT_FLOAT_EQ(rig.Terrain().GetGroundHeight(-0.1f, 1.0f), 0.0f);
    EXPECT_STREQ(rig.Terrain().GetName(), "Terrain");
    EXPECT_EQ(rig.Terrain().GetSortLevel(), -5);
}

TEST(Terrain, TextureCoordinatesFollowPositionAndMirrorBits) {
    WorldRig rig;
    datakit::ZoneFileSpec spec = Spec(4, 2);
    spec.blocks[1 + 1 * 4].mirror = 1;  // block (1, 1): stage-0 u mirrored
    spec.blocks[2].mirror = 4 | 8;      // block (2, 0): overlay mirrored both ways
    ASSERT_TRUE(rig.Load(spec));
    const std::vector<TerrainVertex>& v = rig.Terrain().Vertices();
    const float third = 1.0f / 3.0f;
    // Block (1, 0): U from bz/3 = 0, V from bx/3 = 1/3.
    const TerrainVertex* b = &v[1 * 6];
    EXPECT_NEAR(b[0].u0, 0.0f, 1e-6);
    EXPECT_NEAR(b[0].v0, third, 1e-6);
    EXPECT_NEAR(b[1].u0, third, 1e-6);
    EXPECT_NEAR(b[2].v0, 2 * third, 1e-6);
    EXPECT_NEAR(b[5].u0, 0.0f, 1e-6);
    EXPECT_NEAR(b[0].u1, b[0].u0, 1e-6);
    // Block (1, 1) mirrored in u: U = 1 - 1/3, dU = -1/3.
    b = &v[(1 + 4) * 6];
    EXPECT_NEAR(b[0].u0, 2 * third, 1e-6);
    EXPECT_NEAR(b[1].u0, third, 1e-6);
    EXPECT_NEAR(b[0].u1, third, 1e-6);  // the overlay is not mirrored
    // Block (2, 0), overlay mirrored both ways; stage 0 untouched.
    b = &v[2 * 6];
    EXPECT_NEAR(b[0].v0, 2 * third, 1e-6);
    EXPECT_NEAR(b[0].u1, 1.0f, 1e-6);
    EXPECT_NEAR(b[0].v1, third, 1e-6);
    EXPECT_NEAR(b[2].v1, 0.0f, 1e-6);
    // Block (3, 0) wraps: V = frac(3/3) = 0.
    EXPECT_NEAR(v[3 * 6].v0, 0.0f, 1e-6);
}

TEST(Terrain, NormalsUseTruncatedHeightsWithTheirOddPairing) {
    WorldRig rig;
    datakit::ZoneFileSpec spec = Spec(2, 2, 4.0f);
    // Corner (1, 1) is the middle; its neighbours along z are (1, 0) and (1, 2).
    spec.heights[1 + 0 * 3] = 1.9f;  // e, truncated to 1
    spec.heights[1 + 2 * 3] = 3.7f;  // f, truncated to 3
    spec.heights[0 + 1 * 3] = 0.5f;  // g, truncated to 0
    spec.heights[2 + 1 * 3] = -1.5f; // k, truncated to -1
    ASSERT_TRUE(rig.Load(spec));
    // Vertex 2 of block (0, 0) is corner (1, 1).
    const TerrainVertex& c = rig.Terrain().Vertices()[2];
    D3DXVECTOR3 expected(-(3 - 1) / 2.0f, 1.0f, -(-1 - 0) / 2.0f);
    const float len = std::sqrt(expected.x * expected.x + 1 + expected.z * expected.z);
    EXPECT_NEAR(c.nx, expected.x / len, 1e-5);
    EXPECT_NEAR(c.ny, 1.0f / len, 1e-5);
    EXPECT_NEAR(c.nz, expected.z / len, 1e-5);
}

TEST(Terrain, GroundHeightOnBothTrianglesAndAtTheEdges) {
    WorldRig rig;
    datakit::ZoneFileSpec spec = Spec(4, 1);
    spec.heights[1 + 1 * 5] = 10.0f;  // c11 of block 0: 0, 0, 10, 0
    ASSERT_TRUE(rig.Load(spec));
    CTerrain& t = rig.Terrain();
    EXPECT_NEAR(t.GetGroundHeight(2.5f, 2.5f), 5.0f, 1e-4);
    // Triangle A (c00, c01, c11): x < z; triangle B: x > z.
    EXPECT_NEAR(t.GetGroundHeight(1.0f, 4.0f), 2.0f, 1e-4);   // A: 10 * x / 5
    EXPECT_NEAR(t.GetGroundHeight(4.0f, 1.0f), 2.0f, 1e-4);   // B: 10 * z / 5
    D3DXVECTOR3 n(9, 9, 9);
    EXPECT_NEAR(t.GetHeightAndNormal(1.0f, 4.0f, &n), 2.0f, 1e-4);
    EXPECT_GT(n.y, 0.0f);
    EXPECT_LT(n.x, 0.0f);  // plane rises along x in triangle A
    EXPECT_NEAR(n.z, 0.0f, 1e-5);
    EXPECT_NEAR(t.GetHeightAndNormal(4.0f, 1.0f, &n), 2.0f, 1e-4);
    EXPECT_LT(n.z, 0.0f);
    // The far edge belongs to the last block for the ground height only.
    EXPECT_FLOAT_EQ(t.GetGroundHeight(20.0f, 1.0f), 0.0f);
    n = D3DXVECTOR3(7, 7, 7);
    EXPECT_FLOAT_EQ(t.GetHeightAndNormal(20.0f, 1.0f, &n), 0.0f);
    EXPECT_FLOAT_EQ(n.x, 7.0f);
    EXPECT_FLOAT_EQ(t.GetGroundHeight(21.0f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(t.GetGroundHeight(NAN, 1.0f), 0.0f);
}

TEST(Terrain, BlockSizeIsTruncatedForTheBlockLookup) {
    WorldRig rig;
    datakit::ZoneFileSpec spec = Spec(2, 1, 5.5f);
    spec.heights[1] = 5.5f;  // corner (1, 0)
    spec.heights[1 + 3] = 5.5f;  // corner (1, 1)
    ASSERT_TRUE(rig.Load(spec));
    // x = 5.2 lies in block 0 (height 5.2 there) but divides by 5 into
    // block 1, whose plane 11 - x gives 5.8.
    EXPECT_NEAR(rig.Terrain().GetGroundHeight(5.2f, 1.0f), 5.8f, 1e-3);
    EXPECT_NEAR(rig.Terrain().GetGroundHeight(4.9f, 1.0f), 4.9f, 1e-3);
}

TEST(Terrain, PointInTriangleBySumOfAngles) {
    const D3DXVECTOR3 a(0, 0, 0), b(0, 0, 1), c(1, 0, 1);
    EXPECT_TRUE(PointInTriangle(D3DXVECTOR3(0.2f, 0, 0.6f), a, b, c));
    EXPECT_FALSE(PointInTriangle(D3DXVECTOR3(0.6f, 0, 0.2f), a, b, c));
}

TEST(Terrain, DrawsEveryBlockWithItsTexturesAndRestoresStates) {
    WorldRig rig({1, 5, 207});
    datakit::ZoneFileSpec spec = Spec(2, 1);
    spec.blocks[1].baseTexture = 5;
    spec.blocks[1].overlayTexture = 0;  // the default overlay 207
    ASSERT_TRUE(rig.Load(spec));
    RecordingDevice& d = rig.Device();
    d.SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    d.SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d.SetTextureStageState(0, D3DTSS_MIPMAPLODBIAS, 0);
    d.ClearLog();
    rig.Terrain().Render();
    ASSERT_EQ(d.Draws().size(), 2u);
    const RecordedDraw& second = d.Draws()[1];
    EXPECT_EQ(second.start, 6u);
    EXPECT_EQ(second.primitives, 2u);
    EXPECT_EQ(second.stride, 44u);
    EXPECT_EQ(second.fvf, kTerrainFvf);
    EXPECT_EQ(second.Texture(0), rig.Terrain().BlockTexture(1));
    EXPECT_NE(second.Texture(0), nullptr);
    EXPECT_NE(second.Texture(0), rig.Terrain().BlockTexture(0));
    EXPECT_NE(second.Texture(1), nullptr);
    EXPECT_EQ(second.StageState(1, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_BLENDTEXTUREALPHA));
    EXPECT_EQ(second.StageState(1, D3DTSS_TEXCOORDINDEX), 1u);
    EXPECT_EQ(second.StageState(0, D3DTSS_ADDRESSU), static_cast<DWORD>(D3DTADDRESS_CLAMP));
    EXPECT_EQ(second.RenderState(D3DRS_ALPHABLENDENABLE), 0u);
    DWORD value = 99;
    d.GetTextureStageState(1, D3DTSS_TEXCOORDINDEX, &value);
    EXPECT_EQ(value, 0u);
    d.GetTextureStageState(2, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_DISABLE));
    d.GetTextureStageState(0, D3DTSS_MIPMAPLODBIAS, &value);
    EXPECT_EQ(value, 0u);
    d.GetTextureStageState(1, D3DTSS_ADDRESSU, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTADDRESS_WRAP));
}

TEST(Terrain, MissingTexturesFallBackAndMissingIdOneIsOneError) {
    {
        WorldRig rig({1, 207});
        datakit::ZoneFileSpec spec = Spec(3, 1);
        for (auto& b : spec.blocks) b.baseTexture = 88;
        LogCapture log;
        ASSERT_TRUE(rig.Load(spec));
        EXPECT_EQ(log.CountContaining("Texture id 88 does not exist.  Check your .ini files."), 1);
        EXPECT_NE(rig.Terrain().BlockTexture(2), nullptr);
    }
    WorldRig rig({});
    LogCapture log;
    rig.Terrain().InitDeviceObjects();
    EXPECT_EQ(log.CountContaining("Texture id 1 does not exist."), 1);
    EXPECT_EQ(log.CountContaining("Overlay texture id 207 does not exist."), 1);
    EXPECT_EQ(rig.Terrain().BlockTexture(0), nullptr);
    rig.Device().ClearLog();
    rig.Terrain().Render();  // draws untextured, does not crash
    EXPECT_EQ(rig.Device().Draws().size(), 1u);
}

TEST(Terrain, ReferenceCountsDoNotGrowAcrossDeviceResets) {
    WorldRig rig({1, 207});
    const int before = rig.Manager().Get(1)->GetRefCount();
    for (int i = 0; i < 5; ++i) {
        rig.Terrain().InvalidateDeviceObjects();
        rig.Manager().InvalidateDeviceObjects();
        rig.Manager().RestoreDeviceObjects();
        rig.Terrain().RestoreDeviceObjects();
    }
    EXPECT_EQ(rig.Manager().Get(1)->GetRefCount(), before);
    EXPECT_NE(rig.Terrain().VertexBuffer(), nullptr);
}

TEST(Terrain, VertexBufferFailuresLeaveItUndrawn) {
    WorldRig rig;
    LogCapture log;
    rig.Device().FailNext(DeviceCall::CreateVertexBuffer);
    rig.Terrain().InitDeviceObjects();
    EXPECT_EQ(rig.Terrain().VertexBuffer(), nullptr);
    EXPECT_TRUE(log.Contains("CTerrain CreateVertexBuffer ("));
    rig.Device().FailNext(DeviceCall::LockVertexBuffer);
    rig.Terrain().InitDeviceObjects();
    EXPECT_TRUE(log.HasError("Unable to lock m_pVBCTerrain in CTerrain"));
    EXPECT_EQ(rig.Terrain().VertexBuffer(), nullptr);
    rig.Device().ClearLog();
    rig.Terrain().Render();
    EXPECT_TRUE(rig.Device().Draws().empty());
}

TEST(Terrain, TheOneKeyTogglesTheWireframePass) {
    WorldRig rig;
    auto keys = std::make_shared<FakeInputState>();
    CInput input;
    ASSERT_EQ(input.InitWithSystem(std::make_unique<FakeInputSystem>(keys), nullptr), S_OK);
    g_engine.input = &input;
    auto hit = [&] {
        keys->Press(2);
        input.Update();
        rig.Terrain().Think();
        keys->Release(2);
        input.Update();
        rig.Terrain().Think();
    };
    hit();
    EXPECT_TRUE(rig.Terrain().IsWireframe());
    rig.Device().ClearLog();
    rig.Terrain().Render();
    ASSERT_EQ(rig.Device().Draws().size(), 2u);  // one block, then the whole wireframe
    EXPECT_EQ(rig.Device().Draws()[1].RenderState(D3DRS_FILLMODE), static_cast<DWORD>(D3DFILL_WIREFRAME));
    EXPECT_EQ(rig.Device().Draws()[1].primitives, 2u);
    DWORD fill = 0;
    rig.Device().GetRenderState(D3DRS_FILLMODE, &fill);
    EXPECT_EQ(fill, static_cast<DWORD>(D3DFILL_SOLID));
    hit();
    EXPECT_FALSE(rig.Terrain().IsWireframe());
    input.Shutdown();
    g_engine.input = nullptr;
}
