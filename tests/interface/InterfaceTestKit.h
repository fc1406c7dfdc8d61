// What the interface tests share: a fresh scene list with the font system,
// a resource manager and a recording device published and the engine
// running; a manual clock; an input manager over fake devices; a script
// engine; a fake interface sound player; sprite files written on demand;
// clicks, key presses and a script that waits for the player.
//
//   InterfaceScope ui;
//   auto* pic = ui.Add(new CPic());
//   pic->SetSprite("s", ui.Sprite("s.dds", 32, 16).c_str());
//   ui.Tick();
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/CInput.h"
#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "interface/CThingFont.h"
#include "interface/InterfaceSound.h"
#include "platform/Clock.h"
#include "platform/DdsWriter.h"
#include "platform/RecordingDevice.h"
#include "platform/TextureImage.h"
#include "resources/CManager.h"
#include "script/CScript.h"
#include "script/CScriptEngine.h"
#include "tests/core/FakeInputSystem.h"
#include "tests/resources/PickQuery.h"
#include "tests/support/EngineScope.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/ScriptTextWriter.h"
#include "world/CEntItem.h"

// The bytes of a solid A8R8G8B8 DDS file of the size.
inline std::string SolidDds(uint32_t width, uint32_t height, uint32_t argb) {
    TextureImage image;
    image.width = width;
    image.height = height;
    image.format = D3DFMT_A8R8G8B8;
    image.fileKind = ImageFileKind::Dds;
    ImageLevel level;
    level.width = width;
    level.height = height;
    level.pitch = width * 4;
    for (uint32_t i = 0; i < width * height; ++i)
        for (int shift = 0; shift < 32; shift += 8) level.bytes.push_back(uint8_t((argb >> shift) & 0xFF));
    image.levels.push_back(level);
    const std::vector<uint8_t> bytes = WriteDds(image);
    return std::string(bytes.begin(), bytes.end());
}

class InterfaceScope {
public:
    InterfaceScope() : engine(EngineScope::kFreshSceneList), clockOverride(clock) {
        g_engine.device = device;
        g_engine.resourceManager = manager;
        g_engine.scriptEngine = &scripts;
        g_engine.backBufferWidth = 800;
        g_engine.backBufferHeight = 600;
        g_engine.pauseLevel = 0;
        g_engine.engineRunning = true;
        input.InitWithSystem(std::make_unique<FakeInputSystem>(keys), nullptr);
        g_engine.input = &input;
        fonts = new CThingFont();
        List().AddThing(fonts);
        g_engine.font = fonts;
        fonts->InitDeviceObjects();
        SetInterfaceSoundPlayer(&InterfaceScope::OnSound, this);
    }
    ~InterfaceScope() {
        SetInterfaceSoundPlayer(nullptr, nullptr);
        List().DeleteAll();
        g_engine.font = nullptr;
        delete manager;
        g_engine.resourceManager = nullptr;
        input.Shutdown();
        device->Release();
    }
    InterfaceScope(const InterfaceScope&) = delete;
    InterfaceScope& operator=(const InterfaceScope&) = delete;

    CThingList& List() { return engine.List(); }

    // Adds the thing to the scene list and makes its device objects.
    template <class T>
    T* Add(T* thing) {
        List().AddThing(thing);
        thing->InitDeviceObjects();
        return thing;
    }

    // A solid A8R8G8B8 DDS file of the size; answers its path.
    std::string Sprite(const std::string& name, uint32_t width, uint32_t height, uint32_t argb = 0xFFFFFFFFu) {
        return dir.Write(name, SolidDds(width, height, argb));
    }

    // A script file written from UTF-8 source; answers its path.
    std::string Script(const std::string& name, const std::string& utf8) {
        return dir.Write(name, datakit::Utf8ToScriptText(utf8));
    }

    // An item entity whose script has empty "ONCREATE" and "MAIN" and the
    // functions given.
    CEntItem* ScriptedEntity(const std::string& functions) {
        auto* entity = new CEntItem();
        List().AddThing(entity);
        entity->LoadScript(Script("ent.c", "void ONCREATE()\n{\nreturn;\n}\nvoid MAIN()\n{\nreturn;\n}\n" + functions).c_str());
        return entity;
    }

    // Sends a ray pick with the pointer at (x, y) to every thing, as the
    // mouse pointer's click does.
    void ClickAt(float x, float y) {
        float point[2] = {x, y};
        const D3DXVECTOR3 start(0, 0, 0), end(0, 0, 0), direction(0, 0, 0);
        RayPickQuery query = PickQuery(start, end, direction, nullptr);
        query.callerData = point;
        ThingMessage message;
        message.number = kMsgRayPick;
        List().BroadcastMessage(message, &query, kThingTypeAll);
    }

    // How many things of the type the scene list holds.
    int CountOf(int type) {
        int count = 0;
        List().ResetIterator();
        for (CThing* t = List().GetNext(); t != nullptr; t = List().GetNext()) count += t->GetType() == type;
        return count;
    }

    // The key goes down for a tick and up for the next.
    void PressKey(int code) {
        keys->Press(code);
        Tick();
        keys->Release(code);
        Tick();
    }

    // A script whose "MAIN" waits as long as a player-waiting function and,
    // each time it is resumed, logs "resumed <count>" and waits again;
    // answers its index, already waiting.
    int WaitingScript() {
        const int index = scripts.NewScript();
        const std::string text = datakit::Utf8ToScriptText(
            "void MAIN()\n{\nint n;\nloop:\nWait(200000000);\nn += 1;\nLogMsg(\"resumed $n$\");\ngoto loop;\n}\n");
        scripts.LoadScriptFromMemory("script\\waiting.c", text.data(), text.size(), index);
        scripts.RunFunction(index, "MAIN");
        return index;
    }

    // One logic tick: input, think pass, resort.
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            input.Update();
            List().ThinkAll();
            List().Resort();
        }
    }
    // Advances the clock, one tick a 10 ms.
    void Run(int ms) {
        for (int t = 0; t < ms; t += 10) {
            clock.AdvanceMs(10);
            Tick();
        }
    }

    LogCapture log;
    EngineScope engine;
    platform::ManualClock clock;
    platform::ScopedClockOverride clockOverride;
    RecordingDevice* device = new RecordingDevice();
    CManager* manager = new CManager();
    CScriptEngine scripts;
    std::shared_ptr<FakeInputState> keys = std::make_shared<FakeInputState>();
    CInput input;
    CThingFont* fonts = nullptr;
    TempFolder dir;
    std::vector<std::string> sounds;  // every file the interface asked to play

private:
    static void OnSound(void* context, const char* file) { static_cast<InterfaceScope*>(context)->sounds.push_back(file); }
};
