// Lightning bolts: the path with an injected random source, its bounds,
// regeneration on the clock, the camera-facing bands and the drawing.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

#include "effects/CLightning.h"
#include "platform/D3DXMathFunctions.h"
#include "resources/ResourceType.h"
#include "tests/effects/EffectsTestKit.h"
#include "tests/support/LogCapture.h"

namespace {

constexpr float kPi = 3.1415927f;

// Compares each component on its own, so a failure names the axis that is off. The tolerance
// absorbs float rounding and suits coordinates of a few tens of units.
void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

D3DXMATRIX Identity() {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

}  // namespace

// The path has one point for every 2.5 units of length: from height 60 down to 5 is 55 units, and
// 55 / 2.5 = 22.
TEST(LightningPath, TheDefaultBoltHas22PointsAndExactEnds) {
    EffectsScope scope;
    CLightning bolt;
    ASSERT_EQ(bolt.Points().size(), 22u);
    EXPECT_EQ(bolt.Points().front(), D3DXVECTOR3(0, 60, 0));
    EXPECT_EQ(bolt.Points().back(), D3DXVECTOR3(0, 5, 0));
}

TEST(LightningPath, InnerPointsFollowTheLineWithJitterAndBend) {
    EffectsScope scope;
    FixedRandom random(0);  // no kinks, jitter -d, bend f = 0.7 along +x
    CLightning bolt;
    ASSERT_TRUE(bolt.SetEnds(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 50)));
    bolt.GeneratePath();
    const auto& p = bolt.Points();
    ASSERT_EQ(p.size(), 20u);
    const float n = 20, d = 50 * 0.033333335f, bend = 50 * 0.33333334f * 0.7f;
    // The parameter is i / 20, the point count and not the segment count, so the last inner point
    // sits at t = 0.9 and the end is set exactly. At i = 10 the bend peaks: x = -1.667 + 11.667 =
    // 10 and z = 25 - 1.667 = 23.333.
    for (int i = 1; i < 19; ++i) {
        const float t = float(i) / n;
        ExpectNear(p[size_t(i)], D3DXVECTOR3(-d + std::sin(t * kPi) * bend, 0, 50 * t - d));
    }
    EXPECT_EQ(p.back(), D3DXVECTOR3(0, 0, 50));
}

// A kink lifts a point by half a segment. With 25 units and 10 points a segment is 2.5, so inner
// points rise from 10 to 11.25 while both ends keep their height.
TEST(LightningPath, KinksOnlyRaiseInnerPoints) {
    EffectsScope scope;
    FixedRandom random(1);  // every draw % 3 == 1: every inner point kinks
    CLightning bolt;
    ASSERT_TRUE(bolt.SetEnds(D3DXVECTOR3(0, 10, 0), D3DXVECTOR3(0, 10, 25)));
    bolt.GeneratePath();
    const auto& p = bolt.Points();
    ASSERT_EQ(p.size(), 10u);
    const float segment = 25.0f / 10;
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        EXPECT_NEAR(p[i].y, 10 + segment * 0.5f, 1e-3) << i;
    }
    EXPECT_EQ(p.front().y, 10);
    EXPECT_EQ(p.back().y, 10);
}

TEST(LightningPath, PointCountsAreBoundedAndBadEndsRefused) {
    EffectsScope scope;
    LogCapture log;
    CLightning bolt;
    struct Case {
        D3DXVECTOR3 end;
        size_t points;
    };
    // Lengths 0 and 4 give the minimum of two points, 7.5 gives 7.5 / 2.5 = 3, and a million units
    // would need 400000 points but stops at 1000.
    const Case cases[] = {{{0, 0, 0}, 2}, {{0, 0, 4}, 2}, {{0, 0, 7.5f}, 3}, {{0, 0, 1e6f}, 1000}};
    for (const Case& c : cases) {
        ASSERT_TRUE(bolt.SetEnds(D3DXVECTOR3(0, 0, 0), c.end));
        bolt.GeneratePath();
        EXPECT_EQ(bolt.Points().size(), c.points) << c.end.z;
        EXPECT_EQ(bolt.Points().back(), c.end);
    }
    const D3DXVECTOR3 bad[] = {{NAN, 0, 0}, {INFINITY, 0, 0}, {FLT_MAX, 0, 0}};
    // The third end is finite, but its distance from a start at -FLT_MAX overflows, so it is
    // refused too. A refusal leaves the last accepted end in place, here the 1e6 of the loop
    // above.
    for (const D3DXVECTOR3& end : bad) {
        EXPECT_FALSE(bolt.SetEnds(D3DXVECTOR3(-FLT_MAX, 0, 0), end));
        EXPECT_EQ(bolt.End(), D3DXVECTOR3(0, 0, 1e6f));
    }
    EXPECT_TRUE(log.HasError("CreateLightning> the end points must be finite numbers."));
}

// SetEnds stores the ends without rebuilding the points. Render rebuilds them once 150 ms have
// passed: at 149 ms the old path is still there, one millisecond later the new one has 10 / 2.5 =
// 4 points.
TEST(LightningPath, ThePathChangesOnlyAtTheFirstDrawAfter150Ms) {
    EffectsScope scope;
    CLightning bolt;
    ASSERT_TRUE(bolt.SetEnds(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(10, 0, 0)));
    bolt.Render();
    EXPECT_EQ(bolt.Points().back(), D3DXVECTOR3(0, 5, 0));  // the path made at construction
    scope.clock.AdvanceMs(149);
    bolt.Render();
    EXPECT_EQ(bolt.Points().back(), D3DXVECTOR3(0, 5, 0));
    scope.clock.AdvanceMs(1);
    bolt.Render();
    EXPECT_EQ(bolt.Points().back(), D3DXVECTOR3(10, 0, 0));
    EXPECT_EQ(bolt.Points().size(), 4u);
}

// Corners 0 and 1 lie at the start and 2 and 3 at the end, in strip order. The width argument is a
// half width: 0.5 puts the edges at +0.5 and -0.5, a band one unit across.
TEST(BeamQuad, ABandAcrossTheSegmentOnTheScreen) {
    const D3DXMATRIX identity = Identity();
    D3DXVECTOR3 c[4];
    BuildBeamQuad(identity, identity, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(4, 0, 0), 0.5f, c);
    ExpectNear(c[0], D3DXVECTOR3(0, 0.5f, 0));
    ExpectNear(c[1], D3DXVECTOR3(0, -0.5f, 0));
    ExpectNear(c[2], D3DXVECTOR3(4, 0.5f, 0));
    ExpectNear(c[3], D3DXVECTOR3(4, -0.5f, 0));
    BuildBeamQuad(identity, identity, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 2, 0), 0.5f, c);
    ExpectNear(c[0], D3DXVECTOR3(-0.5f, 0, 0));
    ExpectNear(c[2], D3DXVECTOR3(-0.5f, 2, 0));
    // Straight at the camera: laid along its right direction.
    BuildBeamQuad(identity, identity, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 3), 0.5f, c);
    ExpectNear(c[0], D3DXVECTOR3(-0.5f, 0, 0));
    ExpectNear(c[1], D3DXVECTOR3(0.5f, 0, 0));
    ExpectNear(c[2], D3DXVECTOR3(-0.5f, 0, 3));
    ExpectNear(c[3], D3DXVECTOR3(0.5f, 0, 3));
}

// For a segment going up, corner 0 lies against the camera's right direction. With right at (0, 0,
// -1) and half width 1 that gives z = +1.
TEST(BeamQuad, UsesTheCameraBasisForItsWidth) {
    D3DXMATRIX basis, view;
    D3DXMatrixRotationY(&basis, kPi / 2);  // right = (0, 0, -1)
    D3DXMatrixInverse(&view, nullptr, &basis);
    D3DXVECTOR3 c[4];
    BuildBeamQuad(basis, view, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 3, 0), 1.0f, c);
    ExpectNear(c[0], D3DXVECTOR3(0, 0, 1));
    ExpectNear(c[1], D3DXVECTOR3(0, 0, -1));
}

TEST(LightningDrawing, OneStripASegmentWithIdentityWorldAndItsStates) {
    EffectsScope scope;
    CLightning bolt;
    ASSERT_TRUE(bolt.SetEnds(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 10, 0)));
    // A stale world matrix is left on the device on purpose: had Render not set identity, the 7
    // would show up in _41 of the draws.
    D3DXMATRIX moved;
    D3DXMatrixTranslation(&moved, 7, 7, 7);
    scope.device->SetTransform(D3DTS_WORLD, &moved);
    // Without this step Render would still draw the path of the default bolt, with 21 segments
    // instead of 3.
    scope.clock.AdvanceMs(150);
    scope.device->ClearLog();
    bolt.Render();
    const auto& draws = scope.device->Draws();
    ASSERT_EQ(draws.size(), 3u);  // 4 points
    for (const RecordedDraw& d : draws) {
        EXPECT_EQ(d.type, D3DPT_TRIANGLESTRIP);
        EXPECT_EQ(d.primitives, 2u);
        EXPECT_EQ(d.stride, 20u);
        EXPECT_EQ(d.fvf, D3DFVF_XYZ | D3DFVF_TEX1);
        EXPECT_EQ(d.state.transforms[D3DTS_WORLD]._41, 0);
        EXPECT_EQ(d.RenderState(D3DRS_LIGHTING), 0u);
        EXPECT_EQ(d.RenderState(D3DRS_ALPHABLENDENABLE), 1u);
        EXPECT_EQ(d.RenderState(D3DRS_SRCBLEND), uint32_t(D3DBLEND_SRCALPHA));
        EXPECT_EQ(d.RenderState(D3DRS_DESTBLEND), uint32_t(D3DBLEND_INVSRCALPHA));
        EXPECT_EQ(d.RenderState(D3DRS_ALPHATESTENABLE), 1u);
        EXPECT_EQ(d.RenderState(D3DRS_ALPHAREF), 8u);
        float uv[4][2];
        // A vertex is 20 bytes: 12 of position, then the two texture coordinates in the 8 bytes
        // copied here.
        for (int k = 0; k < 4; ++k) std::memcpy(uv[k], d.vertices.data() + k * 20 + 12, 8);
        EXPECT_EQ(uv[0][1], 1);
        EXPECT_EQ(uv[1][1], 0);
        EXPECT_EQ(uv[2][0], 1);
        EXPECT_EQ(uv[3][1], 0);
    }
    EXPECT_EQ(scope.device->State().rs[D3DRS_LIGHTING], 1u);
    EXPECT_EQ(scope.device->State().rs[D3DRS_ALPHATESTENABLE], 0u);
    EXPECT_EQ(scope.device->State().rs[D3DRS_ALPHABLENDENABLE], 0u);
}

TEST(LightningDrawing, TheTextureIsLookedUpOnceTheEngineRunsAndReleasedWithTheBolt) {
    EffectsScope scope;
    // The texture id is registered at construction, but the load waits for a Render with the
    // engine running.
    g_engine.engineRunning = false;
    auto* bolt = scope.Add(new CLightning());
    const int id = bolt->TextureId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(scope.manager->FindByName(kResourceTexture, "model\\lightning.dds"), id);
    bolt->Render();
    EXPECT_FALSE(scope.manager->Get(id)->IsLoaded());
    g_engine.engineRunning = true;
    LogCapture log;  // the file is missing here: the bands draw untextured
    bolt->Render();
    EXPECT_EQ(bolt->CachedTexture(), nullptr);
    bolt->SetKill();
    // SetKill only marks the bolt. Its texture entry goes when RemoveKilled takes the bolt out of
    // the list.
    scope.List().RemoveKilled();
    EXPECT_FALSE(scope.manager->Exists(id));
}
