// Test rig of the player: a fresh scene list with a camera, the input
// manager over a fake keyboard and mouse, the player's particle description
// in a working folder of its own, and ticks run as the application runs
// them (input update, think pass, resort). Flat ground at height 0 (no
// terrain), the zone's default gravity.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CInput.h"
#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "game/CEntRulvan.h"
#include "tests/core/FakeInputSystem.h"
#include "tests/scriptlib/NativeHarness.h"
#include "tests/support/EngineScope.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "world/CCamera.h"

// An item entity stand-in that records every touch it is sent.
class TouchRecorder : public CThing {
public:
    struct Touch {
        D3DXVECTOR3 point;
        float strength, radiusAdd, radiusScale;
        int mode;
    };
    TouchRecorder() { SetType(kThingItem); }
    void HandleMessage(const ThingMessage& message, void* parameter) override {
        if (message.number != kMsgTouch || parameter == nullptr) return CThing::HandleMessage(message, parameter);
        const auto& q = *static_cast<const TouchQuery*>(parameter);
        touches.push_back({*q.point, q.strength, q.radiusAdd, q.radiusScale, q.mode});
    }
    int Hits() const {
        int n = 0;
        for (const Touch& t : touches) n += t.strength > 0;
        return n;
    }
    std::vector<Touch> touches;
};

// A stream that emits 100 particles a second while it is not paused.
constexpr const char* kTestPee =
    "ParticleSystem \"Pee\" 1.0\n{\n  EventSequence \"Stream\"\n  {\n    NumParticles = 200\n"
    "    EmitRate = 100\n    LifeTime = 1.0\n    initial Velocity = XYZ(0, 0, 4)\n  }\n}\n";

class PlayerRig {
public:
    PlayerRig() : scope(EngineScope::kFreshSceneList), inFolder(folder.Path()) {
        folder.Write("rulvan/rulvan_pee.pss", kTestPee);
        folder.Write("rulvan/rulvan_pee_red.pss", kTestPee);
        keys = std::make_shared<FakeInputState>();
        input.InitWithSystem(std::make_unique<FakeInputSystem>(keys), nullptr);
        g_engine.input = &input;
        camera = new CCamera();
        List().AddThing(camera);
        g_engine.camera = camera;
    }
    ~PlayerRig() {
        List().DeleteAll();
        input.Shutdown();
    }

    CThingList& List() { return scope.List(); }

    // A player in the scene list, resting on the ground.
    CEntRulvan* AddPlayer() {
        auto* p = new CEntRulvan();
        List().AddThing(p);
        return p;
    }
    // n ticks as the application runs them.
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            input.Update();
            List().ThinkAll();
            List().Resort();
        }
    }
    // Moves the mouse by (dx, dy) for the next tick (its first poll after
    // the start reports nothing, so the rig has run one tick by then).
    void MoveMouse(int dx, int dy) {
        keys->mouse.dx = dx;
        keys->mouse.dy = dy;
    }

    LogCapture log;
    EngineScope scope;
    TempFolder folder;
    WorkingFolderScope inFolder;
    std::shared_ptr<FakeInputState> keys;
    CInput input;
    CCamera* camera = nullptr;
};
