// The interpreter: runs the fast ops of a finished script function, passes
// call blocks to native and script functions, applies their results and
// starts waits.
#include <cstdint>
#include <optional>

#include "core/Log.h"
#include "script/CScript.h"
#include "script/CScriptEngine.h"
#include "script/CScriptFunction.h"

namespace {

// Compares two numbers of one kind by a comparison operator; false for any
// other operator.
template <class T>
inline bool CompareNumbers(T a, T b, int32_t op) {
    // The typed handlers pass the operator as a template constant, so this switch can fold to one
    // comparison. If a float is NaN, only OP_NOT_EQUAL answers true.
    switch (op) {
    case OP_EQUAL: return a == b;
    case OP_NOT_EQUAL: return a != b;
    case OP_GREATER: return a > b;
    case OP_LESS: return a < b;
    case OP_LESS_EQUAL: return a <= b;
    case OP_GREATER_EQUAL: return a >= b;
    default: return false;
    }
}

// int op= int, in place (32-bit wrapping; a division by zero is logged and
// leaves the value).
inline void IntAssign(int32_t& d, int32_t s, int32_t op) {
    switch (op) {
    case OP_SET: d = s; return;
    // The detour through unsigned gives defined wrapping where signed overflow would be undefined:
    // INT32_MAX + 1 becomes INT32_MIN.
    case OP_ADD: d = int32_t(uint32_t(d) + uint32_t(s)); return;
    case OP_SUBTRACT: d = int32_t(uint32_t(d) - uint32_t(s)); return;
    case OP_MULTIPLY: d = int32_t(uint32_t(d) * uint32_t(s)); return;
    case OP_DIVIDE:
        if (s == 0) {
            LogErrorMessage("Error with op %d dealing with ints.", op);
        } else if (!(d == INT32_MIN && s == -1)) {
            // INT32_MIN / -1 would be 2147483648, which does not fit and can trap. Leaving d alone
            // gives the wrapped result, INT32_MIN again.
            d /= s;
        }
        return;
    default: return;
    }
}

// Unlike the int form, a division by zero is carried out without a log entry; under IEEE rules it
// gives an infinity or NaN.
inline void FloatAssign(float& d, float s, int32_t op) {
    switch (op) {
    case OP_SET: d = s; return;
    case OP_ADD: d += s; return;
    case OP_SUBTRACT: d -= s; return;
    case OP_MULTIPLY: d *= s; return;
    case OP_DIVIDE: d /= s; return;
    default: return;
    }
}

// The typed shortcuts: false when a value is not of the type after all (the
// caller then does the generic operation).
template <ScriptVarType Type, int Op>
inline bool AssignTyped(CScriptVarBase& d, CScriptVarBase& s) {
    // The types are checked again at run time because the exec kind was chosen from the compiled
    // types only. On false nothing has been written, so the caller can start the generic
    // assignment afresh.
    if (d.GetType() != Type || s.GetType() != Type) return false;
    if constexpr (Type == VAR_INT)
        IntAssign(d.RawInt(), s.RawInt(), Op);
    else
        FloatAssign(d.RawFloat(), s.RawFloat(), Op);
    return true;
}

// Only the destination is tested: IsNumber has already matched the constant's type when the op was
// built.
template <ScriptVarType Type, int Op, class T>
inline bool AssignConstant(CScriptVarBase& d, T constant) {
    if (d.GetType() != Type) return false;
    if constexpr (Type == VAR_INT)
        IntAssign(d.RawInt(), constant, Op);
    else
        FloatAssign(d.RawFloat(), constant, Op);
    return true;
}

template <ScriptVarType Type, int Op>
inline bool CompareTyped(CScriptVarBase& a, CScriptVarBase& b) {
    // A comparison falls back on the generic one here, whereas the assignment shortcuts leave that
    // to their caller.
    if (a.GetType() != Type || b.GetType() != Type) return a.Compare(b, Op);
    if constexpr (Type == VAR_INT)
        return CompareNumbers<int32_t>(a.RawInt(), b.RawInt(), Op);
    else
        return CompareNumbers<float>(a.RawFloat(), b.RawFloat(), Op);
}

// Does not check a's type; the handler macro must do so first, because the raw read assumes it.
template <ScriptVarType Type, int Op, class T>
inline bool CompareConstant(CScriptVarBase& a, T constant) {
    if constexpr (Type == VAR_INT)
        return CompareNumbers<int32_t>(a.RawInt(), constant, Op);
    else
        return CompareNumbers<float>(a.RawFloat(), constant, Op);
}

// The generic assignment of a value.
[[gnu::noinline]] void AssignValue(CScriptVarBase& dest, const CScriptVarBase& src, int32_t opCode) {
    if (opCode == OP_SET) {
        ScriptVarType t = dest.GetType();
        // The direct copy needs equal types. VAR_NONE, VAR_DYNAMIC and VAR_WAIT go through SetFrom
        // even when both sides agree.
        if (t == src.GetType() && t != VAR_NONE && t != VAR_DYNAMIC && t != VAR_WAIT)
            dest.CopyFrom(src);
        else
            dest.SetFrom(src);
    } else {
        dest.ApplyOp(src, opCode);
    }
}

// Applies the result of a call to the destination of its assignment (the
// result is not needed afterwards).
void ApplyResult(CScriptVarBase& dest, CScriptVarBase& result, int32_t opCode) {
    if (dest.GetType() == VAR_INT && result.GetType() == VAR_INT) {
        IntAssign(dest.RawInt(), result.RawInt(), opCode);
    } else if (dest.GetType() == VAR_FLOAT && result.GetType() == VAR_FLOAT) {
        FloatAssign(dest.RawFloat(), result.RawFloat(), opCode);
    } else if (opCode == OP_SET && dest.GetType() == VAR_WCHAR && result.GetType() == VAR_WCHAR) {
        // Swapping avoids copying the text. The result is left with the destination's old text,
        // which is harmless only because nobody reads the result after this.
        dest.SwapText(result);
    } else if (opCode == OP_SET) {
        ScriptVarType t = dest.GetType();
        if (t == result.GetType() && (t == VAR_INT || t == VAR_FLOAT || t == VAR_WCHAR || t == VAR_VECTOR3))
            dest.CopyFrom(result);
        else
            dest.SetFrom(result);
    } else {
        dest.ApplyOp(result, opCode);
    }
}

// The call block of one call from the interpreter: the engine's block of the
// running depth, made as new again when the call is over (its slots keep
// their text buffers); the plain interpreter makes a new block every time.
class CallBlock {
public:
    explicit CallBlock(CScriptEngine& engine) {
        if (engine.PlainInterpreter()) {
            m_block = &m_fresh.emplace();
            m_reused = false;
        } else {
            // Picking the block by depth keeps nested runs apart: a script function started during
            // this call runs one level deeper and so uses another block for its own calls.
            m_block = &engine.ReusableCallBlock(engine.m_runDepth);
        }
    }
    ~CallBlock() {
        // Made new at the end of the call, so the next call at this depth finds no arguments or
        // result of this one.
        if (m_reused) m_block->MakeNew();
    }
    // A copy would point to the other object's m_fresh, or reset the same shared block a second
    // time.
    CallBlock(const CallBlock&) = delete;
    CallBlock& operator=(const CallBlock&) = delete;
    CScriptPassVars& operator*() const { return *m_block; }
    CScriptPassVars* operator->() const { return m_block; }

private:
    CScriptPassVars* m_block = nullptr;
    std::optional<CScriptPassVars> m_fresh;
    bool m_reused = true;
};

// A value that every operation refuses (an operand that names no variable).
CScriptVarBase& NoneValue() {
    static CScriptVarBase none;
    return none;
}

}  // namespace

inline bool CScriptFunction::VariablesBound(const CScriptEngine& engine) {
    // The epoch comparison is the quick path of each check; when the engine's epoch has moved on,
    // the table is filled again from the present global script.
    return m_boundEpoch == engine.GetGlobalEpoch() || BindVariables(engine);
}

inline CScriptVarBase& CScriptFunction::SlotValue(ScriptSlotKind kind, int32_t index) const {
    // Not range-checked: the index comes from SlotOf, and the table must have been bound by
    // VariablesBound before.
    if (kind == SLOT_VARIABLE) return *m_variables[size_t(index)];
    if (kind == SLOT_CONSTANT) return *m_body->constants[size_t(index)];
    return NoneValue();
}

inline CScriptFunction* CScriptFunction::FindCallee(const ScriptFastOp& f, const CScriptEngine& engine) const {
    // The callee is looked up by index at each call and no pointer is kept in the shared body,
    // since every script has function objects of its own.
    if (f.callsOwnScript) return m_owner->GetFunction(f.b);
    const CScript* global = engine.GetGlobalScript();
    return global ? global->GetFunction(f.b) : nullptr;
}

inline void CScriptFunction::PassArguments(const ScriptFastOp& f, CScriptPassVars& block) const {
    const ScriptSlot* args = m_body->callArgs.data() + f.a;
    for (int i = 0; i < f.argCount; ++i) {
        CScriptVarBase& slot = block.slots[i];
        const CScriptVarBase& source = SlotValue(args[i].kind, args[i].index);
        // Tokens are expanded into the slot and resolved in the calling script, while the source
        // variable or constant keeps its raw text.
        if (source.GetType() == VAR_WCHAR && NeedsExpansion(source))
            ExpandInto(slot, source.GetText(), source.GetTextLength());
        else
            slot.CopyFrom(source);
    }
}

inline bool CScriptFunction::RunCallee(CScriptFunction& callee, CScriptEngine& engine) {
    // False means "not suspended", so a callee that is not finished, or one called after the
    // activation was stopped, counts as having returned.
    if (!callee.m_body->finished || engine.RunStopped()) return false;
    return callee.Execute(engine, 0);
}

inline CScriptFunction::CallResult CScriptFunction::CallScript(CScriptFunction& callee, const ScriptFastOp& f,
                                                                CScriptEngine& engine) {
    // A script function takes no parameters and gives no result: it needs no
    // call block.
    const bool sameScript = callee.m_owner == m_owner;
    // Recorded before the callee runs, because the callee may suspend and finish in a later run.
    // ResumeCaller looks the function up in the callee's own script, so this works only within one
    // script. A call at op 3 records op 4.
    if (sameScript) callee.SetReturnTo(m_index, int32_t(&f - m_body->fast.data()) + 1);
    const bool suspended = RunCallee(callee, engine);
    // The script may have been deleted during the call; m_owner can still be asked because Execute
    // holds a run reference.
    if (m_owner->IsDeleted()) return CallResult::Stop;
    if (suspended) return CallResult::Suspended;
    // The callee came back normally and this run goes on by itself. A return-to left behind would
    // start this function a second time when a later run of the callee ends. The suspended case
    // above keeps it for that purpose.
    if (sameScript) callee.ClearReturnTo();
    if (engine.RunStopped()) return CallResult::Stop;
    return CallResult::Done;
}

CScriptFunction::CallResult CScriptFunction::CallStatement(const ScriptFastOp& f, CScriptEngine& engine) {
    CScriptFunction* callee = FindCallee(f, engine);
    if (!callee) return CallResult::Done;
    if (!callee->m_routine) return CallScript(*callee, f, engine);
    return CallNative(*callee, f, engine);
}

CScriptFunction::CallResult CScriptFunction::CallNative(CScriptFunction& callee, const ScriptFastOp& f,
                                                         CScriptEngine& engine) {
    bool waits = false;
    int32_t waitMs = 0;
    {
        CallBlock block(engine);
        PassArguments(f, *block);
        block->caller = m_owner->GetIndex();
        callee.m_routine(&*block);
        // The wait is copied out here because the block is reset at the closing brace. A result of
        // type VAR_WAIT asks for the wait, and its int value gives the length.
        waits = block->Result().GetType() == VAR_WAIT;
        waitMs = block->Result().GetInt();
    }
    if (m_owner->IsDeleted()) return CallResult::Stop;
    if (engine.RunStopped()) return CallResult::Stop;
    if (waits) {
        // Reached only after the deletion test, as it writes to the script. A native called at op
        // 6 records op 7, so the call is not repeated after the wait.
        m_owner->SetWait(waitMs, m_index, int32_t(&f - m_body->fast.data()) + 1);
        return CallResult::Suspended;
    }
    return CallResult::Done;
}

CScriptFunction::CallResult CScriptFunction::CallAssign(const ScriptFastOp& f, CScriptEngine& engine) {
    CScriptFunction* callee = FindCallee(f, engine);
    if (!callee) return CallResult::Done;
    // Stays alive to the end of the function, unlike in CallNative, because ApplyResult still
    // reads the result from it.
    CallBlock block(engine);
    if (callee->m_routine) {
        PassArguments(f, *block);
        callee->m_routine(&*block);
    } else {
        // The answer is not used: an assignment records no return-to and has no suspended outcome,
        // so the caller goes straight on.
        RunCallee(*callee, engine);
    }
    if (m_owner->IsDeleted()) return CallResult::Stop;
    // The destination is taken from the table only while it still belongs to
    // the global script of now.
    if (!VariablesBound(engine)) return CallResult::Stop;
    // The destination is fetched after the call, since a reference taken earlier could belong to a
    // global script that the call replaced.
    ApplyResult(SlotValue(f.destKind, f.dest), block->Result(), f.opCode);
    if (engine.RunStopped()) return CallResult::Stop;
    return CallResult::Done;
}

void CScriptFunction::RunNative(CScriptPassVars* block) const {
    if (block) {
        m_routine(block);
        return;
    }
    // Gives the routine a block to read and write when the caller has none; its result is dropped.
    CScriptPassVars local;
    m_routine(&local);
}

bool CScriptFunction::Run(CScriptPassVars* block, int start) {
    if (m_routine) {
        RunNative(block);
        return false;
    }
    CScriptEngine* engine = CScriptEngine::Instance();
    if (!engine || !m_body->finished) return false;
    // The outermost run opens the activation, and Execute's depth guard closes it when the depth
    // is back at 0. A run started from inside another joins the open activation and its op budget.
    if (engine->m_runDepth == 0 ? !engine->BeginActivation() : engine->RunStopped()) return false;
    return Execute(*engine, start);
}

bool CScriptFunction::Execute(CScriptEngine& engine, int start) {
    // Tested before the depth is raised, so this return has nothing to undo.
    if (engine.m_runDepth >= CScriptEngine::kMaxRunDepth) {
        LogErrorMessage("Script calls nested too deeply: function %s of script %s not run.", m_name,
                        m_owner->GetPath());
        return false;
    }
    // The run reference keeps the script (and so these ops) alive until the
    // run ends, also when a native deletes it meanwhile.
    ScriptRunRef runRef(m_owner);
    ++engine.m_runDepth;
    // Declared after runRef and therefore destroyed before it: the depth drops, and the activation
    // may end, while the script is still held.
    struct DepthGuard {
        CScriptEngine& e;
        ~DepthGuard() {
            if (--e.m_runDepth == 0) e.EndActivation();
        }
    } depthGuard{engine};
    if (!VariablesBound(engine)) return false;

    // The ops the activation may still run, kept here while this function
    // runs: the engine's count is brought up to date before every call and
    // at the end, so it is right at every return.
    int64_t opsLeft = engine.m_opsLeft;
    const CScriptFunctionBody& body = *m_body;
    const ScriptFastOp* const fast = body.fast.data();
    // Sized once, so it stays put while calls run (they may bind it again).
    CScriptVarBase* const* const vars = m_variables.data();
    const int n = int(body.fast.size()) - 1;
    // A start beyond the list is moved to the end op at index n, so a stale position ends the run
    // instead of reading past the table.
    const ScriptFastOp* f = fast + (start < 0 ? 0 : (start > n ? n : start));

    // The entries must stand in the order of ScriptExec, because exec is used directly as the
    // index. The assertion below catches a wrong count but not two swapped entries.
    static void* const kLabels[] = {
        &&L_SKIP, &&L_GOTO, &&L_GOTO_MISSING, &&L_IF, &&L_IF_FALSE, &&L_CALL, &&L_CALL_ASSIGN, &&L_ASSIGN,
        &&L_RETURN, &&L_UNHANDLED, &&L_END,
        &&L_INT_SET, &&L_INT_ADD, &&L_INT_SUB, &&L_INT_MUL, &&L_INT_DIV,
        &&L_INT_SET_K, &&L_INT_ADD_K, &&L_INT_SUB_K, &&L_INT_MUL_K, &&L_INT_DIV_K,
        &&L_FLT_SET, &&L_FLT_ADD, &&L_FLT_SUB, &&L_FLT_MUL, &&L_FLT_DIV,
        &&L_FLT_SET_K, &&L_FLT_ADD_K, &&L_FLT_SUB_K, &&L_FLT_MUL_K, &&L_FLT_DIV_K,
        &&L_IFI_EQ, &&L_IFI_NE, &&L_IFI_GT, &&L_IFI_LT, &&L_IFI_LE, &&L_IFI_GE,
        &&L_IFI_EQ_K, &&L_IFI_NE_K, &&L_IFI_GT_K, &&L_IFI_LT_K, &&L_IFI_LE_K, &&L_IFI_GE_K,
        &&L_IFF_EQ, &&L_IFF_NE, &&L_IFF_GT, &&L_IFF_LT, &&L_IFF_LE, &&L_IFF_GE,
        &&L_IFF_EQ_K, &&L_IFF_NE_K, &&L_IFF_GT_K, &&L_IFF_LT_K, &&L_IFF_LE_K, &&L_IFF_GE_K,
    };
    static_assert(sizeof(kLabels) / sizeof(kLabels[0]) == EXEC_COUNT, "one label per exec kind");

    // Every op is counted when it is reached; the optimiser copies the
    // dispatch into every handler.
#define SCRIPT_DISPATCH()                                        \
    do {                                                         \
        if (__builtin_expect(--opsLeft < 0, 0)) goto L_OUT_OF_OPS; \
        goto* kLabels[f->exec];                                  \
    } while (0)
#define SCRIPT_NEXT(delta) \
    do {                   \
        f += (delta);      \
        SCRIPT_DISPATCH(); \
    } while (0)
    // A true if that takes its goto counts the goto too, and stops at it
    // when that op is one too many.
#define SCRIPT_IF(condition)                                      \
    do {                                                          \
        if (condition) {                                          \
            opsLeft -= f->trueCost;                               \
            if (__builtin_expect(opsLeft < 0, 0)) {               \
                ++f;                                              \
                goto L_OUT_OF_OPS;                                \
            }                                                     \
            f += f->trueJump;                                     \
        } else {                                                  \
            f += f->jump;                                         \
        }                                                         \
        SCRIPT_DISPATCH();                                        \
    } while (0)
// These three index the table without looking at the slot kind, so they fit only typed handlers,
// whose operands were found to be variables. The others use SCRIPT_SLOT.
#define SCRIPT_DEST (*vars[f->dest])
#define SCRIPT_A (*vars[f->a])
#define SCRIPT_B (*vars[f->b])
#define SCRIPT_SLOT(name) SlotValue(f->name##Kind, f->name)

    SCRIPT_DISPATCH();

L_OUT_OF_OPS:
    // Passing the end is no op of its own.
    if (f->exec == EXEC_END) {
        // The count is -1 here. A budget of 3 for a function of three ops goes 2, 1, 0 and then -1
        // at the end op; it is set back to 0 and the function ends normally.
        opsLeft = 0;
        goto L_END;
    }
    // Leaves without ResumeCaller: the functions waiting further up the chain are not continued in
    // a stopped activation.
    engine.StopActivation(m_name, m_owner->GetPath());
    return false;

L_SKIP:
    SCRIPT_NEXT(1);

#define SCRIPT_ASSIGN(label, type, op)                                              \
    label:                                                                          \
    if (!AssignTyped<type, op>(SCRIPT_DEST, SCRIPT_A)) AssignValue(SCRIPT_DEST, SCRIPT_A, op); \
    SCRIPT_NEXT(1);
// When the variable does not hold the compiled type, the generic assignment takes the constant
// from its slot, with its own type, rather than from the union.
#define SCRIPT_ASSIGN_K(label, type, op, field)                                            \
    label:                                                                                 \
    if (!AssignConstant<type, op>(SCRIPT_DEST, f->constant.field)) AssignValue(SCRIPT_DEST, SCRIPT_SLOT(a), op); \
    SCRIPT_NEXT(1);
    // One family a type: the variable forms, then the constant forms.
#define SCRIPT_ASSIGNS(prefix, type, field)                \
    SCRIPT_ASSIGN(L_##prefix##_SET, type, OP_SET)          \
    SCRIPT_ASSIGN(L_##prefix##_ADD, type, OP_ADD)          \
    SCRIPT_ASSIGN(L_##prefix##_SUB, type, OP_SUBTRACT)     \
    SCRIPT_ASSIGN(L_##prefix##_MUL, type, OP_MULTIPLY)     \
    SCRIPT_ASSIGN(L_##prefix##_DIV, type, OP_DIVIDE)       \
    SCRIPT_ASSIGN_K(L_##prefix##_SET_K, type, OP_SET, field)      \
    SCRIPT_ASSIGN_K(L_##prefix##_ADD_K, type, OP_ADD, field)      \
    SCRIPT_ASSIGN_K(L_##prefix##_SUB_K, type, OP_SUBTRACT, field) \
    SCRIPT_ASSIGN_K(L_##prefix##_MUL_K, type, OP_MULTIPLY, field) \
    SCRIPT_ASSIGN_K(L_##prefix##_DIV_K, type, OP_DIVIDE, field)
    SCRIPT_ASSIGNS(INT, VAR_INT, i)
    SCRIPT_ASSIGNS(FLT, VAR_FLOAT, f)
#undef SCRIPT_ASSIGNS
#undef SCRIPT_ASSIGN
#undef SCRIPT_ASSIGN_K

#define SCRIPT_COMPARE(label, type, op)                 \
    label:                                              \
    SCRIPT_IF((CompareTyped<type, op>(SCRIPT_A, SCRIPT_B)));
#define SCRIPT_COMPARE_K(label, type, op, field)                                 \
    label:                                                                       \
    SCRIPT_IF((SCRIPT_A.GetType() == type ? CompareConstant<type, op>(SCRIPT_A, f->constant.field) \
                                          : SCRIPT_A.Compare(SCRIPT_SLOT(b), op)));
#define SCRIPT_COMPARES(prefix, type, field)                               \
    SCRIPT_COMPARE(L_##prefix##_EQ, type, OP_EQUAL)                        \
    SCRIPT_COMPARE(L_##prefix##_NE, type, OP_NOT_EQUAL)                    \
    SCRIPT_COMPARE(L_##prefix##_GT, type, OP_GREATER)                      \
    SCRIPT_COMPARE(L_##prefix##_LT, type, OP_LESS)                         \
    SCRIPT_COMPARE(L_##prefix##_LE, type, OP_LESS_EQUAL)                   \
    SCRIPT_COMPARE(L_##prefix##_GE, type, OP_GREATER_EQUAL)                \
    SCRIPT_COMPARE_K(L_##prefix##_EQ_K, type, OP_EQUAL, field)             \
    SCRIPT_COMPARE_K(L_##prefix##_NE_K, type, OP_NOT_EQUAL, field)         \
    SCRIPT_COMPARE_K(L_##prefix##_GT_K, type, OP_GREATER, field)           \
    SCRIPT_COMPARE_K(L_##prefix##_LT_K, type, OP_LESS, field)              \
    SCRIPT_COMPARE_K(L_##prefix##_LE_K, type, OP_LESS_EQUAL, field)        \
    SCRIPT_COMPARE_K(L_##prefix##_GE_K, type, OP_GREATER_EQUAL, field)
    SCRIPT_COMPARES(IFI, VAR_INT, i)
    SCRIPT_COMPARES(IFF, VAR_FLOAT, f)
#undef SCRIPT_COMPARES
#undef SCRIPT_COMPARE
#undef SCRIPT_COMPARE_K

L_IF:
    SCRIPT_IF(SCRIPT_SLOT(a).Compare(SCRIPT_SLOT(b), f->opCode));
L_IF_FALSE:
    SCRIPT_NEXT(f->jump);
L_GOTO:
    // The distance may be negative. A script loop built that way still pays for each op at
    // dispatch, so an endless one runs out of budget.
    SCRIPT_NEXT(f->jump);
L_GOTO_MISSING:
    LogErrorMessage("Goto command missing target.");
    SCRIPT_NEXT(1);
L_ASSIGN:
    AssignValue(SCRIPT_SLOT(dest), SCRIPT_SLOT(a), f->opCode);
    SCRIPT_NEXT(1);
L_CALL:
    // The callee's Execute starts from the engine's count, so it must be current before the call;
    // afterwards the local copy is read back with the callee's ops taken off.
    engine.m_opsLeft = opsLeft;
    {
        CScriptFunction* callee = FindCallee(*f, engine);
        // A script callee is run directly with the lookup just made. A native or a missing one
        // goes through CallStatement, which looks it up again and treats null as a call that is
        // done.
        const CallResult called = callee && !callee->m_routine ? CallScript(*callee, *f, engine)
                                                                : CallStatement(*f, engine);
        opsLeft = engine.m_opsLeft;
        // Leaves without ResumeCaller, so this function's own return-to stays recorded until its
        // remaining ops have run.
        if (called == CallResult::Suspended) return true;
        if (called == CallResult::Stop) return false;
    }
    // The call may have changed the global script, and the handlers that follow index the table
    // without a test. Rebinding keeps the table's size, so vars stays valid.
    if (!VariablesBound(engine)) return false;
    SCRIPT_NEXT(1);
L_CALL_ASSIGN:
    engine.m_opsLeft = opsLeft;
    {
        const CallResult called = CallAssign(*f, engine);
        opsLeft = engine.m_opsLeft;
        if (called == CallResult::Stop) return false;
    }
    SCRIPT_NEXT(1);
L_UNHANDLED:
    // The fast op's position is also that of the full op, so the code is read from there.
    LogErrorMessage("Unhandled OP of %d.", int(body.ops[size_t(f - fast)].opCode));
    SCRIPT_NEXT(1);
L_RETURN:
L_END:
#undef SCRIPT_DEST
#undef SCRIPT_A
#undef SCRIPT_B
#undef SCRIPT_SLOT
#undef SCRIPT_IF
#undef SCRIPT_NEXT
#undef SCRIPT_DISPATCH
    // Written back before ResumeCaller, whose run belongs to the same activation and starts from
    // this count.
    engine.m_opsLeft = opsLeft;
    // A run from op 0 was called afresh, and a calling function is still on the stack and goes on
    // by itself. A later start means that caller has already returned. If A calls B at op 3 and B
    // waits at op 7, B runs again from 8, and its end here continues A at 4.
    if (start != 0) ResumeCaller();
    return false;
}
