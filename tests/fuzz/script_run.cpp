// Fuzz target: compiles arbitrary bytes as a UTF-16 script and runs its MAIN
// and ONCREATE with a bounded number of steps, then ends its waits.
#include <cstddef>
#include <cstdint>
#include <string>

#include "script/CScript.h"
#include "script/CScriptEngine.h"
#include "tests/fuzz/ScriptFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::ManualClock& clock = fuzz::ManualScriptClock();
    const std::string bytes = fuzz::Utf16ScriptBytes(data, size);

    CScriptEngine engine;
    engine.SetStepLimit(5000);
    int index = engine.NewScript();
    if (engine.LoadScriptFromMemory("script\\fuzz.c", bytes.data(), bytes.size(), index) < 0) return 0;
    // A second script of the same text shares its compiled code.
    int twin = engine.NewScript();
    engine.LoadScriptFromMemory("script\\fuzz.c", bytes.data(), bytes.size(), twin);
    engine.RunFunction(index, "MAIN");
    engine.RunFunction(twin, "ONCREATE");
    for (int round = 0; round < 4 && !engine.StepsExhausted(); ++round) {
        clock.AdvanceMs(1000);
        if (CScript* s = engine.PeekScript(index)) s->PollWait();
        if (CScript* s = engine.PeekScript(twin)) s->Resume();
    }
    engine.DeleteScript(twin);
    return 0;
}
