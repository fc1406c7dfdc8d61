// Fuzz target: the interpreter's shortcuts against its plain form. The first
// two bytes choose an op budget; the rest is compiled as a UTF-16 script whose
// MAIN runs (its waits ended for a few rounds) once with the plain interpreter
// and once with the fast one. Both runs must leave every variable of the
// script and of script 0 with the same name, type and exact bits, and log the
// same lines; any difference aborts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/Random.h"
#include "platform/Clock.h"
#include "script/CScript.h"
#include "script/CScriptEngine.h"
#include "tests/fuzz/ScriptFuzzSupport.h"

namespace {

constexpr int64_t kMaxBudget = 6000;

struct Outcome {
    std::string vars;  // per variable: name, type, value words, text, vector
    std::vector<std::string> log;
};

template <class T>
void AppendBits(std::string& out, const T& value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof bytes);
}

void AppendVar(std::string& out, const CScriptVar& var) {
    out += var.GetName();
    out += '=';
    AppendBits(out, int32_t(var.GetType()));
    // The value word as stored: GetInt converts only a float, GetFloat only an int.
    if (var.GetType() == VAR_INT)
        AppendBits(out, var.GetInt());
    else
        AppendBits(out, var.GetFloat());
    AppendBits(out, var.GetSecond());
    if (const char16_t* text = var.GetText())
        out.append(reinterpret_cast<const char*>(text), var.GetTextLength() * sizeof(char16_t));
    if (const float* v = var.GetVector()) out.append(reinterpret_cast<const char*>(v), 3 * sizeof(float));
    out += ';';
}

void AppendVars(std::string& out, const CScript* script) {
    out += script ? "script{" : "none{";
    for (int i = 0; script && i < script->GetVarCount(); ++i) AppendVar(out, *script->GetVar(i));
    out += '}';
}

// The text of a finished log line: after the stamp's second colon (the stamp
// holds the wall-clock time, which may move between the two runs).
void OnLogLine(void* context, LogChannel channel, const char* line) {
    std::string text(line);
    size_t colon = text.find(':');
    if (colon != std::string::npos) colon = text.find(':', colon + 1);
    if (colon != std::string::npos) text.erase(0, colon + 1);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    text.insert(0, channel == LogChannel::Error ? "E " : "M ");
    static_cast<std::vector<std::string>*>(context)->push_back(std::move(text));
}

Outcome Run(const std::string& bytes, int64_t budget, bool plain) {
    Outcome out;
    platform::ManualClock clock;
    platform::ScopedClockOverride clockOverride(clock);
    SeedRandomWith(12345);
    SetLogObserver(OnLogLine, &out.log);
    {
        CScriptEngine engine;
        engine.SetPlainInterpreter(plain);
        engine.SetOpBudget(budget);
        const int index = engine.NewScript();
        if (engine.LoadScriptFromMemory("script\\fuzz.c", bytes.data(), bytes.size(), index) >= 0) {
            engine.RunFunction(index, "MAIN");
            for (int round = 0; round < 4; ++round) {
                clock.AdvanceMs(1000);
                if (CScript* s = engine.PeekScript(index)) s->PollWait();
            }
        }
        AppendVars(out.vars, engine.PeekScript(index));
        AppendVars(out.vars, engine.PeekScript(0));
    }
    SetLogObserver(nullptr, nullptr);
    return out;
}

void Report(const Outcome& plain, const Outcome& fast, int64_t budget) {
    std::fprintf(stderr, "plain and fast interpreter differ (budget %lld): %s\n", static_cast<long long>(budget),
                 plain.vars != fast.vars ? "variables" : "log lines");
    for (const std::string& line : plain.log) std::fprintf(stderr, "plain: %s\n", line.c_str());
    for (const std::string& line : fast.log) std::fprintf(stderr, "fast:  %s\n", line.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int64_t budget = 1 + (data[0] | (data[1] << 8)) % kMaxBudget;
    const std::string bytes = fuzz::Utf16ScriptBytes(data + 2, size - 2);
    const Outcome plain = Run(bytes, budget, true);
    const Outcome fast = Run(bytes, budget, false);
    if (plain.vars != fast.vars || plain.log != fast.log) {
        Report(plain, fast, budget);
        std::abort();
    }
    return 0;
}
