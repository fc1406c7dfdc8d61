// The engine's random generator (a linear congruential generator giving
// 15-bit draws, 0..32767), the formulas drawn from it and the clamps.
#include "core/Random.h"

#include "platform/Clock.h"

namespace {

class EngineGenerator : public IRandomSource {
public:
    void Seed(uint32_t seed) { state_ = seed; }
    int Next() override {
        // The unsigned arithmetic wraps modulo 2^32, which the generator relies on. From state 1
        // the new state is 2745024, and its bits 16 to 30 give a first draw of 41.
        state_ = state_ * 214013u + 2531011u;
        return int((state_ >> 16) & 0x7FFFu);
    }

private:
    uint32_t state_ = 1;
};

EngineGenerator g_generator;
// Draws go through this pointer, while the seeding functions act on g_generator directly, so
// seeding has no effect on an installed test source.
IRandomSource* g_source = &g_generator;

} // namespace

void SeedRandom() { g_generator.Seed(platform::GetTickCountMs()); }
void SeedRandomWith(uint32_t seed) { g_generator.Seed(seed); }
// Only the pointer is kept, so the source must stay alive until another one, or null, is
// installed.
void SetRandomSourceForTesting(IRandomSource* source) { g_source = source ? source : &g_generator; }

int RandomDraw() {
    const int r = g_source->Next();
    return r < 0 ? 0 : (r > kRandomMax ? kRandomMax : r);
}

float RandomFloat(float a) { return RandomFloatRange(0.0f, a); }

float RandomFloatRange(float a, float b) {
    const long double r = RandomDraw();
    return float((long double)a + r * (1.0L / kRandomMax) * ((long double)b - (long double)a));
}

float RandomFloatBetween(float a, float b) {
    // Equal ends return before drawing, so the sequence does not advance; RandomFloatRange draws
    // even then. Swapping the two would shift the later results of a seeded run.
    if (a == b) {
        return a;
    }
    const long double r = RandomDraw();
    long double span = (long double)b - (long double)a;
    if (span < 0) {
        // With a = 5 and b = 2 the span becomes 3, so results run from 5 up to 8 rather than down
        // to 2.
        span = -span;
    }
    return float((long double)a + r * (1.0L / kRandomMax) * span);
}

int RandomIntRange(int a, int b) {
    if (a == b) {
        return a;
    }
    const int64_t r = RandomDraw();
    if (r == kRandomMax) {
        return b;
    }
    // For 1 to 6 the span is 6: a draw of 32766 gives 1 + 196596 / 32767 = 6, while 32767 would
    // give 7 and is caught above. The span can reach 2^32, hence the 64-bit types.
    const int64_t span = int64_t(b) - int64_t(a) + 1;
    return int(int64_t(a) + (r * span) / kRandomMax);
}

bool InRange(int v, int lo, int hi) { return lo <= v && v <= hi; }
bool InRangeFloat(float v, float lo, float hi) { return lo <= v && v <= hi; }

void ClampInt(int* v, int lo, int hi) {
    if (v == nullptr || InRange(*v, lo, hi)) {
        return;
    }
    if (*v < lo) {
        *v = lo;
    }
    if (*v > hi) {
        *v = hi;
    }
}

void ClampFloat(float* v, float lo, float hi) {
    // A NaN fails the range test and both comparisons below, so it is left unchanged.
    if (v == nullptr || InRangeFloat(*v, lo, hi)) {
        return;
    }
    if (*v < lo) {
        *v = lo;
    }
    if (*v > hi) {
        *v = hi;
    }
}
