// Register runs: finding them in a finished function's fast ops, and running
// them with their variables in registers.
#include "script/ScriptOpRuns.h"

#include <cfloat>
#include <type_traits>

#include "script/CScriptFunction.h"
#include "script/ScriptNumberOps.h"

// Registers must round every float operation to float as memory does.
static_assert(FLT_EVAL_METHOD == 0, "floats evaluated in their own precision");

namespace {

constexpr int kRegs = ScriptRun::kRegisters;
constexpr int kMaxOps = ScriptRun::kMaxOps;

// The type of a typed assignment's exec, VAR_NONE for any other op.
ScriptVarType AssignType(uint8_t exec) {
    if (exec >= EXEC_INT_SET && exec <= EXEC_INT_DIV_K) return VAR_INT;
    if (exec >= EXEC_FLT_SET && exec <= EXEC_FLT_DIV_K) return VAR_FLOAT;
    return VAR_NONE;
}

// The type of a typed if's exec, VAR_NONE for any other op.
ScriptVarType CompareType(uint8_t exec) {
    if (exec >= EXEC_IFI_EQ && exec <= EXEC_IFI_GE_K) return VAR_INT;
    if (exec >= EXEC_IFF_EQ && exec <= EXEC_IFF_GE_K) return VAR_FLOAT;
    return VAR_NONE;
}

// The ops a jump lands on.
std::vector<bool> JumpTargets(const std::vector<ScriptFastOp>& fast) {
    std::vector<bool> target(fast.size(), false);
    const int n = int(fast.size());
    auto mark = [&](int at) {
        if (at >= 0 && at < n) target[size_t(at)] = true;
    };
    for (int i = 0; i < n; ++i) {
        const ScriptFastOp& f = fast[size_t(i)];
        if (f.exec == EXEC_GOTO || f.exec == EXEC_IF_FALSE) mark(i + f.jump);
        if (f.exec == EXEC_IF || CompareType(f.exec) != VAR_NONE) {
            mark(i + f.jump);
            mark(i + f.trueJump);
        }
    }
    return target;
}

// The registers of a run being built.
class RunRegisters {
public:
    explicit RunRegisters(ScriptRun& run) : m_run(run) {}
    // The registers of a destination (or left side) and a source (or right
    // side; kConstantSource for a constant), given when there is room;
    // false, leaving the registers as they were, when there is none.
    bool Assign(int32_t first, bool constant, int32_t second, int& firstReg, int& secondReg) {
        const int before = m_used;
        firstReg = Find(first);
        secondReg = constant ? ScriptRunStep::kConstantSource : (firstReg < 0 ? -1 : Find(second));
        if (firstReg >= 0 && secondReg >= 0) return true;
        m_used = before;
        return false;
    }
    // Unused registers repeat register 0.
    void Close() {
        for (int k = m_used; k < kRegs; ++k) m_run.variable[k] = m_run.variable[0];
    }

private:
    int Find(int32_t variable) {
        for (int k = 0; k < m_used; ++k)
            if (m_run.variable[k] == variable) return k;
        if (m_used == kRegs) return -1;
        m_run.variable[m_used] = variable;
        return m_used++;
    }
    ScriptRun& m_run;
    int m_used = 0;
};

ScriptRunStep MakeStep(int code, const ScriptFastOp& f) {
    ScriptRunStep step{};
    step.code = uint8_t(code);
    step.constant.i = f.constant.i;
    return step;
}

// Adds the assignment to the run; false when it needs a register more than
// the run has.
bool AddAssign(RunRegisters& regs, const ScriptRun& run, const ScriptFastOp& f, std::vector<ScriptRunStep>& steps) {
    const int rel = f.exec - (run.type == VAR_INT ? EXEC_INT_SET : EXEC_FLT_SET);
    if (f.exec == EXEC_INT_DIV_K && (f.constant.i == 0 || f.constant.i == -1)) return false;
    int dest = 0, source = 0;
    if (!regs.Assign(f.dest, rel >= 5, f.a, dest, source)) return false;
    steps.push_back(MakeStep(((rel % 5) * kRegs + dest) * (kRegs + 1) + source, f));
    return true;
}

// Closes the run with the if when it fits.
bool AddCompare(RunRegisters& regs, const ScriptRun& run, const ScriptFastOp& f, std::vector<ScriptRunStep>& steps) {
    const int rel = f.exec - (run.type == VAR_INT ? EXEC_IFI_EQ : EXEC_IFF_EQ);
    int left = 0, right = 0;
    if (!regs.Assign(f.a, rel >= 6, f.b, left, right)) return false;
    steps.push_back(MakeStep(ScriptRunStep::kFirstCompare + ((rel % 6) * kRegs + left) * (kRegs + 1) + right, f));
    return true;
}

// The run starting at op i, its steps added; false (nothing added) when
// fewer than kMinOps ops make it.
bool FindRun(const std::vector<ScriptFastOp>& fast, const std::vector<bool>& target, int i, ScriptRun& run,
             std::vector<ScriptRunStep>& steps) {
    const int n = int(fast.size());
    run.type = AssignType(fast[size_t(i)].exec);
    if (run.type == VAR_NONE) return false;
    run.firstStep = int32_t(steps.size());
    RunRegisters regs(run);
    int j = i;
    while (j < n && j - i < kMaxOps && (j == i || !target[size_t(j)]) && AssignType(fast[size_t(j)].exec) == run.type &&
           AddAssign(regs, run, fast[size_t(j)], steps))
        ++j;
    const bool closed = j < n && j - i < kMaxOps && !target[size_t(j)] &&
                        CompareType(fast[size_t(j)].exec) == run.type && AddCompare(regs, run, fast[size_t(j)], steps);
    const int ops = j - i + (closed ? 1 : 0);
    if (ops < ScriptRun::kMinOps) {
        steps.resize(size_t(run.firstStep));
        return false;
    }
    regs.Close();
    run.opCount = ops;
    run.firstExec = fast[size_t(i)].exec;
    run.falseJump = ops;
    run.trueJump = ops;
    if (closed) {
        const ScriptFastOp& cmp = fast[size_t(j)];
        run.falseJump = j - i + cmp.jump;
        run.trueJump = j - i + cmp.trueJump;
        run.trueCost = cmp.trueCost;
        run.loops = run.trueJump == 0;
    } else {
        ScriptRunStep end{};
        end.code = ScriptRunStep::kEndCode;
        steps.push_back(end);
    }
    run.maxCost = ops + run.trueCost;
    return true;
}

}  // namespace

void BuildScriptRuns(std::vector<ScriptFastOp>& fast, std::vector<ScriptRun>& runs,
                     std::vector<ScriptRunStep>& steps) {
    const std::vector<bool> target = JumpTargets(fast);
    const int n = int(fast.size());
    for (int i = 0; i < n;) {
        ScriptRun run;
        if (!FindRun(fast, target, i, run, steps)) {
            ++i;
            continue;
        }
        fast[size_t(i)].exec = uint8_t(run.type == VAR_INT ? EXEC_RUN_INT : EXEC_RUN_FLT);
        fast[size_t(i)].b = int32_t(runs.size());
        runs.push_back(run);
        i += run.opCount;
    }
}

namespace {

constexpr int kAssignOps[5] = {OP_SET, OP_ADD, OP_SUBTRACT, OP_MULTIPLY, OP_DIVIDE};

// A run holds no int division by a constant 0 or -1, so that one by a
// constant divides straight away.
template <class T, int Slot, int Source>
inline void ApplyStep(T& d, T s) {
    if constexpr (!std::is_same_v<T, int32_t>)
        FloatAssign(d, s, kAssignOps[Slot]);
    else if constexpr (kAssignOps[Slot] == OP_DIVIDE && Source == ScriptRunStep::kConstantSource)
        d /= s;
    else
        d = IntResult(d, s, kAssignOps[Slot]);
}

template <class T>
T& Raw(CScriptVarBase& v) {
    if constexpr (std::is_same_v<T, int32_t>)
        return v.RawInt();
    else
        return v.RawFloat();
}

template <class T>
T StepConstant(const ScriptRunStep& s) {
    if constexpr (std::is_same_v<T, int32_t>)
        return s.constant.i;
    else
        return s.constant.f;
}

// The run itself: the four registers are locals of one function whose
// steps are threaded (each jumps straight to the next), each step one
// operation on fixed registers, so that they stay in machine registers from
// the first step to the last and every step has a jump of its own to learn.
template <class T, ScriptVarType Type>
inline ScriptRunExit RunSteps(const ScriptRun& run, const ScriptRunStep* steps, CScriptVarBase* const* vars,
                              int64_t ops) {
    CScriptVarBase& v0 = *vars[run.variable[0]];
    CScriptVarBase& v1 = *vars[run.variable[1]];
    CScriptVarBase& v2 = *vars[run.variable[2]];
    CScriptVarBase& v3 = *vars[run.variable[3]];
    if (v0.GetType() != Type || v1.GetType() != Type || v2.GetType() != Type || v3.GetType() != Type) return {-1, 0};
    T r0 = Raw<T>(v0), r1 = Raw<T>(v1), r2 = Raw<T>(v2), r3 = Raw<T>(v3);
    const ScriptRunStep* const first = steps + run.firstStep;
    const ScriptRunStep* s = first;
    // The ops left once this round is counted in full (a false closing if
    // hands its goto back).
    int64_t left = ops - run.maxCost;
    // Every register is stored, the last ones first: a register that repeats
    // register 0 is overwritten by it, and one the run did not assign stores
    // the value it loaded.
#define SCRIPT_RUN_LEAVE(jump, opsLeft) \
    do {                                \
        Raw<T>(v3) = r3;                \
        Raw<T>(v2) = r2;                \
        Raw<T>(v1) = r1;                \
        Raw<T>(v0) = r0;                \
        return {opsLeft, jump};         \
    } while (0)

#define SCRIPT_RUN_EACH_SOURCE(X, op, d) X(op, d, 0) X(op, d, 1) X(op, d, 2) X(op, d, 3) X(op, d, 4)
#define SCRIPT_RUN_EACH_DEST(X, op)                                                         \
    SCRIPT_RUN_EACH_SOURCE(X, op, 0) SCRIPT_RUN_EACH_SOURCE(X, op, 1)                       \
    SCRIPT_RUN_EACH_SOURCE(X, op, 2) SCRIPT_RUN_EACH_SOURCE(X, op, 3)
#define SCRIPT_RUN_ASSIGNS(X)                                                               \
    SCRIPT_RUN_EACH_DEST(X, 0) SCRIPT_RUN_EACH_DEST(X, 1) SCRIPT_RUN_EACH_DEST(X, 2)        \
    SCRIPT_RUN_EACH_DEST(X, 3) SCRIPT_RUN_EACH_DEST(X, 4)
#define SCRIPT_RUN_COMPARES(X)                                                              \
    SCRIPT_RUN_EACH_DEST(X, 0) SCRIPT_RUN_EACH_DEST(X, 1) SCRIPT_RUN_EACH_DEST(X, 2)        \
    SCRIPT_RUN_EACH_DEST(X, 3) SCRIPT_RUN_EACH_DEST(X, 4) SCRIPT_RUN_EACH_DEST(X, 5)
#define SCRIPT_RUN_ASSIGN_LABEL(op, d, src) &&L_ASSIGN_##op##_##d##_##src,
#define SCRIPT_RUN_COMPARE_LABEL(op, d, src) &&L_COMPARE_##op##_##d##_##src,
    // In the order of the step codes.
    static void* const kSteps[] = {
        SCRIPT_RUN_ASSIGNS(SCRIPT_RUN_ASSIGN_LABEL)
        &&L_END,
        SCRIPT_RUN_COMPARES(SCRIPT_RUN_COMPARE_LABEL)
    };
    static_assert(sizeof(kSteps) / sizeof(kSteps[0]) == ScriptRunStep::kCodeCount, "one label per step code");
#define SCRIPT_RUN_SOURCE_0 r0
#define SCRIPT_RUN_SOURCE_1 r1
#define SCRIPT_RUN_SOURCE_2 r2
#define SCRIPT_RUN_SOURCE_3 r3
#define SCRIPT_RUN_SOURCE_4 StepConstant<T>(*s)
#define SCRIPT_RUN_ASSIGN(op, d, src)                     \
    L_ASSIGN_##op##_##d##_##src:                          \
    ApplyStep<T, op, src>(r##d, SCRIPT_RUN_SOURCE_##src); \
    ++s;                                                  \
    goto* kSteps[s->code];
#define SCRIPT_RUN_COMPARE(op, d, src)                                     \
    L_COMPARE_##op##_##d##_##src:                                          \
    if (!CompareNumbers<T>(r##d, SCRIPT_RUN_SOURCE_##src, OP_EQUAL + (op))) \
        SCRIPT_RUN_LEAVE(run.falseJump, left + run.trueCost);              \
    goto L_TRUE;

    goto* kSteps[s->code];
    SCRIPT_RUN_ASSIGNS(SCRIPT_RUN_ASSIGN)
    SCRIPT_RUN_COMPARES(SCRIPT_RUN_COMPARE)
#undef SCRIPT_RUN_COMPARE
#undef SCRIPT_RUN_ASSIGN
#undef SCRIPT_RUN_SOURCE_0
#undef SCRIPT_RUN_SOURCE_1
#undef SCRIPT_RUN_SOURCE_2
#undef SCRIPT_RUN_SOURCE_3
#undef SCRIPT_RUN_SOURCE_4
#undef SCRIPT_RUN_COMPARE_LABEL
#undef SCRIPT_RUN_ASSIGN_LABEL
#undef SCRIPT_RUN_COMPARES
#undef SCRIPT_RUN_ASSIGNS
#undef SCRIPT_RUN_EACH_DEST
#undef SCRIPT_RUN_EACH_SOURCE

L_TRUE:
    if (run.loops && left >= run.maxCost) {
        left -= run.maxCost;
        s = first;
        goto* kSteps[s->code];
    }
    SCRIPT_RUN_LEAVE(run.trueJump, left);
L_END:
    SCRIPT_RUN_LEAVE(run.falseJump, left);
#undef SCRIPT_RUN_LEAVE
}

}  // namespace

ScriptRunExit RunIntSteps(const ScriptRun& run, const ScriptRunStep* steps, CScriptVarBase* const* vars,
                          int64_t ops) {
    return RunSteps<int32_t, VAR_INT>(run, steps, vars, ops);
}

ScriptRunExit RunFloatSteps(const ScriptRun& run, const ScriptRunStep* steps, CScriptVarBase* const* vars,
                            int64_t ops) {
    return RunSteps<float, VAR_FLOAT>(run, steps, vars, ops);
}
