// Runs five programs in the engine's script language and the same five in
// Lua 5.4 with the same natives, and prints for each the best time of N
// alternating runs of either side and the ratio (engine / Lua; the target is
// at or below 0.7). SCRIPT_BENCH_RUNS sets N (default 15), SCRIPT_BENCH_ONLY
// picks programs by a part of their name. Google Benchmark then times loading
// and compiling one script file for 1 and for 500 instances.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "core/Random.h"
#include "platform/DebugOutput.h"
#include "script/CScript.h"
#include "script/CScriptEngine.h"

namespace {

// Compares pairs of equivalent programs, one for CScriptEngine and one for Lua, and then
// benchmarks script loading. PrintRatios() walks the table and hands each pair to TimePair(),
// which alternates the two sides and keeps the best time BestSeconds() returns for either. The
// script text passes through Utf16() before the engine loads it, while Lua takes its chunk as it
// stands. LoadInstances runs afterwards under Google Benchmark with a script that is compiled but
// not run.
struct Program {
    const char* name;
    const char* script;  // MAIN and the functions above it
    const char* lua;     // a chunk
};

// Both versions of a program must do the same steps, or the ratio means nothing. In B1 the
// division, multiplication and subtraction leave acc modulo 997, so it stays below 997 and cannot
// overflow; Lua needs // there to divide as integers. B2 repeats the steps with floats, where
// nothing is cut off. B4 builds 200 strings of 500 appends, 1000 characters each.
const Program kPrograms[] = {
    {"B1 int arithmetic loop",
     "void MAIN()\n{\nint i;\nint acc;\nint t;\nloop:\nacc += i;\nacc *= 3;\nt = acc;\nt /= 997;\nt *= 997;\n"
     "acc -= t;\ni += 1;\nif (i < 1000000)\n{\ngoto loop;\n}\nresult = acc;\n}\n",
     "local i, acc, t = 0, 0, 0\n::loop::\nacc = acc + i\nacc = acc * 3\nt = acc\nt = t // 997\nt = t * 997\n"
     "acc = acc - t\ni = i + 1\nif i < 1000000 then goto loop end\nresult = acc\n"},
    {"B2 float arithmetic loop",
     "void MAIN()\n{\nfloat i;\nfloat acc;\nfloat t;\nloop:\nacc += i;\nacc *= 3.0;\nt = acc;\nt /= 997.0;\n"
     "t *= 997.0;\nacc -= t;\ni += 1.0;\nif (i < 1000000.0)\n{\ngoto loop;\n}\n}\n",
     "local i, acc, t = 0.0, 0.0, 0.0\n::loop::\nacc = acc + i\nacc = acc * 3.0\nt = acc\nt = t / 997.0\n"
     "t = t * 997.0\nacc = acc - t\ni = i + 1.0\nif i < 1000000.0 then goto loop end\n"},
    {"B3 native calls",
     "void MAIN()\n{\nint i;\nint total;\nloop:\ntotal += RandomRange(1, 6);\ni += 1;\nif (i < 1000000)\n{\n"
     "goto loop;\n}\n}\n",
     "local i, total = 0, 0\n::loop::\ntotal = total + RandomRange(1, 6)\ni = i + 1\n"
     "if i < 1000000 then goto loop end\n"},
    {"B4 string building",
     "void MAIN()\n{\nint r;\nint k;\nstring s;\nouter:\ns = \"\";\nk = 0;\ninner:\ns = StringExpand(\"$s$ab\");\n"
     "k += 1;\nif (k < 500)\n{\ngoto inner;\n}\nr += 1;\nif (r < 200)\n{\ngoto outer;\n}\n}\n",
     "local r, k, s = 0, 0, ''\n::outer::\ns = ''\nk = 0\n::inner::\ns = s .. 'ab'\nk = k + 1\n"
     "if k < 500 then goto inner end\nr = r + 1\nif r < 200 then goto outer end\n"},
    {"B5 script function calls",
     "void ADD()\n{\nint total;\ntotal += 1;\n}\nvoid MAIN()\n{\nint i;\nloop:\nADD();\ni += 1;\n"
     "if (i < 1000000)\n{\ngoto loop;\n}\n}\n",
     "local total = 0\nlocal function ADD() total = total + 1 end\nlocal i = 0\n::loop::\nADD()\ni = i + 1\n"
     "if i < 1000000 then goto loop end\n"},
};

// Encodes as little endian UTF-16 with a byte order mark and CR LF line ends: "a\n" becomes FF FE
// 61 00 0D 00 0A 00. Each char is simply followed by a zero byte, so the input has to be ASCII.
// The explicit lengths are needed because the pieces can contain zero bytes.
std::string Utf16(const std::string& text) {
    std::string out("\xFF\xFE", 2);
    for (char c : text) {
        if (c == '\n') {
            out += std::string("\r\0", 2);
        }
        out += c;
        out += '\0';
    }
    return out;
}

// Drops debug messages, so that writing them does not count in the times.
void Quiet(void*, const char*) {}

int LuaRandomRange(lua_State* L) {
    int a = int(luaL_checkinteger(L, 1));
    int b = int(luaL_checkinteger(L, 2));
    // An upper bound of 0 yields 0 without drawing a number. The 1 returned below tells Lua how
    // many results lie on the stack.
    lua_pushinteger(L, b == 0 ? 0 : RandomIntRange(a, b));
    return 1;
}

// Keeps the fastest run, because interruptions can only add time. With repeats at 0 nothing runs
// and 1e30 comes back.
template <typename F>
double BestSeconds(F&& run, int repeats = 5) {
    double best = 1e30;
    for (int r = 0; r < repeats; ++r) {
        auto start = std::chrono::steady_clock::now();
        run();
        std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
        best = std::min(best, d.count());
    }
    return best;
}

constexpr double kTargetRatio = 0.7;

int RunCount() {
    const char* runs = std::getenv("SCRIPT_BENCH_RUNS");
    // atoi() turns text that is not a number into 0, and the next line raises anything below 1 to
    // 1, so at least one run is made and the times are real.
    const int n = runs ? std::atoi(runs) : 15;
    return n < 1 ? 1 : n;
}

// Best of several alternating runs of both, so that a busy machine hurts both
// sides alike.
void TimePair(const Program& p, int runs, double& engineSeconds, double& luaSeconds) {
    CScriptEngine engine;
    // B1 stores into result, which has to exist as a global before its script is compiled.
    engine.GetGlobalScript()->AddVar("result", VAR_INT);
    std::string bytes = Utf16(p.script);
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_register(L, "RandomRange", LuaRandomRange);
    // Larger than any real time, so the first run always replaces it.
    engineSeconds = luaSeconds = 1e30;
    for (int r = 0; r < runs; ++r) {
        engineSeconds = std::min(engineSeconds, BestSeconds(
                                                    [&] {
                                                        // A new script for each run, so the time covers
                                                        // compiling, running and deleting. The Lua side
                                                        // compiles its chunk anew each time as well, which
                                                        // keeps the two comparable.
                                                        int s = engine.NewScript();
                                                        engine.LoadScriptFromMemory("bench.c", bytes.data(),
                                                                                    bytes.size(), s);
                                                        engine.RunFunction(s, "MAIN");
                                                        engine.DeleteScript(s);
                                                    },
                                                    1));
        luaSeconds = std::min(luaSeconds, BestSeconds(
                                              [&] {
                                                  if (luaL_dostring(L, p.lua) != LUA_OK) {
                                                      std::fprintf(stderr, "lua: %s\n", lua_tostring(L, -1));
                                                      // A failed chunk leaves its message on the stack;
                                                      // without the pop the stack would grow with each
                                                      // run.
                                                      lua_pop(L, 1);
                                                  }
                                              },
                                              1));
    }
    lua_close(L);
}

void PrintRatios() {
    const char* only = std::getenv("SCRIPT_BENCH_ONLY");
    const int runs = RunCount();
    std::printf("%-28s %12s %12s %8s  (best of %d runs each; target: ratio <= %.1f)\n", "program", "engine ms",
                "lua 5.4 ms", "ratio", runs, kTargetRatio);
    for (const Program& p : kPrograms) {
        // The match is case sensitive and can hit any part of the name: "B4" or "string" both pick
        // the string program.
        if (only && !std::strstr(p.name, only)) continue;
        double e = 0, l = 0;
        TimePair(p, runs, e, l);
        // Seconds are printed as milliseconds. An engine time of 30 ms against 50 ms for Lua gives
        // 0.60 and "ok"; 40 ms gives 0.80 and "ABOVE TARGET".
        std::printf("%-28s %12.2f %12.2f %8.2f %s\n", p.name, e * 1000, l * 1000, e / l,
                    e <= kTargetRatio * l ? "ok" : "ABOVE TARGET");
    }
    // Gets the table out before Google Benchmark starts writing its own output.
    std::fflush(stdout);
}

// Loading and compiling one file for a number of instances.
const std::string& EntityScript() {
    static const std::string bytes = [] {
        std::string text = "void ONCREATE()\n{\nint hits;\nfloat speed = 2.5;\nstring name = \"guard\";\n}\n"
                           "void MAIN()\n{\nvector3 pos;\nloop:\npos = MakeVector3(1.0, 2.0, 3.0);\nWait(100);\n";
        // Repeats one small block 40 times inside the body of MAIN to give the compiler more to
        // do. The closing goto and brace must come after the loop.
        for (int i = 0; i < 40; ++i) text += "hits += 1;\nif (hits > 10)\n{\nhits = 0;\n}\n";
        text += "goto loop;\n}\n";
        return Utf16(text);
    }();
    return bytes;
}

void LoadInstances(benchmark::State& state) {
    const int count = int(state.range(0));
    for (auto _ : state) {
        // A new engine for each iteration, so nothing compiled earlier is left over. Its
        // destruction is timed too.
        CScriptEngine engine;
        for (int i = 0; i < count; ++i) {
            int s = engine.NewScript();
            // All instances load under the same file name with the same bytes, so comparing 1 with
            // 500 shows what an additional instance of a known file costs.
            engine.LoadScriptFromMemory("script\\guard.c", EntityScript().data(), EntityScript().size(), s);
        }
        benchmark::DoNotOptimize(engine.GetScriptCount());
    }
}
BENCHMARK(LoadInstances)->Arg(1)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The sink and the seed come first because PrintRatios() already runs scripts; the fixed seed
    // makes the random numbers repeat from one start of the program to the next.
    SetDebugOutputSink(Quiet, nullptr);
    SeedRandomWith(1);
    // Runs before Initialize() has read the command line, so benchmark flags such as a filter do
    // not affect the table. Only the two environment variables do.
    PrintRatios();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
