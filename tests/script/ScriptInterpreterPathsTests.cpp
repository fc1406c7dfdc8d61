// The interpreter's shortcuts (typed ops, constants held in the ops, an if
// that takes its goto, reused call blocks) against its plain form (generic
// value operations, a new call block for every call): a table of programs
// run both ways must leave the same variables and log the same lines, also
// when the op budget stops them at any op.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Log.h"
#include "core/Random.h"
#include "platform/Clock.h"
#include "script/ScriptBuiltins.h"
#include "tests/script/ScriptHarness.h"

namespace {

// A native that logs the whole call block it is given (every slot's type and
// value words, and the caller), then scribbles over slots it does not own.
void ProbeFn(CScriptPassVars* b) {
    std::string seen = "probe caller " + std::to_string(b->caller);
    for (int i = 0; i < 10; ++i) {
        const CScriptVarBase& s = b->slots[i];
        seen += " [" + std::to_string(s.GetType()) + " " + std::to_string(s.GetInt()) + " " +
                std::to_string(s.GetSecond()) + " " + std::to_string(s.GetTextLength()) + "]";
    }
    LogMessage("%s", seen.c_str());
    b->slots[0].SetIntValue(77);
    b->slots[6].SetText(u"left over", 9);
    b->slots[7].SetVector(1, 2, 3);
    b->Result().SetIntValue(b->slots[1].GetInt() + 1);
}

struct Outcome {
    std::vector<std::string> vars;  // "NAME=value" of the script, then of script 0
    std::vector<std::string> log;
};

void AddVars(ScriptHarness& h, int script, const char* prefix, Outcome& out) {
    CScript* s = h.engine.PeekScript(script);
    for (int i = 0; s && i < s->GetVarCount(); ++i)
        out.vars.push_back(std::string(prefix) + s->GetVar(i)->GetName() + "=" + h.Var(script, s->GetVar(i)->GetName()));
}

// Loads the text, runs MAIN and then ends its waits for a few rounds.
Outcome RunProgram(const std::string& text, bool plain, long long budget) {
    platform::ManualClock clock;
    platform::ScopedClockOverride clockOverride(clock);
    ScriptHarness h;
    h.engine.SetPlainInterpreter(plain);
    if (budget > 0) h.engine.SetOpBudget(budget);
    h.engine.GetGlobalScript()->AddFunction("Probe", ProbeFn, MakeScriptSignature(VAR_INT, VAR_INT, VAR_INT, VAR_WCHAR));
    h.engine.GetGlobalScript()->AddVar("g_total", VAR_INT);
    h.engine.GetGlobalScript()->AddVar("g_scale", VAR_FLOAT);
    SeedRandomWith(7);
    const int s = h.Load(text);
    h.engine.RunFunction(s, "MAIN");
    for (int round = 0; round < 3; ++round) {
        clock.AdvanceMs(1000);
        if (CScript* script = h.engine.PeekScript(s)) script->PollWait();
    }
    Outcome out;
    AddVars(h, s, "", out);
    AddVars(h, 0, "global ", out);
    out.log = h.log.Texts();
    return out;
}

std::string Main(const std::string& body) { return "void MAIN()\n{\n" + body + "\n}\n"; }

const std::vector<std::string>& Programs() {
    static const std::vector<std::string> table = {
        // int arithmetic: variables and constants, wrapping, division edge cases
        Main("int a = 7;\nint b = -3;\nint z;\nint m = -2147483647;\na += b;\na *= 5;\na -= 100;\na /= b;\n"
             "b *= b;\nb /= z;\nb /= 0;\nm -= 1;\nm /= -1;\nm *= 3;\nz = a;\nz += z;\nz /= 4;"),
        // float arithmetic and the mixed forms that leave the shortcuts
        Main("float f = 1.5;\nfloat g;\nint i = 4;\nf *= 3.0;\nf /= 0.5;\ng = f;\ng -= 0.25;\ng /= 0.0;\n"
             "f += i;\ni += 2.7;\ni *= f;\ni /= 0.5;\nf = i;\nf /= 3;"),
        // comparisons of every kind, each counting into r
        Main("int a = 3;\nint b = 5;\nfloat x = 2.5;\nfloat y = 2.5;\nstring s = \"ab\";\nstring t = \"cd\";\n"
             "vector3 v;\nint r;\n"
             "if (a < b)\n{\nr += 1;\n}\nif (a > b)\n{\nr += 2;\n}\nif (a <= 3)\n{\nr += 4;\n}\n"
             "if (a >= 4)\n{\nr += 8;\n}\nif (a == 3)\n{\nr += 16;\n}\nif (a != 3)\n{\nr += 32;\n}\n"
             "if (5 > a)\n{\nr += 64;\n}\nif (x == y)\n{\nr += 128;\n}\nif (x < 3.0)\n{\nr += 256;\n}\n"
             "if (x >= 2.5)\n{\nr += 512;\n}\nif (a > x)\n{\nr += 1024;\n}\nif (x != 2)\n{\nr += 2048;\n}\n"
             "if (s == t)\n{\nr += 4096;\n}\nif (s <= t)\n{\nr += 8192;\n}\nif (v == v)\n{\nr += 16384;\n}\n"
             "if (a == 1.0)\n{\nr += 32768;\n}"),
        // loops whose if takes its goto, nested blocks, a goto into a block, a missing label
        Main("int i;\nint j;\nint k;\nint n;\nouter:\nj = 0;\ninner:\nj += 1;\nk += j;\nif (j < 4)\n{\ngoto inner;\n}\n"
             "i += 1;\nif (i < 3)\n{\nif (i == 1)\n{\nn += 100;\n}\ngoto outer;\n}\nif (n == 0)\n{\nback:\nn += 1;\n}\n"
             "if (n < 103)\n{\ngoto back;\n}\ngoto nowhere;\nn *= 2;"),
        // natives: numbers, vectors, texts, the expansion and its limits
        Main("int r;\nint t;\nfloat f;\nvector3 v;\nfloat x;\nstring s;\nstring u = \"$$\\\\\\n\\\"\";\nint k;\n"
             "loop:\nr = RandomRange(1, 6);\nt += RandomRange(1, 100);\nt -= RandomRange(2, 0);\n"
             "f += FRandomRange(0.5, 1.5);\nk += 1;\nif (k < 5)\n{\ngoto loop;\n}\n"
             "v = MakeVector3(1.0, f, 3.0);\nv += v;\nx = Vector3GetY(v);\nx = Vector3GetX(r);\n"
             "s = StringExpand(\"$r$-$t$ $v$ $x$ $u$ $missing$ $g_total$\");\nLogMsg(s);\nLogMsg(\"$s$|$k$\");\n"
             "k = 0;\ngrow:\ns = StringExpand(\"$s$$s$\");\nk += 1;\nif (k < 9)\n{\ngoto grow;\n}\nLogMsg(s);\n"
             "s = \"$s$\";\ns = StringExpand(s);\nLogError(\"$k$ $r\");\nr = LogMsg(\"x\");\nr += Wait(5);"),
        // call blocks: statements (caller set) and assignments (caller -1), one after another
        Main("int r;\nstring s = \"hi $r$\";\nr = Probe(1, 2, s);\nProbe(r, 3, \"there\");\nr += Probe(4, r, \"\");\n"
             "Probe(5, 6, s);\nr = StringExpand(s);\nProbe(7, 8, \"$s$\");"),
        // script functions: nested calls, a result that is none, return, globals
        "void ADD()\n{\nint total;\ntotal += 1;\ng_total += 2;\ng_scale += 0.5;\nif (total > 2)\n{\nreturn;\n}\n"
        "total += 10;\n}\nvoid TWICE()\n{\nADD();\nADD();\n}\n"
        "void MAIN()\n{\nint i;\nint r;\nloop:\nTWICE();\ni += 1;\nif (g_total < 20)\n{\ngoto loop;\n}\nr = ADD();\n"
        "r += TWICE();\ng_total *= g_total;\nif (g_total >= 400)\n{\nr = 1;\n}\ng_scale /= 2.0;\n}\n",
        // runaway recursion
        "void DEEP()\n{\nint depth;\ndepth += 1;\nDEEP();\n}\nvoid MAIN()\n{\nDEEP();\ndepth *= 2;\n}\n",
        // waits: a wait in a callee resumes its caller; a wait inside an assignment does not wait
        "void SUB()\n{\nint steps;\nsteps += 1;\nWait(100);\nsteps += 10;\n}\n"
        "void MAIN()\n{\nint w;\nSUB();\nsteps += 100;\nw = Wait(5);\nSUB();\nsteps *= 2;\n}\n",
    };
    return table;
}

void ExpectSame(const std::string& program, long long budget) {
    const Outcome plain = RunProgram(program, true, budget);
    const Outcome fast = RunProgram(program, false, budget);
    EXPECT_EQ(fast.vars, plain.vars) << "budget " << budget << "\n" << program;
    EXPECT_EQ(fast.log, plain.log) << "budget " << budget << "\n" << program;
}

TEST(ScriptInterpreterPaths, ShortcutsGiveTheResultsAndLogsOfThePlainInterpreter) {
    for (const std::string& program : Programs()) ExpectSame(program, 0);
}

TEST(ScriptInterpreterPaths, TheBudgetStopsBothAtTheSameOp) {
    for (const std::string& program : Programs())
        for (long long budget = 1; budget <= 70; ++budget) ExpectSame(program, budget);
}

TEST(ScriptInterpreterPaths, ANativeSeesANewCallBlockEveryTime) {
    // The probe scribbles over its block; the next call through the same
    // reused block must still find only its own arguments.
    const Outcome fast = RunProgram(Programs()[5], false, 0);
    int probes = 0;
    for (const std::string& line : fast.log) {
        if (line.rfind("probe caller", 0) != 0) continue;
        ++probes;
        EXPECT_EQ(line.find("[6 "), std::string::npos) << line;
        EXPECT_EQ(line.find(" 77 "), std::string::npos) << line;
        EXPECT_NE(line.find("[0 0 0 0] [0 0 0 0] [0 0 0 0] [0 0 0 0] [0 0 0 0] [0 0 0 0] [0 0 0 0]"),
                  std::string::npos)
            << line;
    }
    EXPECT_EQ(probes, 5);
}

}  // namespace
