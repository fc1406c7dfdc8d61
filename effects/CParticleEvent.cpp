// What each particle event does to a particle, and how its value is read.
#include "effects/CParticleEvent.h"

#include <string>

#include "effects/ParticleValueReaders.h"

namespace {

// Builds an event object from a property word, reads its value, and later writes that value into
// particles. CreateParticleEvent picks the class, ParseValue takes the equals sign and the value,
// and Apply runs once the sequence has chosen times and linked fadeTarget. Apply has two halves,
// except in the event timer, which just writes the clock: an event without the fade flag writes
// its fields, then an event with a target sets steps per second from the current fields toward a
// value drawn from that target. Apply changes the particle and not the event, so one event serves
// many particles.
constexpr float CParticle::*kColorFields[4] = {&CParticle::red, &CParticle::green, &CParticle::blue,
                                               &CParticle::alpha};
constexpr float CParticle::*kColorSteps[4] = {&CParticle::redStep, &CParticle::greenStep, &CParticle::blueStep,
                                              &CParticle::alphaStep};
constexpr float CParticle::*kVelocityFields[3] = {&CParticle::vx, &CParticle::vy, &CParticle::vz};
constexpr float CParticle::*kVelocitySteps[3] = {&CParticle::vxStep, &CParticle::vyStep, &CParticle::vzStep};

// Copies the corners into arrays so that callers can loop over axes; axis must be 0, 1 or 2.
float DrawAxis(const VectorRange& range, int axis) {
    const float lo[3] = {range.min.x, range.min.y, range.min.z};
    const float hi[3] = {range.max.x, range.max.y, range.max.z};
    return RandomFloatBetween(lo[axis], hi[axis]);
}

template <class Event>
std::unique_ptr<CParticleEvent> Make() {
    return std::make_unique<Event>();
}

struct EventKeyword {
    const char* keyword;
    std::unique_ptr<CParticleEvent> (*make)();
};
// Order matters because the lookup searches for substrings: REDCOLOR also contains COLOR, and
// VELOCITYX contains VELOCITY, so the longer words must stand before the shorter ones.
constexpr EventKeyword kEventKeywords[] = {
    {"SIZE", &Make<CParticleEvent_Size>},           {"EVENTTIMER", &Make<CParticleEvent_EventTimer>},
    {"REDCOLOR", &Make<CParticleEvent_RedColor>},   {"GREENCOLOR", &Make<CParticleEvent_GreenColor>},
    {"BLUECOLOR", &Make<CParticleEvent_BlueColor>}, {"ALPHA", &Make<CParticleEvent_Alpha>},
    {"COLOR", &Make<CParticleEvent_Color>},         {"VELOCITYX", &Make<CParticleEvent_VelocityX>},
    {"VELOCITYY", &Make<CParticleEvent_VelocityY>}, {"VELOCITYZ", &Make<CParticleEvent_VelocityZ>},
    {"VELOCITY", &Make<CParticleEvent_Velocity>},
};

}  // namespace

float CParticleEvent::FadeSpan() const {
    const float span = fadeTarget->time - time;
    // Keeps the callers' division defined; with equal times the whole difference becomes the step.
    return span == 0 ? 1.0f : span;
}

void CParticleEvent::ExpectEquals(ParticleTokenIter& it, ParticleTokenIter end) {
    ExpectToken(it, end, kTokEquals, "Expecting = after property.");
}

void CParticleEventScalar::Apply(CParticle& p) const {
    // A fading event leaves the field alone, so a chain of fades goes on from the value the
    // particle has reached.
    if (!fade) p.*m_field = value.Draw();
    if (fadeTarget == nullptr) return;
    // The cast relies on LinkFades, which pairs events of equal Kind() only.
    const auto* target = static_cast<const CParticleEventScalar*>(fadeTarget);
    // For example, size 2 set at time 1 with a target of 6 at time 3 gives (6 - 2) / 2, a step of
    // 2 per second.
    p.*m_step = (target->value.Draw() - p.*m_field) / FadeSpan();
}

void CParticleEventScalar::ParseValue(ParticleTokenIter& it, ParticleTokenIter end) {
    ExpectEquals(it, end);
    value = ParseNumberOrRandom(it, end);
}

void CParticleEvent_EventTimer::Apply(CParticle& p) const { p.eventTimer = value.Draw(); }

void CParticleEvent_EventTimer::ParseValue(ParticleTokenIter& it, ParticleTokenIter end) {
    ExpectEquals(it, end);
    value = ParseNumberOrRandom(it, end);
}

void CParticleEvent_Color::Apply(CParticle& p) const {
    if (!fade) {
        for (int c = 0; c < 4; ++c) p.*kColorFields[c] = value.Draw(c);
    }
    if (fadeTarget == nullptr) return;
    const auto* target = static_cast<const CParticleEvent_Color*>(fadeTarget);
    const float span = FadeSpan();
    // The fields are read after the loop above has written them, so each step starts from the
    // colour just drawn.
    for (int c = 0; c < 4; ++c) p.*kColorSteps[c] = (target->value.Draw(c) - p.*kColorFields[c]) / span;
}

void CParticleEvent_Color::ParseValue(ParticleTokenIter& it, ParticleTokenIter end) {
    ExpectEquals(it, end);
    value = ParseColor(it, end);
}

void CParticleEvent_Velocity::Apply(CParticle& p) const {
    if (!fade) {
        for (int a = 0; a < 3; ++a) p.*kVelocityFields[a] = DrawAxis(value, a);
    }
    if (fadeTarget == nullptr) return;
    const auto* target = static_cast<const CParticleEvent_Velocity*>(fadeTarget);
    const float span = FadeSpan();
    for (int a = 0; a < 3; ++a) p.*kVelocitySteps[a] = (DrawAxis(target->value, a) - p.*kVelocityFields[a]) / span;
}

void CParticleEvent_Velocity::ParseValue(ParticleTokenIter& it, ParticleTokenIter end) {
    ExpectEquals(it, end);
    value = ParseVector(it, end);
}

std::unique_ptr<CParticleEvent> CreateParticleEvent(std::string_view word) {
    std::string upper(word);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    for (const EventKeyword& k : kEventKeywords) {
        if (upper.find(k.keyword) != std::string::npos) return k.make();
    }
    return nullptr;
}
