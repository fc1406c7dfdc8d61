// Particle events: each sets one property of a particle when the particle's
// event clock reaches the event's time, or, written with "fade so", is the
// value a preceding event of the same class moves the property toward (the
// earlier event sets the property's step so it arrives at the later time).
// Eleven classes: size, event timer, red, green, blue, alpha, colour,
// velocity x, y, z and velocity.
#pragma once

#include <memory>
#include <string_view>

#include "effects/CParticle.h"
#include "effects/CParticleScriptToken.h"
#include "effects/ParticleRanges.h"

class IDirect3DDevice8;

// The class of an event; fades link only events of the same class.
enum ParticleEventKind : int {
    kEventSize, kEventTimer, kEventRed, kEventGreen, kEventBlue, kEventAlpha, kEventColor,
    kEventVelocityX, kEventVelocityY, kEventVelocityZ, kEventVelocity,
};

class CParticleEvent {
public:
    virtual ~CParticleEvent() = default;
    virtual void RestoreDeviceObjects(IDirect3DDevice8* device) {}
    virtual void InvalidateDeviceObjects() {}
    // Sets the class's fields (unless this is a fade target) and, with a
    // fade target, their steps toward a value drawn from the target.
    virtual void Apply(CParticle& particle) const = 0;
    virtual bool CanFade() const { return true; }
    // Reads "=" (else "Expecting = after property.") and the value.
    virtual void ParseValue(ParticleTokenIter& it, ParticleTokenIter end) = 0;
    virtual int Kind() const = 0;

    // The event timer is the one class whose Apply moves the event clock.
    bool MovesClock() const { return Kind() == kEventTimer; }

    const CParticleEvent* fadeTarget = nullptr;  // owned by the same sequence
    FloatRange timeRange;
    float time = 0;
    bool fade = false;

protected:
    // Seconds from this event to its fade target; 1 when both times are equal.
    float FadeSpan() const;
    static void ExpectEquals(ParticleTokenIter& it, ParticleTokenIter end);
};

// One float field and its step; the value is a number or Random.
class CParticleEventScalar : public CParticleEvent {
public:
    CParticleEventScalar(int kind, float CParticle::*field, float CParticle::*step)
        : m_kind(kind), m_field(field), m_step(step) {}
    void Apply(CParticle& particle) const override;
    void ParseValue(ParticleTokenIter& it, ParticleTokenIter end) override;
    int Kind() const override { return m_kind; }

    FloatRange value;

private:
    int m_kind;
    float CParticle::*m_field;
    float CParticle::*m_step;
};

class CParticleEvent_Size : public CParticleEventScalar {
public:
    CParticleEvent_Size() : CParticleEventScalar(kEventSize, &CParticle::size, &CParticle::sizeStep) {}
};
class CParticleEvent_RedColor : public CParticleEventScalar {
public:
    CParticleEvent_RedColor() : CParticleEventScalar(kEventRed, &CParticle::red, &CParticle::redStep) {}
};
class CParticleEvent_GreenColor : public CParticleEventScalar {
public:
    CParticleEvent_GreenColor() : CParticleEventScalar(kEventGreen, &CParticle::green, &CParticle::greenStep) {}
};
class CParticleEvent_BlueColor : public CParticleEventScalar {
public:
    CParticleEvent_BlueColor() : CParticleEventScalar(kEventBlue, &CParticle::blue, &CParticle::blueStep) {}
};
class CParticleEvent_Alpha : public CParticleEventScalar {
public:
    CParticleEvent_Alpha() : CParticleEventScalar(kEventAlpha, &CParticle::alpha, &CParticle::alphaStep) {}
};
class CParticleEvent_VelocityX : public CParticleEventScalar {
public:
    CParticleEvent_VelocityX() : CParticleEventScalar(kEventVelocityX, &CParticle::vx, &CParticle::vxStep) {}
};
class CParticleEvent_VelocityY : public CParticleEventScalar {
public:
    CParticleEvent_VelocityY() : CParticleEventScalar(kEventVelocityY, &CParticle::vy, &CParticle::vyStep) {}
};
class CParticleEvent_VelocityZ : public CParticleEventScalar {
public:
    CParticleEvent_VelocityZ() : CParticleEventScalar(kEventVelocityZ, &CParticle::vz, &CParticle::vzStep) {}
};

// Moves the particle's event clock to a drawn time; cannot fade.
class CParticleEvent_EventTimer : public CParticleEvent {
public:
    void Apply(CParticle& particle) const override;
    bool CanFade() const override { return false; }
    void ParseValue(ParticleTokenIter& it, ParticleTokenIter end) override;
    int Kind() const override { return kEventTimer; }

    FloatRange value;
};

// Red, green, blue and alpha from RGBA(...).
class CParticleEvent_Color : public CParticleEvent {
public:
    void Apply(CParticle& particle) const override;
    void ParseValue(ParticleTokenIter& it, ParticleTokenIter end) override;
    int Kind() const override { return kEventColor; }

    ColorRange value;
};

// The three velocity components from XYZ(...).
class CParticleEvent_Velocity : public CParticleEvent {
public:
    void Apply(CParticle& particle) const override;
    void ParseValue(ParticleTokenIter& it, ParticleTokenIter end) override;
    int Kind() const override { return kEventVelocity; }

    VectorRange value;
};

// The event whose keyword the (upper-cased) property word holds, tried in
// the order size, event timer, red, green, blue, alpha, colour, velocity x,
// y, z, velocity; null when it holds none.
std::unique_ptr<CParticleEvent> CreateParticleEvent(std::string_view word);
