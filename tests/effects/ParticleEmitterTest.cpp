// The emitter: emission timing and limits, pausing, following a parent,
// its pools and the shared vertex buffer through the device life cycle,
// and what it draws (recording device).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "effects/CParticleEmitter.h"
#include "platform/D3D8Interfaces.h"
#include "platform/D3DXMathFunctions.h"
#include "tests/effects/EffectsTestKit.h"
#include "tests/support/LogCapture.h"
#include "world/CCamera.h"
#include "world/CEnt.h"
#include "world/CEntSound.h"

namespace {

// Mirrors the 24-byte vertex the emitter writes: 12 bytes of position, 4 of packed colour and 8 of
// texture coordinates. The order must match D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, because the
// recorded bytes are copied straight into it.
struct DrawnVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// The number of vertices comes from the byte count, so a quad of two triangles yields 144 / 24 =
// 6. The copy avoids reading the raw bytes through a pointer of another type.
std::vector<DrawnVertex> VerticesOf(const RecordedDraw& draw) {
    std::vector<DrawnVertex> out(draw.vertices.size() / sizeof(DrawnVertex));
    std::memcpy(out.data(), draw.vertices.data(), out.size() * sizeof(DrawnVertex));
    return out;
}

// Needs an existing pool. While the device objects are gone Pool() is null, and those tests check
// the pointer instead of calling this.
int Live(const CParticleEmitter& e, size_t sequence = 0) { return e.Sequences().at(sequence)->Pool()->UsedCount(); }

// Answers the particle in the lowest used slot as a reference into the pool, so its values change
// with later updates; a test that compares before and after has to copy the number first. With
// nothing alive it answers a default particle, so check Live where that matters.
const CParticle& FirstLive(const CParticleEmitter& e) {
    const auto* pool = e.Sequences().at(0)->Pool();
    for (int i = 0; i < pool->Capacity(); ++i) {
        if (pool->IsUsed(i)) return pool->At(i);
    }
    static const CParticle none;
    return none;
}

// One Think advances the emitter by 0.01 seconds, so a rate of 100 a second means one birth per
// tick and a lifetime of 0.5 lasts 50 ticks.
void Ticks(CParticleEmitter& e, int n) {
    for (int i = 0; i < n; ++i) e.Think();
}

}  // namespace

// A rate of 50 owes half a particle per tick, and the fraction is carried from one tick to the
// next. After seven ticks 3.5 are owed and three have been born. The long lifetime keeps deaths
// out of the count.
TEST(ParticleEmission, HalfAParticleAnUpdateComesEverySecondUpdateFromTheThird) {
    EffectsScope scope;
    auto* e = CompiledEmitter(scope, OneSequence("lifetime = 100 emitrate = 50"));
    std::vector<int> counts;
    for (int i = 0; i < 7; ++i) {
        e->Think();
        counts.push_back(Live(*e));
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 1, 1, 2, 2, 3}));
}

// The total is numparticles times loops, 10 * 2 = 20. At 7 births a tick the third tick may add
// only 6, and later ticks add none. The lifetime of one tick frees the slots in time, so the pool
// of 10 is not what limits the births.
TEST(ParticleEmission, LoopsBoundTheParticlesEmittedInAll) {
    EffectsScope scope;
    auto* e = CompiledEmitter(scope, OneSequence("lifetime = 0.01 emitrate = 700 numparticles = 10 loops = 2"));
    std::vector<int64_t> emitted;
    for (int i = 0; i < 5; ++i) {
        e->Think();
        emitted.push_back(e->Sequences()[0]->emittedCount);
    }
    EXPECT_EQ(emitted, (std::vector<int64_t>{7, 14, 20, 20, 20}));
    Ticks(*e, 100);
    EXPECT_EQ(e->Sequences()[0]->emittedCount, 20);
    EXPECT_EQ(Live(*e), 0);
}

// Zero loops lift the limit on the total: 50 ticks with 10 births each give 500, through a pool of
// 10 slots that are reused. A pool without slots emits nothing, whatever the rate.
TEST(ParticleEmission, LoopsOfZeroOrLessAndAnEmptyPool) {
    EffectsScope scope;
    auto* unlimited = CompiledEmitter(scope, OneSequence("lifetime = 0.01 emitrate = 1000 numparticles = 10 loops = 0"));
    Ticks(*unlimited, 50);
    EXPECT_EQ(unlimited->Sequences()[0]->emittedCount, 500);
    auto* none = CompiledEmitter(scope, OneSequence("lifetime = 1 emitrate = 1000 numparticles = 0"));
    Ticks(*none, 10);
    EXPECT_EQ(none->Sequences()[0]->emittedCount, 0);
}

TEST(ParticleEmission, HugeRatesFillThePoolAndNoMore) {
    EffectsScope scope;
    // The rate asks for about 1e36 births a tick, far beyond any integer type, and the total
    // allowed is 50 * 2147483647, beyond 32 bits. Neither may overflow into a wrong count.
    auto* e = CompiledEmitter(scope, OneSequence("lifetime = 1 emitrate = 1e38 numparticles = 50 loops = 2147483647"));
    e->Think();
    EXPECT_EQ(Live(*e), 50);
    e->Think();
    EXPECT_EQ(Live(*e), 50);
    // Births that find no free slot are not counted, so the second tick leaves the total at 50.
    EXPECT_EQ(e->Sequences()[0]->emittedCount, 50);
    // A huge negative rate must give no births, not wrap round to a large positive number.
    auto* negative = CompiledEmitter(scope, OneSequence("lifetime = 1 emitrate = -1e38"));
    negative->Think();
    EXPECT_EQ(Live(*negative), 0);
}

TEST(ParticleEmission, PausingStopsBirthsAndResumingBringsNoBurst) {
    EffectsScope scope;
    auto* e = CompiledEmitter(scope, OneSequence("lifetime = 0.5 emitrate = 100 initial velocityy = 1"));
    Ticks(*e, 10);
    ASSERT_EQ(Live(*e), 10);
    e->emissionPaused = true;
    const float y = FirstLive(*e).y;
    Ticks(*e, 10);
    EXPECT_EQ(Live(*e), 10);  // they live on and move
    EXPECT_GT(FirstLive(*e).y, y);
    // Together with the 10 ticks before, 51 have passed since the last birth, one more than the 50
    // of the lifetime, so even the youngest particle is gone.
    Ticks(*e, 41);
    EXPECT_EQ(Live(*e), 0);
    e->emissionPaused = false;
    // The 51 paused ticks would have owed 51 particles. Only the one due for this tick appears.
    e->Think();
    EXPECT_EQ(Live(*e), 1);
}

// Stop freezes the particles where they are and keeps them, so after Start they are drawn again
// without another tick. StopAndReset also empties the pool.
TEST(ParticleEmission, StoppedEmittersNeitherMoveNorDraw) {
    EffectsScope scope;
    auto* e = CompiledEmitter(scope, OneSequence("lifetime = 5 emitrate = 100 initial velocityx = 1"));
    Ticks(*e, 5);
    e->Stop();
    const float x = FirstLive(*e).x;
    Ticks(*e, 5);
    EXPECT_EQ(FirstLive(*e).x, x);
    scope.device->ClearLog();
    e->Render();
    EXPECT_TRUE(scope.device->Draws().empty());
    e->Start();
    e->Render();
    EXPECT_EQ(scope.device->Draws().size(), 1u);
    e->StopAndReset();
    EXPECT_EQ(Live(*e), 0);
    EXPECT_FALSE(e->IsRunning());
}

TEST(ParticleEmission, ParticlesMoveByTheirVelocityBeforeGravityChangesIt) {
    EffectsScope scope;
    auto* e = CompiledEmitter(scope, OneSequence("lifetime = 5 emitrate = 100 loops = 1 numparticles = 1"
                                                 " gravity = xyz(0, -100, 0) initial velocityy = 10"));
    e->Think();  // born, not yet aged
    ASSERT_EQ(Live(*e), 1);
    EXPECT_EQ(FirstLive(*e).y, 0);
    e->Think();
    EXPECT_FLOAT_EQ(FirstLive(*e).y, 0.1f);
    EXPECT_FLOAT_EQ(FirstLive(*e).vy, 9.0f);
}

// The three sources add up: x = 10 + 0 + 1, y = 0 + 2 + 0, z = 20 + 0 + 0. A radius written
// without random is a fixed offset.
TEST(ParticleEmission, SpawnPointsFollowTheEmitterAndTheSystemPosition) {
    EffectsScope scope;
    auto* e = CompiledEmitter(scope, "ParticleSystem \"s\" 1 { position = xyz(0, 2, 0)"
                                     " EventSequence \"a\" { lifetime = 5 emitrate = 100 emitradius = xyz(1, 0, 0) } }");
    e->position = D3DXVECTOR3(10, 0, 20);
    e->Think();
    EXPECT_EQ(FirstLive(*e).x, 11);
    EXPECT_EQ(FirstLive(*e).y, 2);
    EXPECT_EQ(FirstLive(*e).z, 20);
}

class FollowingEmitter : public ::testing::Test {
protected:
    void SetUp() override {
        parent = scope.Add(new CEnt());
        parent->position = D3DXVECTOR3(5, 0, 5);
        parent->drawOffset = D3DXVECTOR3(0, 100, 0);  // the parent's own offset is not the emitter's
    }
    // The extra text goes after the sequence properties, so it may hold further properties
    // followed by events, in that order. The pool has a single slot, which makes FirstLive
    // unambiguous.
    CParticleEmitter* Emitter(const std::string& sequence) {
        auto* e = CompiledEmitter(scope, OneSequence("lifetime = 5 emitrate = 100 numparticles = 1 " + sequence));
        e->SetFollow(parent);
        e->SetDrawOffset(0, 1, 0);
        return e;
    }
    EffectsScope scope;
    CEnt* parent = nullptr;
};

// The emitter stands at (5, 0, 5) plus its own (0, 1, 0). A y of 101 would mean the parent's draw
// offset had leaked in, and a particle at y = 2 that the emitter's offset had been added again at
// birth.
TEST_F(FollowingEmitter, TakesTheParentsPlaceWithItsOwnOffsetCountedOnce) {
    CParticleEmitter* e = Emitter("");
    e->Think();
    EXPECT_EQ(e->position, D3DXVECTOR3(5, 1, 5));
    EXPECT_EQ(FirstLive(*e).y, 1);
}

TEST_F(FollowingEmitter, InheritsHalfTheParentsSpeedWithTheDefaultScale) {
    CParticleEmitter* e = Emitter("");
    e->parentMotion = true;
    // The parent's velocity counts per tick: 0.02 * 100 ticks is 2 units a second, and the default
    // scale of one half leaves 1.
    parent->totalVelocity = D3DXVECTOR3(0.02f, 0, 0);  // 2 units a second
    e->Think();
    EXPECT_FLOAT_EQ(FirstLive(*e).vx, 1.0f);
}

// Following needs only a position, but the speed exists on entities alone. With a plain visual as
// leader the inherited part must be zero, even though parentMotion is set.
TEST_F(FollowingEmitter, AParentThatIsNotAnEntityGivesNoMotion) {
    auto* plain = scope.Add(new CVisual());
    CParticleEmitter* e = Emitter("");
    e->SetFollow(plain);
    e->parentMotion = true;
    e->Think();
    EXPECT_EQ(FirstLive(*e).vx, 0);
}

TEST_F(FollowingEmitter, OffsetsAndVelocitiesTurnContinuouslyWithTheParentsHeading) {
    // The tiny heading stands next to 0 to catch a jump where the turning sets in. At a quarter
    // turn the offset (0, 0, 2) becomes (2, 0, 0) and the velocity (0, 0, 3) becomes (3, 0, 0).
    for (const float heading : {0.0f, 1e-4f, 1.5707964f, 3.0f}) {
        CParticleEmitter* e = Emitter("emitradius = xyz(0, 0, 2) initial velocity = xyz(0, 0, 3)");
        e->parentDirection = true;
        parent->drawnHeading = heading;
        e->Think();
        const CParticle& p = FirstLive(*e);
        EXPECT_NEAR(p.x - 5, 2 * std::sin(heading), 1e-5) << heading;
        EXPECT_NEAR(p.z - 5, 2 * std::cos(heading), 1e-5) << heading;
        EXPECT_NEAR(p.vx, 3 * std::sin(heading), 1e-5) << heading;
        EXPECT_NEAR(p.vz, 3 * std::cos(heading), 1e-5) << heading;
        e->SetKill();
    }
}

// Removing the leader clears the follow pointer in the emitter. From then on the emitter stays at
// the last place it took, offset included.
TEST_F(FollowingEmitter, AnEmitterWhoseLeaderIsDeletedStopsFollowing) {
    CParticleEmitter* e = Emitter("");
    e->Think();
    parent->SetKill();
    scope.List().RemoveKilled();
    EXPECT_EQ(e->follow, nullptr);
    e->Think();  // no dangling parent
    EXPECT_EQ(e->position, D3DXVECTOR3(5, 1, 5));
}

TEST_F(FollowingEmitter, KillAllParticleEmittersStopsAndKillsEveryEmitter) {
    CParticleEmitter* e = Emitter("");
    CParticleEmitter* other = CompiledEmitter(scope, OneSequence(""));
    // The emitters are only marked and unhooked here, not yet deleted, so their pointers can still
    // be read below. Other things in the list, such as the parent, are left alone.
    KillAllParticleEmitters(&scope.List());
    EXPECT_TRUE(e->IsKilled());
    EXPECT_TRUE(other->IsKilled());
    EXPECT_EQ(e->follow, nullptr);
    EXPECT_FALSE(parent->IsKilled());
}

TEST_F(FollowingEmitter, FrameFollowHoldsParticlesInTheEmittersFrame) {
    CParticleEmitter* e = Emitter("emitradius = xyz(1, 0, 0)");
    e->frameFollow = true;
    e->Think();
    EXPECT_EQ(FirstLive(*e).x, 1);  // the frame's own coordinates
    // The parent turns after the tick, so the particle's stored coordinates stay the same and the
    // change can come only from the world matrix built in Render.
    parent->drawnHeading = 1.5707964f;
    scope.device->ClearLog();
    e->Render();
    ASSERT_EQ(scope.device->Draws().size(), 1u);
    const D3DXMATRIX& w = scope.device->Draws()[0].state.transforms[D3DTS_WORLD];
    D3DXVECTOR3 out;
    const D3DXVECTOR3 local(1, 0, 0);
    // The quarter turn takes (1, 0, 0) to (0, 0, -1), and adding the emitter's place (5, 1, 5)
    // gives (5, 1, 4).
    D3DXVec3TransformCoord(&out, &local, &w);
    EXPECT_NEAR(out.x, 5, 1e-5);   // turned a quarter round the parent
    EXPECT_NEAR(out.y, 1, 1e-5);
    EXPECT_NEAR(out.z, 4, 1e-5);
    // Without the frame, particles hold world coordinates, so the matrix must go back to identity
    // or they would be moved twice.
    e->frameFollow = false;
    e->Render();
    const D3DXMATRIX& plain = scope.device->Draws().back().state.transforms[D3DTS_WORLD];
    EXPECT_EQ(plain._41, 0);
    EXPECT_EQ(plain._11, 1);
}

TEST(ParticleDevice, TheSharedBufferLivesFromTheFirstRestoreToTheLastEmitter) {
    EffectsScope scope;
    // The buffer is shared by counting live emitters. One left over from elsewhere would keep it
    // alive and upset the checks below.
    ASSERT_EQ(CParticleEmitter::LiveCount(), 0);
    auto* a = CompiledEmitter(scope, OneSequence("lifetime = 1 emitrate = 100"));
    auto* b = CompiledEmitter(scope, OneSequence("lifetime = 1 emitrate = 100"));
    EXPECT_EQ(scope.device->CountCalls(DeviceCall::CreateVertexBuffer), 1u);
    IDirect3DVertexBuffer8* shared = CParticleEmitter::SharedVertexBuffer();
    ASSERT_NE(shared, nullptr);
    D3DVERTEXBUFFER_DESC desc;
    shared->GetDesc(&desc);
    // 144000 bytes hold 6000 vertices of 24 bytes, which is 1000 particles of two triangles each.
    EXPECT_EQ(desc.Size, 144000u);
    EXPECT_EQ(desc.Usage, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC);
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
    // A failed compilation of one emitter leaves the other drawing.
    LogCapture log;
    EXPECT_FALSE(a->Compile("nonsense"));
    EXPECT_EQ(CParticleEmitter::SharedVertexBuffer(), shared);
    b->Think();
    scope.device->ClearLog();
    b->Render();
    EXPECT_EQ(scope.device->Draws().size(), 1u);
    a->SetKill();
    scope.List().RemoveKilled();
    EXPECT_EQ(CParticleEmitter::SharedVertexBuffer(), shared);
    b->SetKill();
    scope.List().RemoveKilled();
    EXPECT_EQ(CParticleEmitter::LiveCount(), 0);
    EXPECT_EQ(CParticleEmitter::SharedVertexBuffer(), nullptr);
}

TEST(ParticleDevice, AResetEmptiesThePoolsAndStartsStoppedEmitters) {
    EffectsScope scope;
    auto* e = CompiledEmitter(scope, OneSequence("lifetime = 10 emitrate = 100"));
    Ticks(*e, 5);
    e->Stop();
    // The buffer is in D3DPOOL_DEFAULT, and Direct3D 8 refuses a Reset while such a resource
    // exists. The order is therefore invalidate, reset, restore.
    scope.List().InvalidateDeviceObjects();
    EXPECT_EQ(e->Sequences()[0]->Pool(), nullptr);
    EXPECT_EQ(CParticleEmitter::SharedVertexBuffer(), nullptr);
    D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = 800;
    params.BackBufferHeight = 600;
    EXPECT_EQ(scope.device->Reset(&params), S_OK);  // nothing of the default pool is left
    e->Think();  // no pool: nothing happens
    scope.List().RestoreDeviceObjects();
    // The emitter was stopped before the reset. Restoring the device objects starts it again, with
    // a new and empty pool.
    EXPECT_TRUE(e->IsRunning());
    EXPECT_EQ(Live(*e), 0);
    e->Think();
    EXPECT_EQ(Live(*e), 1);
}

TEST(ParticleDevice, NoBufferMeansNoPoolsAndNoDrawing) {
    EffectsScope scope;
    LogCapture log;
    // The failure covers two creation calls, so a second attempt during the set-up fails as well.
    // Start, Think and Render must then cope with a null pool.
    scope.device->FailNext(DeviceCall::CreateVertexBuffer, E_FAIL, 2);
    auto* e = CompiledEmitter(scope, OneSequence("lifetime = 1 emitrate = 100"));
    EXPECT_TRUE(log.HasError("Error creating particle VB"));
    EXPECT_EQ(e->Sequences()[0]->Pool(), nullptr);
    e->Start();
    e->Think();
    e->Render();
    EXPECT_TRUE(scope.device->Draws().empty());
}

TEST(ParticleDevice, AFailedLockDrawsNothingThatFrame) {
    EffectsScope scope;
    LogCapture log;
    auto* e = CompiledEmitter(scope, OneSequence("lifetime = 1 emitrate = 100"));
    e->Think();
    // The particle stays alive when the lock fails. Only the drawing is skipped, and the result
    // code is logged by name.
    scope.device->FailNext(DeviceCall::LockVertexBuffer, D3DERR_INVALIDCALL);
    e->Render();
    EXPECT_TRUE(log.HasError("CParticleEventSequence> D3DERR_INVALIDCALL"));
    EXPECT_TRUE(scope.device->Draws().empty());
}

TEST(ParticleDrawing, QuadsFaceTheCameraYawWithTheirColourAndStates) {
    EffectsScope scope;
    auto* camera = scope.Add(new CCamera());
    g_engine.camera = camera;
    camera->drawnHeading = 1.5707964f;
    auto* e = CompiledEmitter(scope, OneSequence("lifetime = 1 emitrate = 100 numparticles = 1"
                                                 " sourceblendmode = d3dblend_one destblendmode = d3dblend_one"
                                                 " initial size = 2 initial color = rgba(1.5, 0.5, -1, 0.25)"));
    e->position = D3DXVECTOR3(3, 4, 5);
    e->Think();
    // These values differ from what the emitter sets while drawing: fog on against off, ordinary
    // alpha blending against one and one. Only so can the checks at the end tell that they were
    // put back.
    scope.device->SetRenderState(D3DRS_FOGENABLE, 1);
    scope.device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    scope.device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    scope.device->ClearLog();
    e->Render();
    ASSERT_EQ(scope.device->Draws().size(), 1u);
    const RecordedDraw& draw = scope.device->Draws()[0];
    EXPECT_EQ(draw.type, D3DPT_TRIANGLELIST);
    EXPECT_EQ(draw.primitives, 2u);
    EXPECT_EQ(draw.stride, 24u);
    EXPECT_EQ(draw.fvf, D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    EXPECT_EQ(draw.RenderState(D3DRS_SRCBLEND), uint32_t(D3DBLEND_ONE));
    EXPECT_EQ(draw.RenderState(D3DRS_DESTBLEND), uint32_t(D3DBLEND_ONE));
    EXPECT_EQ(draw.RenderState(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(draw.RenderState(D3DRS_ZWRITEENABLE), 0u);
    EXPECT_EQ(draw.RenderState(D3DRS_LIGHTING), 0u);
    EXPECT_EQ(draw.RenderState(D3DRS_FOGENABLE), 0u);
    EXPECT_EQ(draw.RenderState(D3DRS_ALPHATESTENABLE), 1u);
    EXPECT_EQ(draw.RenderState(D3DRS_ALPHAREF), 1u);
    EXPECT_EQ(draw.RenderState(D3DRS_ALPHAFUNC), uint32_t(D3DCMP_GREATEREQUAL));
    const std::vector<DrawnVertex> v = VerticesOf(draw);
    ASSERT_EQ(v.size(), 6u);
    // Camera yaw a quarter turn: the quad lies in the x = 3 plane.
    const float expected[6][5] = {{3, 2, 7, 0, 0}, {3, 2, 3, 1, 0}, {3, 6, 3, 1, 1},
                                  {3, 2, 7, 0, 0}, {3, 6, 3, 1, 1}, {3, 6, 7, 0, 1}};
    // The corners form two triangles with a common diagonal. The size reaches out to both sides of
    // the centre: 2 round (3, 4, 5) spans y from 2 to 6 and z from 3 to 7.
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(v[k].x, expected[k][0], 1e-5) << k;
        EXPECT_NEAR(v[k].y, expected[k][1], 1e-5) << k;
        EXPECT_NEAR(v[k].z, expected[k][2], 1e-5) << k;
        EXPECT_EQ(v[k].u, expected[k][3]) << k;
        EXPECT_EQ(v[k].v, expected[k][4]) << k;
        // Colours are clamped to 0..1 and packed as alpha, red, green, blue: 0.25 gives 40, 1.5
        // gives FF, 0.5 gives 80 and -1 gives 00.
        EXPECT_EQ(v[k].colour, 0x40FF8000u) << k;
    }
    // Afterwards: the engine's defaults, and what it found put back.
    EXPECT_EQ(scope.device->State().rs[D3DRS_FOGENABLE], 1u);
    EXPECT_EQ(scope.device->State().rs[D3DRS_ALPHABLENDENABLE], 0u);
    EXPECT_EQ(scope.device->State().rs[D3DRS_ZWRITEENABLE], 1u);
    EXPECT_EQ(scope.device->State().rs[D3DRS_LIGHTING], 1u);
    EXPECT_EQ(scope.device->State().rs[D3DRS_ALPHATESTENABLE], 0u);
    EXPECT_EQ(scope.device->State().rs[D3DRS_SRCBLEND], uint32_t(D3DBLEND_SRCALPHA));
    EXPECT_EQ(scope.device->State().rs[D3DRS_DESTBLEND], uint32_t(D3DBLEND_INVSRCALPHA));
    // The scene list deletes the camera when the scope ends, so the engine record must not go on
    // pointing to it.
    g_engine.camera = nullptr;
}

// One tick at 250000 a second fills all 2500 slots. The buffer holds 1000 quads, so they are drawn
// as 1000, 1000 and 500, with two triangles each.
TEST(ParticleDrawing, MoreParticlesThanTheBufferHoldsDrawInBatches) {
    EffectsScope scope;
    auto* e = CompiledEmitter(scope, OneSequence("lifetime = 1 emitrate = 250000 numparticles = 2500"));
    e->Think();
    ASSERT_EQ(Live(*e), 2500);
    scope.device->ClearLog();
    e->Render();
    std::vector<UINT> primitives;
    for (const RecordedDraw& d : scope.device->Draws()) primitives.push_back(d.primitives);
    EXPECT_EQ(primitives, (std::vector<UINT>{2000, 2000, 1000}));
}

// Only the second sequence names a blend mode, and only for the destination. Its source mode stays
// at the default, and its choice doesn't reach the first sequence.
TEST(ParticleDrawing, EverySequenceDrawsWithItsOwnBlendModes) {
    EffectsScope scope;
    auto* e = CompiledEmitter(scope,
                              "ParticleSystem \"s\" 1 {"
                              " EventSequence \"a\" { lifetime = 1 emitrate = 100 }"
                              " EventSequence \"b\" { lifetime = 1 emitrate = 100 destblendmode = d3dblend_one } }");
    e->Think();
    scope.device->ClearLog();
    e->Render();
    ASSERT_EQ(scope.device->Draws().size(), 2u);
    EXPECT_EQ(scope.device->Draws()[0].RenderState(D3DRS_DESTBLEND), uint32_t(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(scope.device->Draws()[1].RenderState(D3DRS_DESTBLEND), uint32_t(D3DBLEND_ONE));
    EXPECT_EQ(scope.device->Draws()[1].RenderState(D3DRS_SRCBLEND), uint32_t(D3DBLEND_SRCALPHA));
}

// A missing texture file doesn't fail the compilation. The sequence keeps a null texture, and its
// particles are still drawn, untextured.
TEST(ParticleDrawing, ASequenceTextureIsLoadedFromItsFile) {
    EffectsScope scope;
    LogCapture log;
    auto* e = CompiledEmitter(scope, OneSequence("texture = \"particle\\missing.dds\" lifetime = 1 emitrate = 100"));
    EXPECT_TRUE(log.HasMessage("Couldn't find particle texture particle\\missing.dds."));
    EXPECT_EQ(e->Sequences()[0]->Texture(), nullptr);
    e->Think();
    scope.device->ClearLog();
    e->Render();
    ASSERT_EQ(scope.device->Draws().size(), 1u);
    EXPECT_EQ(scope.device->Draws()[0].Texture(0), nullptr);
}
