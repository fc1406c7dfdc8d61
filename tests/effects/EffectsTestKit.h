// Shared set-up of the effects tests: a fresh scene list with a resource
// manager, a recording device and a hand-driven clock published in the
// engine record (the engine counts as running), an injected random source,
// and small builders of particle descriptions.
#pragma once

#include <string>

#include "core/EngineGlobals.h"
#include "core/Random.h"
#include "effects/CParticleEmitter.h"
#include "platform/Clock.h"
#include "platform/RecordingDevice.h"
#include "resources/CManager.h"
#include "tests/support/EngineScope.h"

class EffectsScope {
public:
    EffectsScope() {
        g_engine.device = device;
        manager = new CManager();
        engine.List().AddThing(manager);
        g_engine.resourceManager = manager;
        g_engine.engineRunning = true;
    }
    ~EffectsScope() {
        engine.List().DeleteAll();  // things go while the device is still there
        device->Release();
    }
    EffectsScope(const EffectsScope&) = delete;
    EffectsScope& operator=(const EffectsScope&) = delete;

    CThingList& List() { return engine.List(); }
    // Adds the thing to the scene list and answers it.
    template <class T>
    T* Add(T* thing) {
        List().AddThing(thing);
        return thing;
    }

    EngineScope engine{EngineScope::kFreshSceneList};
    RecordingDevice* device = new RecordingDevice();
    CManager* manager = nullptr;
    platform::ManualClock clock;
    platform::ScopedClockOverride clockOverride{clock};
};

// Every draw answers the same value while it is installed.
class FixedRandom : public IRandomSource {
public:
    explicit FixedRandom(int value = 0) : value_(value) { SetRandomSourceForTesting(this); }
    ~FixedRandom() override { SetRandomSourceForTesting(nullptr); }
    int Next() override { return value_; }
    void Set(int value) { value_ = value; }

private:
    int value_;
};

// A whole description with one sequence whose body is given.
inline std::string OneSequence(const std::string& body) {
    return "ParticleSystem \"test\" 1.0 {\n EventSequence \"seq\" {\n" + body + "\n }\n}\n";
}

// An emitter in the list, compiled from the text, with the list's device.
inline CParticleEmitter* CompiledEmitter(EffectsScope& scope, const std::string& text) {
    auto* emitter = scope.Add(new CParticleEmitter());
    emitter->InitDeviceObjects();
    emitter->Compile(text);
    return emitter;
}
