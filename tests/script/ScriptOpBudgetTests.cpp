// The op budget of one activation: a script that never waits is stopped at
// the budget with an error naming it, the stop covers the script functions
// it runs, and every resume after a wait starts with a fresh budget.
#include <gtest/gtest.h>

#include <string>

#include "platform/Clock.h"
#include "tests/script/ScriptHarness.h"

namespace {

// A loop of n rounds: its label, then a round of `extra` assignments, i's
// step, the if and its goto (the last round without the goto), then `tail`
// (one op a line): (3 + extra) n + lines of tail ops. Six extra assignments
// make the round a straight line the interpreter runs on registers.
std::string CountingLoop(long long n, int extra, const std::string& tail) {
    std::string round;
    for (int k = 0; k < extra; ++k) round += "j += 1;\n";
    return "int i;\nint j;\nint done;\nloop:\n" + round + "i += 1;\nif (i < " + std::to_string(n) +
           ")\n{\ngoto loop;\n}\n" + tail;
}

// The rounds of such a loop that, with one op after it, fill the budget.
long long RoundsToFill(int extra) {
    const long long rounds = CScriptEngine::kOpBudget / (3 + extra);
    EXPECT_EQ((3 + extra) * rounds + 1, CScriptEngine::kOpBudget) << extra;
    return rounds;
}

constexpr int kExtras[] = {0, 6};

TEST(ScriptOpBudget, AnActivationMayRunExactlyTheBudget) {
    for (int extra : kExtras) {
        ScriptHarness h;
        ASSERT_EQ(h.engine.GetOpBudget(), CScriptEngine::kOpBudget);
        const long long rounds = RoundsToFill(extra);
        const int s = h.RunMain(CountingLoop(rounds, extra, "done = 1;"));
        EXPECT_EQ(h.Var(s, "J"), std::to_string(extra * rounds));
        EXPECT_EQ(h.Var(s, "DONE"), "1") << extra;
        EXPECT_TRUE(h.log.Errors().empty()) << extra;
    }
}

TEST(ScriptOpBudget, OneOpPastTheBudgetStopsTheRunWithAnError) {
    for (int extra : kExtras) {
        ScriptHarness h;
        const int s = h.Load("void MAIN()\n{\n" + CountingLoop(RoundsToFill(extra), extra, "done = 1;\ndone += 1;") +
                                 "\n}\n",
                             "script\\spin.c");
        h.engine.RunFunction(s, "MAIN");
        EXPECT_EQ(h.Var(s, "DONE"), "1") << extra;  // the op past the budget did not run
        EXPECT_TRUE(
            h.log.HasError("Script script\\spin.c stopped in function MAIN: it ran 100000000 ops without a wait."))
            << extra;
        // The script stays, idle, and runs again with a fresh budget.
        ASSERT_NE(h.engine.PeekScript(s), nullptr);
        EXPECT_FALSE(h.engine.PeekScript(s)->IsWaiting());
    }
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
