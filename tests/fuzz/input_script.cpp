// Fuzzes the input script's parser: any text parses or is refused with a
// line number, and what parses is in tick order with keys and buttons in
// range.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/ScriptedInput.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<InputScriptEvent> events;
    std::string error;
    if (!ParseInputScript(text, &events, &error)) {
        if (!events.empty() || error.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    for (size_t i = 0; i < events.size(); ++i) {
        const InputScriptEvent& e = events[i];
        if (i > 0 && events[i - 1].tick > e.tick) std::abort();
        if (e.kind == InputScriptEvent::kKey && (e.code < 1 || e.code > 255)) std::abort();
        if (e.kind == InputScriptEvent::kButton && (e.code < 0 || e.code > 2)) std::abort();
    }
    return 0;
}
