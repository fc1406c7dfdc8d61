// Random formulas on injected draws, the generator's range and the clamps.
#include "core/Random.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace {

// Installs a single repeated draw for one scope.
class FixedDraw : public IRandomSource {
public:
    // Registers the object itself as the source, so it has to stay alive while draws are made. The
    // destructor sets the source to null and does not bring back an earlier one, so after an inner
    // FixedDraw ends, an outer one is no longer installed.
    explicit FixedDraw(int r) : r_(r) { SetRandomSourceForTesting(this); }
    ~FixedDraw() override { SetRandomSourceForTesting(nullptr); }
    int Next() override { return r_; }

private:
    int r_;
};

} // namespace

TEST(Random, IntRangeOnEdgeDraws) {
    struct Case {
        int a, b, r, result;
    };
    // The rows fit a + r * (b - a + 1) / 32767 for rising ranges, cut to an integer and held at b.
    // For 0..1000000 with r = 32766 that is 999970.48, so 999970. For 1..3 with r = 32767 it gives
    // 4, which is held at 3. Reversed bounds start at a for draw 0 and reach b at the top draw.
    const Case cases[] = {
        {5, 5, 12345, 5},   {1, 3, 0, 1},     {1, 3, 32766, 3},  {1, 3, 32767, 3},
        {-5, 0, 0, -5},     {-5, 0, 32767, 0}, {7, 0, 0, 7},      {7, 0, 32767, 0},
        {INT_MIN, INT_MAX, 0, INT_MIN}, {INT_MIN, INT_MAX, 32767, INT_MAX},
        {INT_MIN, INT_MAX, 16384, 65538},   {0, 1000000, 32766, 999970},
    };
    for (const Case& c : cases) {
        FixedDraw draw(c.r);
        EXPECT_EQ(RandomIntRange(c.a, c.b), c.result) << c.a << ".." << c.b << " r=" << c.r;
    }
}

TEST(Random, IntRangeStaysInsideForEveryDraw) {
    for (int r = 0; r <= kRandomMax; ++r) {
        FixedDraw draw(r);
        const int v = RandomIntRange(1, 3);
        ASSERT_TRUE(v >= 1 && v <= 3) << r;
        // The span of 4000000000 does not fit a 32-bit int, so the range arithmetic has to be done
        // in a wider type.
        const int wide = RandomIntRange(-2000000000, 2000000000);
        ASSERT_TRUE(wide >= -2000000000 && wide <= 2000000000) << r;
    }
}

TEST(Random, FloatFormulasReachBothEnds) {
    {
        FixedDraw draw(0);
        EXPECT_FLOAT_EQ(RandomFloatRange(2, 4), 2.0f);
        EXPECT_FLOAT_EQ(RandomFloatBetween(3, 1), 3.0f);
        EXPECT_FLOAT_EQ(RandomFloat(10), 0.0f);
    }
    {
        FixedDraw draw(kRandomMax);
        EXPECT_FLOAT_EQ(RandomFloatRange(2, 4), 4.0f);
        // The distance between the two values is 2 and is added to a, giving 3 + 2 = 5 rather than
        // moving towards b.
        EXPECT_FLOAT_EQ(RandomFloatBetween(3, 1), 5.0f);  // on a's side
        EXPECT_FLOAT_EQ(RandomFloatBetween(2, 2), 2.0f);
        EXPECT_FLOAT_EQ(RandomFloat(10), 10.0f);
    }
}

TEST(Random, GeneratorDrawsTheWholeRangeAndRepeatsFromASeed) {
    SeedRandomWith(1234);
    std::set<int> seen;
    int first[5];
    for (int i = 0; i < 200000; ++i) {
        const int r = RandomDraw();
        ASSERT_TRUE(r >= 0 && r <= kRandomMax);
        seen.insert(r);
        if (i < 5) {
            first[i] = r;
        }
    }
    // With about 32768 possible values each is drawn some six times on average, so only a few stay
    // unseen. A generator with a narrow range or a short cycle would fall below the limit.
    EXPECT_GT(seen.size(), 32000u);
    SeedRandomWith(1234);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(RandomDraw(), first[i]);
    }
    // SeedRandom takes its seed from the clock. With the clock fixed at 777 its first draw must
    // equal the one after SeedRandomWith(777).
    platform::ManualClock clock(777);
    platform::ScopedClockOverride use(clock);
    SeedRandom();
    const int fromClock = RandomDraw();
    SeedRandomWith(777);
    EXPECT_EQ(RandomDraw(), fromClock);
}

TEST(Random, SourceDrawsAreClampedIntoRange) {
    FixedDraw high(99999);
    EXPECT_EQ(RandomDraw(), kRandomMax);
    // Replaces the source set by the line before while that object is still alive, so from here
    // each draw asks for -4.
    FixedDraw low(-4);
    EXPECT_EQ(RandomDraw(), 0);
}

TEST(Clamps, RangeTestsAndClamps) {
    struct Case {
        int v, lo, hi, clamped;
        bool inside;
    };
    // The last two rows have the low bound above the high one: nothing counts as inside, and both
    // 1 and 9 clamp to the high bound, 0.
    const Case cases[] = {{7, 0, 5, 5, false}, {-1, 0, 5, 0, false}, {3, 0, 5, 3, true},
                          {0, 0, 5, 0, true},  {5, 0, 5, 5, true},   {1, 5, 0, 0, false}, {9, 5, 0, 0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(InRange(c.v, c.lo, c.hi), c.inside);
        int v = c.v;
        ClampInt(&v, c.lo, c.hi);
        EXPECT_EQ(v, c.clamped) << c.v << " in " << c.lo << ".." << c.hi;
        float f = float(c.v);
        ClampFloat(&f, float(c.lo), float(c.hi));
        EXPECT_EQ(f, float(c.clamped));
        EXPECT_EQ(InRangeFloat(float(c.v), float(c.lo), float(c.hi)), c.inside);
    }
    // A null pointer is accepted and the call simply returns.
    ClampInt(nullptr, 0, 1);
    ClampFloat(nullptr, 0, 1);
}
