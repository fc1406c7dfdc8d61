// Particle events on one particle: their order, what each class sets, fade
// links and steps, the event clock, and event timers that move the clock
// back onto themselves.
#include <gtest/gtest.h>

#include "effects/CParticleEmitter.h"
#include "tests/effects/EffectsTestKit.h"

namespace {

// One sequence with a pool, its events parsed from the body; particles are
// born by hand and aged by Update with no emission.
class OneParticle : public ::testing::Test {
protected:
    // The lifetime of 100 put before the body is far longer than any test ages a particle, so
    // nothing compiled here dies while its events are checked.
    CParticleEventSequence& Compile(const std::string& body) {
        emitter = CompiledEmitter(scope, OneSequence("lifetime = 100 " + body));
        return *emitter->Sequences().at(0);
    }
    // Returns the lowest used slot, which is the new particle only while the pool holds no other.
    CParticle& Born(CParticleEventSequence& s) {
        EXPECT_TRUE(s.EmitParticle(D3DXVECTOR3(0, 0, 0)));
        for (int i = 0; i < s.Pool()->Capacity(); ++i) {
            if (s.Pool()->IsUsed(i)) return s.Pool()->At(i);
        }
        return s.Pool()->Template();
    }
    // Age(s, 1) makes four updates of 0.25. That step is exact in binary, so the clock lands
    // exactly on event times such as 0.5 or 2. A length that is no multiple of dt runs on to the
    // next step.
    void Age(CParticleEventSequence& s, float seconds, float dt = 0.25f) {
        for (float t = 0; t < seconds; t += dt) s.Update(dt, D3DXVECTOR3(), D3DXVECTOR3(), false, 0);
    }

    EffectsScope scope;
    CParticleEmitter* emitter = nullptr;
};

}  // namespace

TEST_F(OneParticle, EventsRunInTimeOrderAndEqualTimesInFileOrder) {
    // Sorting gives size at 0, then size, red 0.5 and red 0.25 at 1, then size at 2. Birth runs
    // the first, which leaves the cursor at 1.
    CParticleEventSequence& s = Compile("at 2 size = 3 initial size = 1 at 1 size = 2 at 1 redcolor = 0.5 at 1 redcolor = 0.25");
    ASSERT_EQ(s.events.size(), 5u);
    EXPECT_EQ(s.events[0]->time, 0);
    EXPECT_EQ(s.events[4]->time, 2);
    CParticle& p = Born(s);
    EXPECT_EQ(p.size, 1);
    EXPECT_EQ(p.eventCursor, 1u);
    Age(s, 1);
    EXPECT_EQ(p.size, 2);
    EXPECT_EQ(p.red, 0.25f);  // the later of the two at 1 wins
    Age(s, 1);
    EXPECT_EQ(p.size, 3);
}

TEST_F(OneParticle, EventsAtOrBeforeZeroHaveRunAtBirth) {
    CParticleEventSequence& s = Compile("at -1 size = 4 initial alpha = 0.5 at 0.25 bluecolor = 0");
    CParticle& p = Born(s);
    EXPECT_EQ(p.size, 4);
    EXPECT_EQ(p.alpha, 0.5f);
    // The event at 0.25 is still ahead, so blue keeps its starting value and the cursor stands
    // behind the two events already run.
    EXPECT_EQ(p.blue, 1);
    EXPECT_EQ(p.eventCursor, 2u);
}

TEST_F(OneParticle, AFadeSetsAStepThatArrivesAtTheTargetAndKeepsGoing) {
    CParticleEventSequence& s = Compile("initial size = 1 fade so at 2 size = 5");
    CParticle& p = Born(s);
    EXPECT_EQ(p.size, 1);
    // (5 - 1) over 2 seconds. The target at 2 does not clear the step, so one more second takes
    // size from 5 to 7.
    EXPECT_EQ(p.sizeStep, 2);
    Age(s, 2);
    EXPECT_FLOAT_EQ(p.size, 5);
    Age(s, 1);
    EXPECT_FLOAT_EQ(p.size, 7);
}

TEST_F(OneParticle, AFinalAlphaFadeRunsOverTheLongestLifetime) {
    emitter = CompiledEmitter(scope, OneSequence("lifetime = random(2, 3) initial alpha = 0.9 fade so final alpha = 0"));
    CParticleEventSequence& s = *emitter->Sequences()[0];
    // Set before the birth, so this particle lives 2 seconds, while the final event stays at 3,
    // the longest lifetime. The step is therefore -0.9 / 3, not -0.9 / 2.
    FixedRandom random(0);  // lifetime 2
    CParticle& p = Born(s);
    EXPECT_FLOAT_EQ(p.alphaStep, -0.3f);
    Age(s, 1.75f);
    EXPECT_NEAR(p.alpha, 0.9f - 1.75f * 0.3f, 1e-5);
    Age(s, 0.25f);
    EXPECT_EQ(s.Pool()->UsedCount(), 0);  // gone at 2 s with a third of its alpha left
}

TEST_F(OneParticle, FadesLinkTheNextFadingEventOfTheSameClassOnly) {
    CParticleEventSequence& s = Compile(
        "initial alpha = 1 initial redcolor = 1 fade so at 1 alpha = 0.5 at 1.5 alpha = 0.7"
        " fade so at 2 alpha = 0 fade so at 3 redcolor = 0 fade so at 4 color = rgba(0,0,0,0)");
    const auto& e = s.events;  // alpha 0, red 0, alpha 1, alpha 1.5, alpha 2, red 3, colour 4
    ASSERT_EQ(e.size(), 7u);
    EXPECT_EQ(e[0]->fadeTarget, e[2].get());
    EXPECT_EQ(e[1]->fadeTarget, e[5].get());
    // The alpha event at 1.5 does not fade, so the link passes over it to the one at 2, though it
    // has a link of its own.
    EXPECT_EQ(e[2]->fadeTarget, e[4].get());
    EXPECT_EQ(e[3]->fadeTarget, e[4].get());
    EXPECT_EQ(e[4]->fadeTarget, nullptr);
    EXPECT_EQ(e[5]->fadeTarget, nullptr);  // a colour event is another class
    CParticle& p = Born(s);
    EXPECT_FLOAT_EQ(p.alphaStep, -0.5f);
    EXPECT_FLOAT_EQ(p.redStep, -1.0f / 3);
    Age(s, 1);  // the fade target at 1 only sets the step on toward its own target
    EXPECT_FLOAT_EQ(p.alpha, 0.5f);
    EXPECT_FLOAT_EQ(p.alphaStep, -0.5f);
}

TEST_F(OneParticle, AFadeTargetAtTheSameTimeUsesASpanOfOne) {
    // Source and target are 0 seconds apart. Dividing by 1 instead gives a step of (4 - 1) / 1 =
    // 3.
    CParticleEventSequence& s = Compile("at 0.5 size = 1 fade so at 0.5 size = 4");
    CParticle& p = Born(s);
    Age(s, 0.5f);
    EXPECT_EQ(p.size, 1);
    EXPECT_EQ(p.sizeStep, 3);
}

TEST_F(OneParticle, AFadeTargetWithoutASourceOnlyAimsItsOwnStep) {
    CParticleEventSequence& s = Compile("fade so at 1 size = 9 fade so at 2 size = 3");
    CParticle& p = Born(s);
    Age(s, 1);
    EXPECT_EQ(p.size, 1);  // the template's, never set
    // (3 - 1) / (2 - 1): the step starts from the particle's real size of 1. Starting from the
    // unused 9 would give -6.
    EXPECT_FLOAT_EQ(p.sizeStep, 2);
}

TEST_F(OneParticle, AnEventTimerRepeatsTheEventsAfterItsNewTime) {
    CParticleEventSequence& s = Compile("at 0.5 redcolor = 0.5 at 1 redcolor = 1 at 2 eventtimer = 0.5");
    CParticle& p = Born(s);
    // Pairs of age and expected red. At age 2 the clock returns to 0.5 and the event at 0.5 runs
    // again in that same update, so the pattern repeats every 1.5 seconds.
    const std::pair<float, float> expected[] = {{0.5f, 0.5f}, {1.0f, 1.0f}, {2.0f, 0.5f}, {2.5f, 1.0f},
                                                {3.5f, 0.5f}, {4.0f, 1.0f}, {5.0f, 0.5f}};
    float age = 0;
    for (const auto& [at, red] : expected) {
        Age(s, at - age);
        age = at;
        EXPECT_EQ(p.red, red) << "age " << at;
    }
}

TEST_F(OneParticle, EventTimersThatSendTheClockBackToEachOtherRunOncePerUpdate) {
    CParticleEventSequence& s = Compile("at 1 eventtimer = 2 at 2 eventtimer = 1 at 1 size = 2");
    CParticle& p = Born(s);
    Age(s, 1);  // would loop for ever without the bound
    // The second timer has the last word, and the next update counts on from 1 to 1.25 without
    // another round of jumps.
    EXPECT_EQ(p.eventTimer, 1);
    EXPECT_EQ(p.size, 2);
    Age(s, 0.25f);
    EXPECT_EQ(p.eventTimer, 1.25f);
}

TEST_F(OneParticle, RandomTimesAreDrawnOncePerCompilationValuesPerParticle) {
    FixedRandom random(kRandomMax);
    CParticleEventSequence& s = Compile("at random(1, 3) size = random(2, 4)");
    EXPECT_EQ(s.events[0]->time, 3);
    random.Set(0);
    CParticle& first = Born(s);
    Age(s, 3);
    EXPECT_EQ(first.size, 2);
    random.Set(kRandomMax);
    s.EmitParticle(D3DXVECTOR3());
    Age(s, 3);
    // The sum avoids relying on which slot the second particle took. The first keeps its 2
    // although the random source now gives the maximum.
    float sizes = 0;
    for (int i = 0; i < s.Pool()->Capacity(); ++i) {
        if (s.Pool()->IsUsed(i)) sizes += s.Pool()->At(i).size;
    }
    EXPECT_EQ(sizes, 2 + 4);
    EXPECT_EQ(s.events[0]->time, 3);
}

TEST_F(OneParticle, ColourAndVelocityEventsSetEveryComponent) {
    CParticleEventSequence& s = Compile(
        "initial color = rgba(0.1, 0.2, 0.3, 0.4) initial velocity = xyz(1, 2, 3) at 0.25 velocityy = 7"
        " fade so at 1.25 velocity = xyz(2, 2, 3)");
    CParticle& p = Born(s);
    EXPECT_EQ(p.red, 0.1f);
    EXPECT_EQ(p.green, 0.2f);
    EXPECT_EQ(p.blue, 0.3f);
    EXPECT_EQ(p.alpha, 0.4f);
    EXPECT_EQ(p.vx, 1);
    EXPECT_EQ(p.vz, 3);
    // The initial velocity fades toward the velocity event at 1.25, passing over the velocityy
    // event between them: (2 - 1) / 1.25.
    EXPECT_EQ(p.vxStep, 1.0f / 1.25f);
    Age(s, 0.25f);
    EXPECT_EQ(p.vy, 7);
}
