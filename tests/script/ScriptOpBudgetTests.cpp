// The op budget of one activation: a script that never waits is stopped at
// the budget with an error naming it, the stop covers the script functions
// it runs, and every resume after a wait starts with a fresh budget.
#include <gtest/gtest.h>

#include <string>

#include "platform/Clock.h"
#include "tests/script/ScriptHarness.h"

namespace {

// A loop of n rounds: its label, then three ops a round (the last round
// without its goto), then `tail` (one op a line): 3n + lines of tail ops.
std::string CountingLoop(long long n, const std::string& tail) {
    return "int i;\nint done;\nloop:\ni += 1;\nif (i < " + std::to_string(n) + ")\n{\ngoto loop;\n}\n" + tail;
}

constexpr long long kRounds = CScriptEngine::kOpBudget / 3;
static_assert(3 * kRounds + 1 == CScriptEngine::kOpBudget, "the loop plus one op fills the budget exactly");

TEST(ScriptOpBudget, AnActivationMayRunExactlyTheBudget) {
    ScriptHarness h;
    ASSERT_EQ(h.engine.GetOpBudget(), CScriptEngine::kOpBudget);
    const int s = h.RunMain(CountingLoop(kRounds, "done = 1;"));
    EXPECT_EQ(h.Var(s, "DONE"), "1");
    EXPECT_TRUE(h.log.Errors().empty());
}

TEST(ScriptOpBudget, OneOpPastTheBudgetStopsTheRunWithAnError) {
    ScriptHarness h;
    const int s = h.Load("void MAIN()\n{\n" + CountingLoop(kRounds, "done = 1;\ndone += 1;") + "\n}\n",
                         "script\\spin.c");
    h.engine.RunFunction(s, "MAIN");
    EXPECT_EQ(h.Var(s, "DONE"), "1");  // the op past the budget did not run
    EXPECT_TRUE(h.log.HasError("Script script\\spin.c stopped in function MAIN: it ran 100000000 ops without a wait."))
        << h.log.Texts().size();
    // The script stays, idle, and runs again with a fresh budget.
    ASSERT_NE(h.engine.PeekScript(s), nullptr);
    EXPECT_FALSE(h.engine.PeekScript(s)->IsWaiting());
}

TEST(ScriptOpBudget, TheStopCoversTheFunctionsItRunsAndEndsTheWholeActivation) {
    ScriptHarness h;
    h.engine.SetOpBudget(1000);
    const int s = h.Load(
        "void SPIN()\n{\nint laps;\nlap:\nlaps += 1;\ngoto lap;\n}\n"
        "void FINE()\n{\nint fine;\nfine = 7;\n}\n"
        "void MAIN()\n{\nint after;\nSPIN();\nafter = 1;\n}\n",
        "script\\nested.c");
    h.engine.RunFunction(s, "MAIN");
    EXPECT_TRUE(h.log.HasError("Script script\\nested.c stopped in function SPIN: it ran 1000 ops without a wait."));
    EXPECT_EQ(h.Var(s, "AFTER"), "0");  // the caller stopped with it
    EXPECT_EQ(h.log.Errors().size(), 1u);
    // The laps of MAIN's activation: the budget less MAIN's call and SPIN's label.
    EXPECT_EQ(h.Var(s, "LAPS"), "499");
    h.engine.RunFunction(s, "FINE");
    EXPECT_EQ(h.Var(s, "FINE"), "7");
    EXPECT_EQ(h.log.Errors().size(), 1u);
}

TEST(ScriptOpBudget, EveryResumeAfterAWaitStartsAFreshBudget) {
    platform::ManualClock clock;
    platform::ScopedClockOverride clockOverride(clock);
    ScriptHarness h;
    h.engine.SetOpBudget(20);
    const int s = h.RunMain("int laps;\nlap:\nlaps += 1;\nWait(10);\ngoto lap;");
    for (int i = 0; i < 30; ++i) {
        clock.AdvanceMs(10);
        h.engine.PeekScript(s)->PollWait();
    }
    EXPECT_EQ(h.Var(s, "LAPS"), "31");  // 90 ops in all, never 20 in one activation
    EXPECT_TRUE(h.log.Errors().empty());
}

}  // namespace
