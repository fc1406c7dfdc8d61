// Register runs: a straight line of typed number assignments of one type
// (int or float, each `x op= variable` or `x op= constant`), possibly closed
// by a typed if of that type, run as one op with its variables held in
// machine registers: loaded once before the run, stored once after it. The
// run gives the very values, logs and jumps its ops give one by one, in the
// same order and precision; it runs only when every variable it names holds
// its type and the op budget has room for all its ops, and otherwise leaves
// them to run one by one.
#pragma once

#include <cstdint>
#include <vector>

#include "script/CScriptVarBase.h"

struct ScriptFastOp;

// One op of a run on registers 0..3 (source 4: the constant of the step).
// An assignment's code is (slot * 4 + dest) * 5 + source, slot 0..4 for
// = += -= *= /=; then the end of a run without if; then the closing
// comparisons kFirstCompare + (compare * 4 + left) * 5 + right, compare 0..5
// for == != > < <= >=.
struct ScriptRunStep {
    static constexpr int kConstantSource = 4;
    static constexpr int kEndCode = 100;
    static constexpr int kFirstCompare = 101;
    static constexpr int kCodeCount = kFirstCompare + 6 * 4 * 5;
    uint8_t code;
    union {
        int32_t i;
        float f;
    } constant;
};

struct ScriptRun {
    static constexpr int kRegisters = 4;
    // A shorter line gains less from its registers than the run's entry and
    // exit cost.
    static constexpr int kMinOps = 4;
    static constexpr int kMaxOps = 255;
    int32_t firstStep = 0;   // into the body's run steps; the last is an end or a comparison
    int32_t opCount = 0;     // the ops it stands for (kMinOps to kMaxOps), its if included
    int32_t maxCost = 0;     // the ops it counts at most (a true if's goto included)
    int32_t trueCost = 0;    // the closing if's extra count when true
    ScriptVarType type = VAR_NONE;
    uint8_t firstExec = 0;   // the typed form of its first op, run when the run is not
    // Where the run leaves to, relative to its first op: past its last op,
    // or by its closing if when false and when true.
    int32_t falseJump = 0;
    int32_t trueJump = 0;
    // A true closing if leads back to the run's own first op: the run goes
    // round again on its registers while the budget has room for a round.
    bool loops = false;
    // The variable-table entry of each register; unused registers repeat
    // register 0.
    int32_t variable[kRegisters] = {0, 0, 0, 0};
};

// How a run ended: the ops still left of those it was given (negative when
// it did not run) and where to go on, relative to its first op.
struct ScriptRunExit {
    int64_t left;
    int32_t jump;
};

// Finds the runs of the fast ops (the closing end op included) and turns the
// first op of each into EXEC_RUN_INT or EXEC_RUN_FLT with its run's index in
// `b`; the other ops stay as they are, for jumps into the run and for the
// times the run does not run. A run never reaches past an op that a jump
// lands on.
void BuildScriptRuns(std::vector<ScriptFastOp>& fast, std::vector<ScriptRun>& runs,
                     std::vector<ScriptRunStep>& steps);

// Runs a run on the function's variable table with `ops` ops to spend, its
// first op's included (at least the run's maxCost); changes nothing when a
// variable does not hold the run's type.
[[gnu::noinline]] ScriptRunExit RunIntSteps(const ScriptRun& run, const ScriptRunStep* steps,
                                            CScriptVarBase* const* vars, int64_t ops);
[[gnu::noinline]] ScriptRunExit RunFloatSteps(const ScriptRun& run, const ScriptRunStep* steps,
                                              CScriptVarBase* const* vars, int64_t ops);
