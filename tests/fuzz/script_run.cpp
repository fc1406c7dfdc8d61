// Fuzz target: compiles arbitrary bytes as a UTF-16 script and runs its MAIN
// and ONCREATE with a bounded number of steps, then ends its waits.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "script/CScript.h"
#include "script/CScriptEngine.h"

namespace {

void Quiet(void*, const char*) {}

// A time source that only moves when told to, so waits end by the fuzzer.
platform::ManualClock& Clock() {
    static platform::ManualClock clock;
    return clock;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool setUp = [] {
        SetDebugOutputSink(Quiet, nullptr);
        platform::SetClockForTesting(&Clock());
        return true;
    }();
    (void)setUp;
    std::string bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(data), size);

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
        Clock().AdvanceMs(1000);
        if (CScript* s = engine.PeekScript(index)) s->PollWait();
        if (CScript* s = engine.PeekScript(twin)) s->Resume();
    }
    engine.DeleteScript(twin);
    return 0;
}
