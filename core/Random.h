// The engine's random numbers and range clamps. One generator yields
// integers 0..32767 inclusive; it is seeded once at start-up from the tick
// count. Tests can install their own source of draws.
#pragma once

#include <cstdint>

constexpr int kRandomMax = 32767;

// A source of draws 0..kRandomMax (values outside are clamped into it).
class IRandomSource {
public:
    virtual ~IRandomSource() = default;
    virtual int Next() = 0;
};

// Seeds the engine's generator from the monotonic tick count.
void SeedRandom();
// Seeds with a fixed value (tests, tools).
void SeedRandomWith(uint32_t seed);
// Installs a source for tests; null puts the engine's generator back.
void SetRandomSourceForTesting(IRandomSource* source);
// One draw 0..32767 from the current source.
int RandomDraw();

// RandomFloatRange(0, a).
float RandomFloat(float a);
// a + r/32767 * (b - a): a to b, both ends included.
float RandomFloatRange(float a, float b);
// a when a == b, else a + r/32767 * |b - a| (the random part lies on a's side).
float RandomFloatBetween(float a, float b);
// a when a == b; else a + r*(b - a + 1)/32767 worked in 64 bits, with the one
// draw that would give b + 1 giving b. For a < b every value a..b comes out.
int RandomIntRange(int a, int b);

bool InRange(int v, int lo, int hi);
bool InRangeFloat(float v, float lo, float hi);
// Clamp in place: below lo becomes lo, then above hi becomes hi (so with
// lo > hi every value outside ends at hi). A null pointer is ignored.
void ClampInt(int* v, int lo, int hi);
void ClampFloat(float* v, float lo, float hi);

// A fixed list of draws, repeated (tests).
class ScriptedRandomSource : public IRandomSource {
public:
    ScriptedRandomSource(const int* draws, int count) : draws_(draws), count_(count) {}
    int Next() override { return count_ > 0 ? draws_[index_++ % count_] : 0; }

private:
    const int* draws_;
    int count_;
    int index_ = 0;
};
