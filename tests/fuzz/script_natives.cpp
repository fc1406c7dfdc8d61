// Fuzz target: arbitrary bytes compiled as a UTF-16 script that can call the
// engine's script functions, over a scene list holding an item entity, a
// camera and a named plain thing; runs MAIN and ONCREATE with a bounded
// number of steps, lets the list think, then deletes everything.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "script/CScript.h"
#include "script/CScriptEngine.h"
#include "scriptlib/EngineScriptFunctions.h"
#include "world/CCamera.h"
#include "world/CEntItem.h"
#include "tests/fuzz/ScriptFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::ManualClock& clock = fuzz::ManualScriptClock();
    const std::string bytes = fuzz::Utf16ScriptBytes(data, size);

    const EngineGlobals saved = g_engine;
    {
        CThingList list;
        g_engine.thingList = &list;
        CScriptEngine engine;
        g_engine.scriptEngine = &engine;
        engine.SetStepLimit(5000);
        AddEngineScriptFunctions();
        list.AddThing(new CEntItem());
        auto* camera = new CCamera();
        list.AddThing(camera);
        g_engine.camera = camera;
        auto* plain = new CThing();
        plain->SetName("Plain");
        list.AddThing(plain);
        const int index = engine.NewScript();
        if (engine.LoadScriptFromMemory("script\\fuzz.c", bytes.data(), bytes.size(), index) >= 0) {
            engine.RunFunction(index, "MAIN");
            engine.RunFunction(index, "ONCREATE");
            for (int round = 0; round < 3 && !engine.StepsExhausted(); ++round) {
                clock.AdvanceMs(1000);
                list.ThinkAll();
                if (CScript* s = engine.PeekScript(index)) s->PollWait();
            }
        }
        list.DeleteAll();
        g_engine.camera = nullptr;
    }
    g_engine = saved;
    return 0;
}
