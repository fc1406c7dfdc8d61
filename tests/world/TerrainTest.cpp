// The terrain: vertex layout, texture coordinates, normals, ground
// queries, and drawing on the recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/CInput.h"
#include "platform/D3DXMathFunctions.h"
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

TEST(Terrain, NormalsOfHeightsNearTheIntRangeDoNotOverflow) {
    WorldRig rig;
    datakit::ZoneFileSpec spec = Spec(2, 2, 4.0f);
    // Neighbours of corner (1, 1) along z 2.9e9 apart (each inside the
    // truncation range), along x likewise.
    spec.heights[1 + 0 * 3] = -1.5e9f;
    spec.heights[1 + 2 * 3] = 1.4e9f;
    spec.heights[0 + 1 * 3] = 1.9e9f;
    spec.heights[2 + 1 * 3] = -1.9e9f;
    ASSERT_TRUE(rig.Load(spec));
    const TerrainVertex& c = rig.Terrain().Vertices()[2];
    // Steep both ways: the normal lies almost flat, pointing -x and +z.
    EXPECT_LT(c.nx, -0.5f);
    EXPECT_GT(c.nz, 0.5f);
    EXPECT_NEAR(c.nx * c.nx + c.ny * c.ny + c.nz * c.nz, 1.0f, 1e-4);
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

namespace {

// The ground height as the sum-of-angles test gives it: triangle A's plane
// when the point is inside A by PointInTriangle, else triangle B's plane.
float SumOfAnglesHeight(const CTerrain& t, int block, float x, float z, float bottomY, D3DXVECTOR3* normal) {
    const TerrainVertex* v = &t.Vertices()[static_cast<size_t>(block) * 6];
    const D3DXVECTOR3 a(v[0].x, v[0].y, v[0].z), b(v[1].x, v[1].y, v[1].z), c(v[2].x, v[2].y, v[2].z),
        d(v[5].x, v[5].y, v[5].z);
    const D3DXVECTOR3 top(x, 200.0f, z), bottom(x, bottomY, z);
    D3DXPLANE plane;
    D3DXVECTOR3 hit;
    D3DXPlaneFromPoints(&plane, &a, &b, &c);
    if (D3DXPlaneIntersectLine(&hit, &plane, &top, &bottom) != nullptr &&
        PointInTriangle(hit, D3DXVECTOR3(a.x, hit.y, a.z), D3DXVECTOR3(b.x, hit.y, b.z),
                        D3DXVECTOR3(c.x, hit.y, c.z))) {
        *normal = D3DXVECTOR3(plane.a, plane.b, plane.c);
        return hit.y;
    }
    D3DXPlaneFromPoints(&plane, &a, &c, &d);
    D3DXPlaneIntersectLine(&hit, &plane, &top, &bottom);
    *normal = D3DXVECTOR3(plane.a, plane.b, plane.c);
    return hit.y;
}

}  // namespace

// A 2 x 2 zone of block size 5 with nine different corner heights h(cx, cz).
// Triangle A (c00, c01, c11) of a block at (x0, z0) has the height
// h00 + (h11 - h01) dx / 5 + (h01 - h00) dz / 5, triangle B (c00, c11, c10)
// h00 + (h10 - h00) dx / 5 + (h11 - h10) dz / 5. Points on A's edges and
// corners take A's plane; the far edges belong to the last blocks.
TEST(Terrain, GroundHeightTableOnAndOffTheTriangleEdges) {
    WorldRig rig;
    datakit::ZoneFileSpec spec = Spec(2, 2);
    const float h[9] = {1, 2, 7, 4, 9, 3, 6, 5, 8};  // index cx + cz * 3
    for (int i = 0; i < 9; ++i) spec.heights[i] = h[i];
    ASSERT_TRUE(rig.Load(spec));
    const CTerrain& t = rig.Terrain();
    auto H = [&h](int cx, int cz) { return h[cx + cz * 3]; };
    auto inA = [&](int bx, int bz, float dx, float dz) {
        return H(bx, bz) + (H(bx + 1, bz + 1) - H(bx, bz + 1)) * dx / 5 + (H(bx, bz + 1) - H(bx, bz)) * dz / 5;
    };
    auto inB = [&](int bx, int bz, float dx, float dz) {
        return H(bx, bz) + (H(bx + 1, bz) - H(bx, bz)) * dx / 5 + (H(bx + 1, bz + 1) - H(bx + 1, bz)) * dz / 5;
    };
    struct Case {
        const char* what;
        float x, z;
        float expected;
    };
    const Case cases[] = {
        {"inside A", 1.0f, 4.0f, inA(0, 0, 1, 4)},
        {"inside B", 4.0f, 1.0f, inB(0, 0, 4, 1)},
        {"just inside A by the diagonal", 2.4f, 2.5f, inA(0, 0, 2.4f, 2.5f)},
        {"just inside B by the diagonal", 2.5f, 2.4f, inB(0, 0, 2.5f, 2.4f)},
        {"on the diagonal", 2.5f, 2.5f, inA(0, 0, 2.5f, 2.5f)},
        {"on A's low-x edge", 0.0f, 2.0f, inA(0, 0, 0, 2)},
        {"on B's low-z edge", 2.0f, 0.0f, inB(0, 0, 2, 0)},
        {"corner c00", 0.0f, 0.0f, H(0, 0)},
        {"inner corner", 5.0f, 5.0f, H(1, 1)},
        {"on A's high-z edge (next block's low z)", 7.0f, 5.0f, inB(1, 1, 2, 0)},
        {"far z edge, A's high-z edge", 6.0f, 10.0f, inA(1, 1, 1, 5)},
        {"far x edge, B's high-x edge", 10.0f, 3.0f, inB(1, 0, 5, 3)},
        {"far corner c01 of the last row", 0.0f, 10.0f, H(0, 2)},
        {"far corner c11", 10.0f, 10.0f, H(2, 2)},
        {"far corner c10", 10.0f, 0.0f, H(2, 0)},
        {"off the terrain", 15.0f, 3.0f, 0.0f},
        {"negative z", 3.0f, -0.01f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(t.GetGroundHeight(c.x, c.z), c.expected, 1e-4);
    }
    // Height and normal agree with the ground height inside the blocks, the
    // normal being that of the triangle used.
    D3DXVECTOR3 n;
    EXPECT_NEAR(t.GetHeightAndNormal(0.0f, 2.0f, &n), inA(0, 0, 0, 2), 1e-4);
    const D3DXVECTOR3 a0(0, H(0, 0), 0), a1(0, H(0, 1), 5), a2(5, H(1, 1), 5);
    D3DXPLANE planeA;
    D3DXPlaneFromPoints(&planeA, &a0, &a1, &a2);
    EXPECT_NEAR(n.x, planeA.a, 1e-5);
    EXPECT_NEAR(n.y, planeA.b, 1e-5);
    EXPECT_NEAR(n.z, planeA.c, 1e-5);
}

// Away from the thin band where the sum of angles is within its tolerance of
// 2 pi, and apart from the block corners (where that test finds no triangle
// A and so falls back to B's plane, wrongly so at c01), the exact triangle
// test picks the same plane: the heights and normals are exactly the same.
TEST(Terrain, GroundHeightMatchesTheSumOfAnglesTestOnAGrid) {
    WorldRig rig;
    datakit::ZoneFileSpec spec = Spec(2, 2);
    const float h[9] = {1, 2, 7, 4, 9, 3, 6, 5, 8};
    for (int i = 0; i < 9; ++i) spec.heights[i] = h[i];
    ASSERT_TRUE(rig.Load(spec));
    const CTerrain& t = rig.Terrain();
    for (int i = 0; i <= 40; ++i) {
        for (int j = 0; j <= 40; ++j) {
            const float x = i * 0.25f, z = j * 0.25f;
            const int bx = std::min(i / 20, 1), bz = std::min(j / 20, 1);
            if (i % 20 == 0 && j % 20 == 0) continue;  // a block corner
            SCOPED_TRACE(testing::Message() << "x " << x << " z " << z);
            D3DXVECTOR3 expectedNormal, normal(0, 0, 0);
            const int block = bx + bz * 2;
            EXPECT_EQ(t.GetGroundHeight(x, z), SumOfAnglesHeight(t, block, x, z, -200.0f, &expectedNormal));
            if (i == 40 || j == 40) continue;  // the far edges are off the blocks for the normal query
            const float expected = SumOfAnglesHeight(t, block, x, z, -1.0f, &expectedNormal);
            EXPECT_EQ(t.GetHeightAndNormal(x, z, &normal), expected);
            EXPECT_EQ(normal.x, expectedNormal.x);
            EXPECT_EQ(normal.y, expectedNormal.y);
            EXPECT_EQ(normal.z, expectedNormal.z);
        }
    }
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
