// Waits, resumption and the return-to chain, driven by a manual clock, and
// natives that hold, delete or re-run their calling script.
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "script/ScriptBuiltins.h"
#include "tests/script/ScriptHarness.h"

namespace {

// Drives suspended scripts by hand: a test loads a script, runs a function, moves the manual
// clock, and polls or resumes. A wait ends at a poll once its time is up; the suspended function
// then runs its rest, followed by the rest of the functions that called it. The natives below are
// registered in the global script so that test scripts can call them. The held caller starts at -2
// to differ from both a script index and -1, which means no caller.
int g_heldCaller = -2;
int g_holdCalls = 0;

// A native that waits for "the player": keeps the caller index.
void HoldFn(CScriptPassVars* b) {
    g_heldCaller = b->caller;
    ++g_holdCalls;
    // The VAR_WAIT result is what suspends the caller. Its time is far beyond what the tests
    // advance, so Resume has to end it.
    b->Result().Set(VAR_WAIT, 200000000, 0, nullptr);
}

void DeleteCallerFn(CScriptPassVars* b) {
    if (CScriptEngine* e = CScriptEngine::Instance()) e->DeleteScript(b->caller);
}

void RunSelfMainFn(CScriptPassVars* b) {
    if (CScriptEngine* e = CScriptEngine::Instance()) e->RunFunction(b->slots[0].GetInt(), "MAIN");
}

class ScriptWaits : public ::testing::Test {
protected:
    ScriptWaits() : clockOverride(clock) {
        CScript* g = h.engine.GetGlobalScript();
        g->AddFunction("Hold", HoldFn, MakeScriptSignature(VAR_WAIT));
        g->AddFunction("DeleteCaller", DeleteCallerFn, MakeScriptSignature(VAR_NONE));
        g->AddFunction("RunMainOf", RunSelfMainFn, MakeScriptSignature(VAR_NONE, VAR_INT));
        g_heldCaller = -2;
        g_holdCalls = 0;
    }
    CScript* S(int i) { return h.engine.PeekScript(i); }

    // Members are built in this order: the override needs the clock, and the harness must start
    // with the override in force.
    platform::ManualClock clock;
    platform::ScopedClockOverride clockOverride;
    ScriptHarness h;
};

// STEP shows the order: 1 before the wait, then 1 * 10 + 5 = 15. MAIN's rest running first would
// give (1 + 5) * 10 = 60. Variables belong to the script, so MAIN can use the step that SUB
// declares.
TEST_F(ScriptWaits, WaitInSubResumesSubThenMain) {
    int s = h.Load(
        "void SUB()\n{\nint step;\nstep += 1;\nWait(100);\nstep *= 10;\n}\n"
        "void MAIN()\n{\nSUB();\nstep += 5;\n}\n");
    h.engine.RunFunction(s, "MAIN");
    EXPECT_EQ(h.Var(s, "STEP"), "1");
    EXPECT_TRUE(S(s)->IsWaiting());
    clock.AdvanceMs(99);
    EXPECT_TRUE(S(s)->PollWait());
    EXPECT_EQ(h.Var(s, "STEP"), "1");
    clock.AdvanceMs(1);
    // True means a wait was pending when polled, even if this poll ended it.
    EXPECT_TRUE(S(s)->PollWait());
    EXPECT_EQ(h.Var(s, "STEP"), "15");  // SUB's rest, then MAIN's rest
    EXPECT_FALSE(S(s)->IsWaiting());
    EXPECT_FALSE(S(s)->PollWait());
}

// The rests run from the inside out: C gives 1, B 1 * 10 = 10, MAIN 10 + 3 = 13, and 26 after its
// own wait.
TEST_F(ScriptWaits, ChainOfThreeLevels) {
    int s = h.Load(
        "void C()\n{\nint t;\nWait(10);\nt += 1;\n}\n"
        "void B()\n{\nC();\nt *= 10;\n}\n"
        "void MAIN()\n{\nB();\nt += 3;\nWait(10);\nt *= 2;\n}\n");
    h.engine.RunFunction(s, "MAIN");
    clock.AdvanceMs(10);
    S(s)->PollWait();
    EXPECT_EQ(h.Var(s, "T"), "13");
    EXPECT_TRUE(S(s)->IsWaiting());  // MAIN's own wait
    clock.AdvanceMs(10);
    S(s)->PollWait();
    EXPECT_EQ(h.Var(s, "T"), "26");
}

// Hold runs once at the start and once more after each of the two resumes, which makes three
// calls.
TEST_F(ScriptWaits, ResumeEndsAHoldAtOnceAndKeepsCallerIndex) {
    int s = h.Load("void MAIN()\n{\nint n;\nloop:\nHold();\nn += 1;\ngoto loop;\n}\n");
    h.engine.RunFunction(s, "MAIN");
    EXPECT_EQ(g_heldCaller, s);
    EXPECT_TRUE(S(s)->PollWait());  // far from over
    EXPECT_EQ(h.Var(s, "N"), "0");
    EXPECT_TRUE(S(s)->Resume());
    EXPECT_EQ(h.Var(s, "N"), "1");
    EXPECT_TRUE(S(s)->Resume());
    EXPECT_EQ(h.Var(s, "N"), "2");
    EXPECT_EQ(g_holdCalls, 3);
}

TEST_F(ScriptWaits, ResumeOnAScriptNotWaitingDoesNothing) {
    int s = h.Load("void MAIN()\n{\nint n;\nn += 1;\n}\n");
    h.engine.RunFunction(s, "MAIN");
    EXPECT_FALSE(S(s)->Resume());
    EXPECT_EQ(h.Var(s, "N"), "1");
}

TEST_F(ScriptWaits, HoldInsideAnAssignmentGetsNoCaller) {
    int s = h.Load("void MAIN()\n{\nint n;\nn = Hold();\nn = 7;\n}\n");
    h.engine.RunFunction(s, "MAIN");
    EXPECT_EQ(g_heldCaller, -1);
    EXPECT_EQ(h.Var(s, "N"), "7");
    EXPECT_FALSE(S(s)->IsWaiting());
    EXPECT_TRUE(h.log.HasError("Don't know how to SET int to a wait."));
}

// A call inside an assignment doesn't suspend MAIN, so its += 1 runs at once. SUB's wait still
// stands and later adds 100. Running MAIN's rest again would give 102.
TEST_F(ScriptWaits, SameScriptCalleeWaitingInsideAnAssignment) {
    int s = h.Load(
        "void SUB()\n{\nint t;\nWait(10);\nt += 100;\n}\n"
        "void MAIN()\n{\nint r;\nr = SUB();\nt += 1;\n}\n");
    h.engine.RunFunction(s, "MAIN");
    EXPECT_EQ(h.Var(s, "T"), "1");  // MAIN went on at once
    clock.AdvanceMs(10);
    S(s)->PollWait();
    EXPECT_EQ(h.Var(s, "T"), "101");
}

TEST_F(ScriptWaits, ReturnToIsClearedWhenTheCalleeDidNotSuspend) {
    // MAIN calls SUB (no wait); later the engine runs SUB by name, and it
    // waits. Its end must not replay MAIN's old tail.
    int s = h.Load(
        "void SUB()\n{\nint n;\nint tail;\nif (n == 1)\n{\nWait(5);\n}\n}\n"
        "void MAIN()\n{\nSUB();\ntail += 1;\n}\n"
        "void ONKICK()\n{\nn = 1;\n}\n");
    h.engine.RunFunction(s, "MAIN");
    EXPECT_EQ(h.Var(s, "TAIL"), "1");
    // Sets n to 1, so the next SUB takes the branch with the wait. A leftover return to MAIN would
    // then raise TAIL to 2.
    h.engine.RunFunction(s, "ONKICK");
    h.engine.RunFunction(s, "SUB");
    EXPECT_TRUE(S(s)->IsWaiting());
    clock.AdvanceMs(5);
    S(s)->PollWait();
    EXPECT_EQ(h.Var(s, "TAIL"), "1");
}

TEST_F(ScriptWaits, SkipStateBelongsToOneRun) {
    // MAIN waits inside a true if block; meanwhile ONOTHER runs MAIN again and
    // takes the false branch. The first run's continuation still runs.
    int s = h.Load(
        "void MAIN()\n{\nint flag;\nint done;\nif (flag == 0)\n{\nflag = 1;\nWait(10);\ndone += 1;\n}\n}\n");
    h.engine.RunFunction(s, "MAIN");
    h.engine.RunFunction(s, "MAIN");  // flag is 1: its block is passed over
    clock.AdvanceMs(10);
    S(s)->PollWait();
    // Had the second run's skipping carried over, the resumed rest would pass over done += 1 and
    // leave 0.
    EXPECT_EQ(h.Var(s, "DONE"), "1");
}

// Even a wait of 0 suspends; the poll ends it without the clock moving.
TEST_F(ScriptWaits, ZeroWaitEndsAtTheNextPoll) {
    int t = h.Load("void MAIN()\n{\nint a;\nWait(0);\na = 1;\n}\n");
    h.engine.RunFunction(t, "MAIN");
    EXPECT_EQ(h.Var(t, "A"), "0");
    EXPECT_TRUE(S(t)->PollWait());
    EXPECT_EQ(h.Var(t, "A"), "1");
}

// A script holds one wait at a time, so MAIN's rest is dropped and A never becomes 1.
TEST_F(ScriptWaits, SecondWaitReplacesTheFirst) {
    int s = h.Load("void MAIN()\n{\nint a;\nWait(1000);\na = 1;\n}\nvoid OTHER()\n{\nWait(10);\na = 2;\n}\n");
    h.engine.RunFunction(s, "MAIN");
    h.engine.RunFunction(s, "OTHER");
    clock.AdvanceMs(10);
    S(s)->PollWait();
    EXPECT_EQ(h.Var(s, "A"), "2");
    EXPECT_FALSE(S(s)->IsWaiting());
}

TEST_F(ScriptWaits, ScriptDeletingItselfStopsSafely) {
    int s = h.Load("void MAIN()\n{\nint a;\nDeleteCaller();\na = 1;\nWait(5);\n}\n");
    // Taken before the run, since the script is gone afterwards. Its remaining lines must not run
    // on the deleted object.
    uint32_t serial = h.engine.GetScriptSerial(s);
    EXPECT_TRUE(h.engine.RunFunction(s, "MAIN"));
    EXPECT_EQ(h.engine.PeekScript(s), nullptr);
    EXPECT_EQ(h.engine.FindScript(s, serial), nullptr);
}

// Each run of MAIN starts the next one inside itself; 256 runs count up g_depth and the next is
// refused with a single error. The plain int me; keeps its value on every run, otherwise the index
// set from C++ would be lost.
TEST_F(ScriptWaits, DeepRecursionIsCutAt256) {
    int t = h.Load("void MAIN()\n{\nglobal int g_depth;\nint me;\ng_depth += 1;\nRunMainOf(me);\n}\n");
    CScript* script = S(t);
    script->GetVar(script->FindVarIndex("ME"))->SetInt(t);
    h.engine.RunFunction(t, "MAIN");
    EXPECT_EQ(h.Var(0, "G_DEPTH"), "256");
    EXPECT_EQ(h.log.CountContaining("nested too deeply"), 1);
}

// A deleted script's index is given out again, so an index alone may lead to a different script.
// Index and serial together identify one.
TEST_F(ScriptWaits, SerialLookupRefusesAReusedIndex) {
    int a = h.engine.NewScript();
    uint32_t serialA = h.engine.GetScriptSerial(a);
    EXPECT_EQ(h.engine.FindScript(a, serialA), S(a));
    h.engine.DeleteScript(a);
    int b = h.engine.NewScript();
    EXPECT_EQ(a, b);
    EXPECT_NE(h.engine.GetScriptSerial(b), serialA);
    EXPECT_EQ(h.engine.FindScript(a, serialA), nullptr);
    EXPECT_TRUE(h.log.Errors().empty());
}

}  // namespace
