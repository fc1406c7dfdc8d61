// The native harness with a device, a resource manager, the font system,
// a manual clock and a fake sound player: the engine runs, and scripts'
// pictures, boxes and sounds can be looked at.
#pragma once

#include <string>
#include <vector>

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "interface/CThingFont.h"
#include "interface/InterfaceSound.h"
#include "platform/Clock.h"
#include "platform/RecordingDevice.h"
#include "resources/CManager.h"
#include "tests/scriptlib/NativeHarness.h"
#include "tests/support/TempFolder.h"

class PictureHarness : public NativeHarness {
public:
    PictureHarness() : clockOverride(clock) {
        g_engine.device = device;
        g_engine.resourceManager = manager;
        g_engine.engineRunning = true;
        g_engine.backBufferWidth = 800;
        g_engine.backBufferHeight = 600;
        fonts = new CThingFont();
        List().AddThing(fonts);
        g_engine.font = fonts;
        fonts->InitDeviceObjects();
        SetInterfaceSoundPlayer([](void* self, const char* file) { static_cast<PictureHarness*>(self)->sounds.push_back(file); },
                                this);
    }
    ~PictureHarness() {
        SetInterfaceSoundPlayer(nullptr, nullptr);
        List().DeleteAll();
        delete manager;
        device->Release();
    }
    int IdOf(int script, const char* var) { return std::stoi(Var(script, var)); }
    void Run(int ms) {
        for (int t = 0; t < ms; t += 10) {
            clock.AdvanceMs(10);
            List().ThinkAll();
            List().Resort();
        }
    }

    platform::ManualClock clock;
    platform::ScopedClockOverride clockOverride;
    RecordingDevice* device = new RecordingDevice();
    CManager* manager = new CManager();
    CThingFont* fonts = nullptr;
    TempFolder dir;
    std::vector<std::string> sounds;
};
