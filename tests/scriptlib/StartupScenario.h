// The game's real one-time set-up on a fake device and a hand-driven clock,
// for scenario tests: write scripts into the fixture folder, create the
// application (the start-up main runs "script\init.c" on the first tick)
// and run frames; keys and the mouse can come from a fake input system.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/CInput.h"
#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "core/EngineStatics.h"
#include "game/CMyD3DApplication.h"
#include "game/MainCallbacks.h"
#include "game/StartupMain.h"
#include "platform/MessageBoxSink.h"
#include "tests/core/FakeInputSystem.h"
#include "tests/scriptlib/NativeHarness.h"
#include "tests/support/FrameTestRig.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/ScriptTextWriter.h"
#include "world/ZoneStatics.h"

class StartupScenario : public ::testing::Test {
protected:
    void SetUp() override {
        if (GetStaticZone() == nullptr) {
            // The program's statics, built once (they enter the program's
            // folder, so the working folder is put back afterwards).
            WorkingFolderScope keep(".");
            ProvideZoneStatic();
            StartEngineStatics();
        }
        ClearMainCallbacks();
        ResetStartupMainForTesting();
        g_thingList.DeleteAll();
        g_engine.Reset();
        g_engine.thingList = &g_thingList;
        g_engine.input = nullptr;
        app.FrameTimes().Allocate();
        folder.Write("data/textures.txt", "set_texture|1|texture\\grass.dds\r\n");
    }
    void TearDown() override {
        {
            WorkingFolderScope inFolder(folder.Path());
            app.FinalCleanup();
        }
        g_thingList.DeleteAll();
        ClearMainCallbacks();
        // Nothing of this run (device, services) may outlive the test.
        g_engine = EngineGlobals();
        g_engine.thingList = &g_thingList;
    }
    void Script(const char* relative, const std::string& utf8) {
        folder.Write(relative, datakit::Utf8ToScriptText(utf8));
    }
    // Creates the application and runs frames of the given milliseconds;
    // with a screen size it then goes to full screen in that mode first, as
    // the program does.
    void CreateAndRun(int frames, int ms, UINT fullWidth = 0, UINT fullHeight = 0) {
        WorkingFolderScope inFolder(folder.Path());
        ASSERT_TRUE(inFolder.Ok());
        app.SetPreferredMode(true, fullWidth != 0 ? fullWidth : 800, fullHeight != 0 ? fullHeight : 600,
                             D3DFMT_X8R8G8B8);
        ASSERT_EQ(app.Create(), S_OK);
        if (fullWidth != 0) ASSERT_EQ(app.StartFullscreen(), S_OK);
        RunFrames(frames, ms);
    }
    // More frames of the given milliseconds, in the fixture folder.
    void RunFrames(int frames, int ms) {
        WorkingFolderScope inFolder(folder.Path());
        for (int i = 0; i < frames; ++i) {
            rig.clock.AdvanceMs(ms);
            app.Render3DEnvironment();
        }
    }
    // From now on an input manager reading `keys` (keyboard and mouse, the
    // mouse exclusive as the set-up makes it) is the engine's.
    void UseFakeInput() {
        input.SetExclusiveMouse(true);
        input.InitWithSystem(std::make_unique<FakeInputSystem>(keys), nullptr);
        g_engine.input = &input;
    }
    // The key held for the frames, then released for as many.
    void PressKey(int code, int frames = 2, int ms = 10) {
        keys->Press(code);
        RunFrames(frames, ms);
        keys->Release(code);
        RunFrames(frames, ms);
    }

    LogCapture log;
    FrameTestRig rig;
    MessageBoxCapture boxes;
    TempFolder folder;
    CMyD3DApplication app;
    std::shared_ptr<FakeInputState> keys = std::make_shared<FakeInputState>();
    CInput input;
};
