// The interpreter: runs the ops of a compiled function, passes call blocks to
// native and script functions, expands strings, and starts and continues
// waits through the return-to chain.
#include "script/CScriptFunction.h"

#include <cstdint>
#include <cstring>

#include "core/Log.h"
#include "script/CScript.h"
#include "script/CScriptEngine.h"
#include "script/ScriptText.h"

namespace {

std::shared_ptr<CScriptPassVars> EmptySignature() {
    static const std::shared_ptr<CScriptPassVars> empty = std::make_shared<CScriptPassVars>();
    return empty;
}

// A value that every operation refuses (an operand that names no variable).
CScriptVarBase& NoneValue() {
    static CScriptVarBase none;
    return none;
}

inline CScriptVarBase& OperandValue(const ScriptOperand& o, const CScript* self, const CScript* global) {
    CScriptVarBase* v = nullptr;
    switch (o.kind) {
    case OPERAND_CONSTANT: return const_cast<CScriptVarBase&>(o.constant);
    case OPERAND_LOCAL: v = self->GetVar(o.index); break;
    case OPERAND_GLOBAL: v = global ? global->GetVar(o.index) : nullptr; break;
    default: break;
    }
    return v ? *v : NoneValue();
}

// Compares two numbers of one kind by a comparison operator; false for any
// other operator.
template <class T>
inline bool CompareNumbers(T a, T b, int32_t op) {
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

// The operand at (kind, index) of the interpreter's operand tables.
inline CScriptVarBase& TableValue(CScriptVarBase* const* const* tables, uint8_t kind, int32_t index) {
    return *tables[kind][index];
}

bool PassesOver(const CScriptOp& op) { return op.opCode == OP_NONE && !(op.kind == OPKIND_IF && op.alwaysFalse); }

}  // namespace

CScriptFunction::CScriptFunction(CScript* owner, int32_t index, const char* name, ScriptFunctionCallback routine,
                                 std::shared_ptr<CScriptPassVars> signature, std::shared_ptr<CScriptFunctionBody> body)
    : m_owner(owner), m_index(index), m_routine(routine), m_signature(signature ? std::move(signature) : EmptySignature()),
      m_body(routine ? nullptr : (body ? std::move(body) : std::make_shared<CScriptFunctionBody>())) {
    std::string upper = scripttext::UpperName(name ? name : "", kNameSize - 1);
    std::memcpy(m_name, upper.c_str(), upper.size() + 1);
    m_parmCount = m_signature->GetParmCount();
}

CScriptFunction::~CScriptFunction() = default;

int CScriptFunction::AddOp() {
    if (!m_body || m_body->finished) return -1;
    m_body->ops.emplace_back();
    return int(m_body->ops.size()) - 1;
}

CScriptOp* CScriptFunction::GetOp(int index) {
    if (!m_body || index < 0 || size_t(index) >= m_body->ops.size()) return nullptr;
    return &m_body->ops[size_t(index)];
}

int CScriptFunction::FindLabel(const char16_t* name) const {
    if (!m_body || !name) return -1;
    size_t length = 0;
    while (name[length]) ++length;
    for (size_t i = 0; i < m_body->ops.size(); ++i) {
        const CScriptOp& op = m_body->ops[i];
        if (op.kind != OPKIND_LABEL) continue;
        const CScriptVarBase& label = op.args[0].constant;
        if (label.GetTextLength() == length && std::memcmp(label.GetText(), name, length * sizeof(char16_t)) == 0)
            return int(i);
    }
    return -1;
}

void CScriptFunction::Finish() {
    if (!m_body || m_body->finished) return;
    std::vector<CScriptOp>& ops = m_body->ops;
    const int n = int(ops.size());
    for (int i = 0; i < n; ++i) {
        CScriptOp& op = ops[size_t(i)];
        op.argCount = 0;
        while (op.argCount < CScriptOp::kArgCount && op.args[op.argCount].kind != OPERAND_NONE) ++op.argCount;
        if (op.kind == OPKIND_IF) {
            op.exec = op.alwaysFalse ? EXEC_IF_FALSE : EXEC_IF;
            if (op.exec == EXEC_IF && op.args[0].type == VAR_INT && op.args[1].type == VAR_INT) op.exec = EXEC_IF_INT;
            // A false if passes over the deeper ops behind it up to the next op
            // that is not passed over anyway and stands at its depth or above.
            int j = i + 1;
            while (j < n && (PassesOver(ops[size_t(j)]) || ops[size_t(j)].braceDepth > op.braceDepth)) ++j;
            op.jump = j;
        } else if (op.opCode == OP_NONE) {
            op.exec = EXEC_SKIP;
        } else if (op.opCode == OP_GOTO) {
            int label = FindLabel(op.args[0].constant.GetText());
            op.kind = OPKIND_GOTO_RESOLVED;
            op.exec = label < 0 ? EXEC_GOTO_MISSING : EXEC_GOTO;
            op.jump = label < 0 ? -1 : label + 1;
        } else if (op.kind == OPKIND_RETURN) {
            op.exec = EXEC_RETURN;
        } else if (op.opCode == OP_CALL) {
            op.exec = op.calledScript == -1 ? EXEC_SKIP : EXEC_CALL;
        } else if (op.opCode == OP_SET || (op.opCode >= OP_ADD && op.opCode <= OP_MULTIPLY)) {
            op.exec = op.calledScript == -1 ? EXEC_ASSIGN : EXEC_CALL_ASSIGN;
            const bool plainDest = op.destination.kind == OPERAND_LOCAL || op.destination.kind == OPERAND_GLOBAL;
            if (op.exec == EXEC_ASSIGN && plainDest && op.destination.type == VAR_INT && op.args[0].type == VAR_INT)
                op.exec = EXEC_ASSIGN_INT;
            if (op.exec == EXEC_ASSIGN && plainDest && op.destination.type == VAR_FLOAT && op.args[0].type == VAR_FLOAT)
                op.exec = EXEC_ASSIGN_FLOAT;
        } else {
            op.exec = EXEC_UNHANDLED;
        }
    }
    BuildFastOps(*m_body);
    m_body->finished = true;
}

namespace {

int AssignSlot(ScriptOpCode code) {
    switch (code) {
    case OP_SET: return 0;
    case OP_ADD: return 1;
    case OP_SUBTRACT: return 2;
    case OP_MULTIPLY: return 3;
    case OP_DIVIDE: return 4;
    default: return -1;
    }
}

// The typed fast form of an op, or its plain exec kind.
uint8_t FastExec(const CScriptOp& op) {
    int slot = AssignSlot(op.opCode);
    if (op.exec == EXEC_ASSIGN_INT && slot >= 0) return uint8_t(EXEC_INT_SET + slot);
    if (op.exec == EXEC_ASSIGN_FLOAT && slot >= 0) return uint8_t(EXEC_FLT_SET + slot);
    if ((op.exec == EXEC_IF_INT || op.exec == EXEC_IF) && op.opCode >= OP_EQUAL && op.opCode <= OP_GREATER_EQUAL) {
        ScriptVarType a = op.args[0].type, b = op.args[1].type;
        if (a == VAR_INT && b == VAR_INT) return uint8_t(EXEC_IFI_EQ + (op.opCode - OP_EQUAL));
        if (a == VAR_FLOAT && b == VAR_FLOAT) return uint8_t(EXEC_IFF_EQ + (op.opCode - OP_EQUAL));
    }
    return op.exec;
}

}  // namespace

void CScriptFunction::BuildFastOps(CScriptFunctionBody& body) {
    body.fast.clear();
    body.constants.clear();
    auto place = [&body](const ScriptOperand& o, uint8_t& kind, int32_t& index) {
        kind = o.kind;
        index = o.index;
        switch (o.kind) {
        case OPERAND_CONSTANT:
            index = int32_t(body.constants.size());
            body.constants.push_back(const_cast<CScriptVarBase*>(&o.constant));
            break;
        case OPERAND_LOCAL:
            if (index > body.maxLocal) body.maxLocal = index;
            break;
        case OPERAND_GLOBAL:
            if (index > body.maxGlobal) body.maxGlobal = index;
            break;
        default:
            kind = OPERAND_NONE;
            index = 0;
            break;
        }
    };
    for (const CScriptOp& op : body.ops) {
        ScriptFastOp f{};
        f.exec = FastExec(op);
        f.opCode = uint8_t(op.opCode);
        f.jump = op.jump;
        place(op.destination, f.destKind, f.destIndex);
        place(op.args[0], f.aKind, f.aIndex);
        place(op.args[1], f.bKind, f.bIndex);
        // Operands beyond the second are only read through the full op.
        for (int i = 2; i < op.argCount; ++i) {
            if (op.args[i].kind == OPERAND_LOCAL && op.args[i].index > body.maxLocal) body.maxLocal = op.args[i].index;
            if (op.args[i].kind == OPERAND_GLOBAL && op.args[i].index > body.maxGlobal)
                body.maxGlobal = op.args[i].index;
        }
        body.fast.push_back(f);
    }
    ScriptFastOp end{};
    end.exec = EXEC_END;
    body.fast.push_back(end);
}

CScriptFunction* CScriptFunction::FindCallee(const CScriptOp& op, const CScript* global) const {
    if (op.calledScript == CScriptOp::kCallSelf) return m_owner->GetFunction(op.calledFunction);
    return global ? global->GetFunction(op.calledFunction) : nullptr;
}

void CScriptFunction::PassArguments(const CScriptOp& op, CScriptPassVars& block, const CScript* global) const {
    for (int i = 0; i < op.argCount; ++i) {
        CScriptVarBase& slot = block.slots[i];
        const CScriptVarBase& source = OperandValue(op.args[i], m_owner, global);
        if (source.GetType() == VAR_WCHAR && NeedsExpansion(source))
            ExpandInto(slot, source.GetText(), source.GetTextLength());
        else
            slot.CopyFrom(source);
    }
}

void CScriptFunction::Assign(const CScriptOp& op, const CScript* global) {
    CScriptVarBase& dest = OperandValue(op.destination, m_owner, global);
    const CScriptVarBase& src = OperandValue(op.args[0], m_owner, global);
    if (op.opCode == OP_SET) {
        ScriptVarType t = dest.GetType();
        if (t == src.GetType() && t != VAR_NONE && t != VAR_DYNAMIC && t != VAR_WAIT)
            dest.CopyFrom(src);
        else
            dest.SetFrom(src);
    } else {
        dest.ApplyOp(src, op.opCode);
    }
}

namespace {

// int op= int, done in place; false when it cannot be done (logged).
inline void IntAssign(int32_t& d, int32_t s, int32_t op) {
    switch (op) {
    case OP_SET: d = s; return;
    case OP_ADD: d = int32_t(uint32_t(d) + uint32_t(s)); return;
    case OP_SUBTRACT: d = int32_t(uint32_t(d) - uint32_t(s)); return;
    case OP_MULTIPLY: d = int32_t(uint32_t(d) * uint32_t(s)); return;
    case OP_DIVIDE:
        if (s == 0) {
            LogErrorMessage("Error with op %d dealing with ints.", op);
        } else if (!(d == INT32_MIN && s == -1)) {
            d /= s;
        }
        return;
    default: return;
    }
}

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

}  // namespace

namespace {

// The typed fast paths of the interpreter; false when the operands are not of
// the type after all (the caller then does the generic operation).
template <ScriptVarType Type, ScriptOpCode Op>
inline bool TypedAssign(CScriptVarBase& d, CScriptVarBase& v) {
    if (d.GetType() != Type || v.GetType() != Type) return false;
    if constexpr (Type == VAR_INT)
        IntAssign(d.RawInt(), v.RawInt(), Op);
    else
        FloatAssign(d.RawFloat(), v.RawFloat(), Op);
    return true;
}

inline bool IntAssignAny(CScriptVarBase& d, CScriptVarBase& v, int32_t op) {
    if (d.GetType() != VAR_INT || v.GetType() != VAR_INT) return false;
    IntAssign(d.RawInt(), v.RawInt(), op);
    return true;
}

inline bool FloatAssignAny(CScriptVarBase& d, CScriptVarBase& v, int32_t op) {
    if (d.GetType() != VAR_FLOAT || v.GetType() != VAR_FLOAT) return false;
    FloatAssign(d.RawFloat(), v.RawFloat(), op);
    return true;
}

template <ScriptVarType Type>
inline bool TypedCompare(CScriptVarBase& a, CScriptVarBase& b, int32_t op) {
    if (a.GetType() != Type || b.GetType() != Type) return a.Compare(b, op);
    if constexpr (Type == VAR_INT)
        return CompareNumbers<int32_t>(a.RawInt(), b.RawInt(), op);
    else
        return CompareNumbers<float>(a.RawFloat(), b.RawFloat(), op);
}

}  // namespace

CScriptFunction::CallResult CScriptFunction::CallStatement(const CScriptOp& op, int pc, CScriptEngine& engine) {
    const CScript* global = engine.GetGlobalScript();
    CScriptFunction* callee = FindCallee(op, global);
    if (!callee) return CallResult::Done;
    const bool sameScript = callee->m_owner == m_owner;
    bool suspended = false;
    bool waits = false;
    int32_t waitMs = 0;
    if (callee->m_routine) {
        CScriptPassVars block;
        PassArguments(op, block, global);
        block.caller = m_owner->GetIndex();
        callee->m_routine(&block);
        waits = block.Result().GetType() == VAR_WAIT;
        waitMs = block.Result().GetInt();
    } else {
        // A script function takes no parameters and gives no result: it needs
        // no call block.
        if (sameScript) callee->SetReturnTo(m_index, pc + 1);
        suspended = callee->Run(nullptr, 0);
    }
    if (m_owner->IsDeleted()) return CallResult::Stop;
    if (suspended) return CallResult::Suspended;
    if (sameScript) callee->ClearReturnTo();
    if (engine.RunStopped()) return CallResult::Stop;
    if (waits) {
        m_owner->SetWait(waitMs, m_index, pc + 1);
        return CallResult::Suspended;
    }
    return CallResult::Done;
}

CScriptFunction::CallResult CScriptFunction::CallAssign(const CScriptOp& op, CScriptEngine& engine) {
    const CScript* global = engine.GetGlobalScript();
    CScriptFunction* callee = FindCallee(op, global);
    if (!callee) return CallResult::Done;
    CScriptPassVars block;
    if (callee->m_routine) {
        PassArguments(op, block, global);
        callee->m_routine(&block);
    } else {
        callee->Run(nullptr, 0);
    }
    if (m_owner->IsDeleted()) return CallResult::Stop;
    CScriptVarBase& dest = OperandValue(op.destination, m_owner, global);
    CScriptVarBase& result = block.Result();
    if (dest.GetType() == VAR_INT && result.GetType() == VAR_INT) {
        IntAssign(dest.RawInt(), result.RawInt(), op.opCode);
    } else if (dest.GetType() == VAR_FLOAT && result.GetType() == VAR_FLOAT) {
        FloatAssign(dest.RawFloat(), result.RawFloat(), op.opCode);
    } else if (op.opCode == OP_SET && dest.GetType() == VAR_WCHAR && result.GetType() == VAR_WCHAR) {
        dest.SwapText(result);  // the block is dropped right after
    } else if (op.opCode == OP_SET) {
        ScriptVarType t = dest.GetType();
        if (t == result.GetType() && (t == VAR_INT || t == VAR_FLOAT || t == VAR_WCHAR || t == VAR_VECTOR3))
            dest.CopyFrom(result);
        else
            dest.SetFrom(result);
    } else {
        dest.ApplyOp(result, op.opCode);
    }
    if (engine.RunStopped()) return CallResult::Stop;
    return CallResult::Done;
}


void CScriptFunction::RunNative(CScriptPassVars* block) const {
    if (block) {
        m_routine(block);
        return;
    }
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
    if (engine->m_runDepth == 0 ? !engine->BeginActivation() : engine->RunStopped()) return false;
    if (engine->m_runDepth >= CScriptEngine::kMaxRunDepth) {
        LogErrorMessage("Script calls nested too deeply: function %s of script %s not run.", m_name,
                        m_owner->GetPath());
        return false;
    }
    // The run reference keeps the script (and so these ops) alive until the
    // run ends, also when a native deletes it meanwhile.
    ScriptRunRef runRef(m_owner);
    ++engine->m_runDepth;
    struct DepthGuard {
        CScriptEngine* e;
        ~DepthGuard() {
            if (--e->m_runDepth == 0) e->EndActivation();
        }
    } depthGuard{engine};
    // The ops the activation may still run, kept here while this function
    // runs: the engine's count is brought up to date before every call and
    // at the end, so it is right at every return.
    int64_t opsLeft = engine->m_opsLeft;

    const CScriptFunctionBody& body = *m_body;
    const ScriptFastOp* fast = body.fast.data();
    const int n = int(body.ops.size());
    CScript* self = m_owner;
    const CScript* global = engine->GetGlobalScript();
    // Operand tables by ScriptOperandKind. The variable tables only change
    // inside calls, so they are taken again after each one.
    CScriptVarBase* noneTable[1] = {&NoneValue()};
    CScriptVarBase* const* tables[4] = {noneTable, body.constants.data(), nullptr, nullptr};
    auto refresh = [&]() -> bool {
        global = engine->GetGlobalScript();
        if (body.maxLocal >= self->GetVarCount()) return false;
        if (body.maxGlobal >= 0 && (!global || body.maxGlobal >= global->GetVarCount())) return false;
        tables[2] = self->VarBases();
        tables[3] = global ? global->VarBases() : nullptr;
        return true;
    };
    if (!refresh()) return false;
#define SCRIPT_VALUE(kind, index) TableValue(tables, kind, index)

    static void* const kLabels[] = {
        &&L_SKIP,        &&L_GOTO,    &&L_GOTO_MISSING, &&L_IF,         &&L_IF_FALSE,  &&L_CALL,
        &&L_CALL_ASSIGN, &&L_ASSIGN,  &&L_ASSIGN_INT,   &&L_ASSIGN_FLOAT, &&L_IF_INT,  &&L_RETURN,
        &&L_UNHANDLED,   &&L_END,
        &&L_INT_SET, &&L_INT_ADD, &&L_INT_SUB, &&L_INT_MUL, &&L_INT_DIV,
        &&L_FLT_SET, &&L_FLT_ADD, &&L_FLT_SUB, &&L_FLT_MUL, &&L_FLT_DIV,
        &&L_IFI_EQ, &&L_IFI_NE, &&L_IFI_GT, &&L_IFI_LT, &&L_IFI_LE, &&L_IFI_GE,
        &&L_IFF_EQ, &&L_IFF_NE, &&L_IFF_GT, &&L_IFF_LT, &&L_IFF_LE, &&L_IFF_GE,
    };
    static_assert(sizeof(kLabels) / sizeof(kLabels[0]) == EXEC_COUNT, "one label per exec kind");
    int pc = start < 0 ? 0 : (start > n ? n : start);
    const ScriptFastOp* f = &fast[pc];
    // One dispatch point; the optimiser copies it into every handler.
#define SCRIPT_NEXT(target) \
    do {                    \
        pc = (target);      \
        goto dispatch;      \
    } while (0)
dispatch:
    f = fast + pc;
    if (__builtin_expect(--opsLeft < 0, 0)) goto L_OUT_OF_OPS;
    goto* kLabels[f->exec];

L_OUT_OF_OPS:
    // Passing the end is no op of its own.
    if (f->exec == EXEC_END) {
        opsLeft = 0;
        goto L_END;
    }
    engine->StopActivation(m_name, m_owner->GetPath());
    return false;

L_SKIP:
    SCRIPT_NEXT(pc + 1);

    // Typed assignments and comparisons: when the operands are not of the
    // compiled types after all, the generic operation does the work.
#define SCRIPT_TYPED_ASSIGN(label, fn)                                                           \
    label:                                                                                       \
    if (!fn(SCRIPT_VALUE(f->destKind, f->destIndex), SCRIPT_VALUE(f->aKind, f->aIndex))) \
        Assign(body.ops[size_t(pc)], global);                                                    \
    SCRIPT_NEXT(pc + 1);
    SCRIPT_TYPED_ASSIGN(L_INT_SET, (TypedAssign<VAR_INT, OP_SET>))
    SCRIPT_TYPED_ASSIGN(L_INT_ADD, (TypedAssign<VAR_INT, OP_ADD>))
    SCRIPT_TYPED_ASSIGN(L_INT_SUB, (TypedAssign<VAR_INT, OP_SUBTRACT>))
    SCRIPT_TYPED_ASSIGN(L_INT_MUL, (TypedAssign<VAR_INT, OP_MULTIPLY>))
    SCRIPT_TYPED_ASSIGN(L_INT_DIV, (TypedAssign<VAR_INT, OP_DIVIDE>))
    SCRIPT_TYPED_ASSIGN(L_FLT_SET, (TypedAssign<VAR_FLOAT, OP_SET>))
    SCRIPT_TYPED_ASSIGN(L_FLT_ADD, (TypedAssign<VAR_FLOAT, OP_ADD>))
    SCRIPT_TYPED_ASSIGN(L_FLT_SUB, (TypedAssign<VAR_FLOAT, OP_SUBTRACT>))
    SCRIPT_TYPED_ASSIGN(L_FLT_MUL, (TypedAssign<VAR_FLOAT, OP_MULTIPLY>))
    SCRIPT_TYPED_ASSIGN(L_FLT_DIV, (TypedAssign<VAR_FLOAT, OP_DIVIDE>))
#undef SCRIPT_TYPED_ASSIGN

#define SCRIPT_TYPED_IF(label, fn)                                                                      \
    label:                                                                                              \
    SCRIPT_NEXT(fn(SCRIPT_VALUE(f->aKind, f->aIndex), SCRIPT_VALUE(f->bKind, f->bIndex), f->opCode) \
                    ? pc + 1                                                                            \
                    : f->jump);
    SCRIPT_TYPED_IF(L_IFI_EQ, TypedCompare<VAR_INT>)
    SCRIPT_TYPED_IF(L_IFI_NE, TypedCompare<VAR_INT>)
    SCRIPT_TYPED_IF(L_IFI_GT, TypedCompare<VAR_INT>)
    SCRIPT_TYPED_IF(L_IFI_LT, TypedCompare<VAR_INT>)
    SCRIPT_TYPED_IF(L_IFI_LE, TypedCompare<VAR_INT>)
    SCRIPT_TYPED_IF(L_IFI_GE, TypedCompare<VAR_INT>)
    SCRIPT_TYPED_IF(L_IFF_EQ, TypedCompare<VAR_FLOAT>)
    SCRIPT_TYPED_IF(L_IFF_NE, TypedCompare<VAR_FLOAT>)
    SCRIPT_TYPED_IF(L_IFF_GT, TypedCompare<VAR_FLOAT>)
    SCRIPT_TYPED_IF(L_IFF_LT, TypedCompare<VAR_FLOAT>)
    SCRIPT_TYPED_IF(L_IFF_LE, TypedCompare<VAR_FLOAT>)
    SCRIPT_TYPED_IF(L_IFF_GE, TypedCompare<VAR_FLOAT>)
#undef SCRIPT_TYPED_IF

L_ASSIGN_INT:
    if (!IntAssignAny(SCRIPT_VALUE(f->destKind, f->destIndex), SCRIPT_VALUE(f->aKind, f->aIndex), f->opCode))
        Assign(body.ops[size_t(pc)], global);
    SCRIPT_NEXT(pc + 1);
L_ASSIGN_FLOAT:
    if (!FloatAssignAny(SCRIPT_VALUE(f->destKind, f->destIndex), SCRIPT_VALUE(f->aKind, f->aIndex), f->opCode))
        Assign(body.ops[size_t(pc)], global);
    SCRIPT_NEXT(pc + 1);
L_IF_INT:
    SCRIPT_NEXT(TypedCompare<VAR_INT>(SCRIPT_VALUE(f->aKind, f->aIndex), SCRIPT_VALUE(f->bKind, f->bIndex), f->opCode)
                    ? pc + 1
                    : f->jump);
L_IF:
    SCRIPT_NEXT(SCRIPT_VALUE(f->aKind, f->aIndex).Compare(SCRIPT_VALUE(f->bKind, f->bIndex), f->opCode) ? pc + 1
                                                                                                    : f->jump);
L_IF_FALSE:
    SCRIPT_NEXT(f->jump);
L_GOTO:
    SCRIPT_NEXT(f->jump);
L_GOTO_MISSING:
    LogErrorMessage("Goto command missing target.");
    SCRIPT_NEXT(pc + 1);
L_ASSIGN:
    Assign(body.ops[size_t(pc)], global);
    SCRIPT_NEXT(pc + 1);
L_CALL:
    engine->m_opsLeft = opsLeft;
    {
        const CallResult called = CallStatement(body.ops[size_t(pc)], pc, *engine);
        opsLeft = engine->m_opsLeft;
        if (called == CallResult::Suspended) return true;
        if (called == CallResult::Stop) return false;
    }
    if (!refresh()) return false;
    SCRIPT_NEXT(pc + 1);
L_CALL_ASSIGN:
    engine->m_opsLeft = opsLeft;
    {
        const CallResult called = CallAssign(body.ops[size_t(pc)], *engine);
        opsLeft = engine->m_opsLeft;
        if (called == CallResult::Stop || !refresh()) return false;
    }
    SCRIPT_NEXT(pc + 1);
L_UNHANDLED:
    LogErrorMessage("Unhandled OP of %d.", int(body.ops[size_t(pc)].opCode));
    SCRIPT_NEXT(pc + 1);
L_RETURN:
L_END:
#undef SCRIPT_NEXT
#undef SCRIPT_VALUE
    engine->m_opsLeft = opsLeft;
    if (start != 0) ResumeCaller();
    return false;
}

void CScriptFunction::ResumeCaller() {
    if (m_returnFunction < 0) return;
    int32_t function = m_returnFunction;
    int32_t op = m_returnOp;
    m_returnFunction = -1;
    if (CScriptFunction* caller = m_owner->GetFunction(function)) caller->Run(nullptr, op);
}

namespace {

// The upper-case narrow name of a token (at most 31 characters) into name.
void TokenName(const char16_t* begin, const char16_t* end, char* name) {
    size_t n = 0;
    bool ascii = true;
    for (const char16_t* p = begin; p < end && n < CScriptFunction::kTokenNameMax; ++p) {
        char16_t c = *p;
        if (c >= 0x80) ascii = false;
        name[n++] = (c >= u'a' && c <= u'z') ? char(c - u'a' + 'A') : char(c);
    }
    name[n] = 0;
    if (ascii) return;
    std::string upper = scripttext::NarrowUpper(begin, end, CScriptFunction::kTokenNameMax);
    std::memcpy(name, upper.c_str(), upper.size() + 1);
}

}  // namespace

bool CScriptFunction::NeedsExpansion(const CScriptVarBase& value) {
    const char16_t* in = value.GetText();
    const uint32_t length = value.GetTextLength();
    for (uint32_t i = 0; i < length; ++i)
        if (in[i] == u'\\' || in[i] == u'$') return true;
    return false;
}

void CScriptFunction::ExpandString(CScriptVarBase& value) const {
    if (!value.GetText() || !NeedsExpansion(value)) return;
    ExpandInto(value, value.GetText(), value.GetTextLength());
}

void CScriptFunction::ExpandInto(CScriptVarBase& dest, const char16_t* in, uint32_t length) const {

    CScriptEngine* engine = CScriptEngine::Instance();
    const CScript* global = engine ? engine->GetGlobalScript() : nullptr;
    // Built straight into dest's buffer unless dest holds the source text.
    char16_t local[kExpandSize];
    const bool direct = dest.GetText() != in;
    char16_t* out = direct ? dest.ReserveText(kExpandSize) : local;
    if (!out) out = local;
    const bool inPlace = direct && out != local;
    const size_t limit = kExpandSize - 1;
    size_t n = 0;
    auto put = [&](char16_t c) {
        if (n < limit) out[n++] = c;
    };
    const char16_t* p = in;
    const char16_t* end = in + length;
    while (p < end && n < limit) {
        if (*p == u'\\' && p + 1 < end && (p[1] == u'\\' || p[1] == u'n' || p[1] == u'"')) {
            put(p[1] == u'n' ? u'\n' : p[1]);
            p += 2;
        } else if (*p == u'$' && p + 1 < end && p[1] == u'$') {
            put(u'$');
            p += 2;
        } else if (*p == u'$') {
            const char16_t* nameBegin = p + 1;
            const char16_t* nameEnd = nameBegin;
            while (nameEnd < end && *nameEnd != u'$') ++nameEnd;
            const char16_t* cut = nameEnd - nameBegin > ptrdiff_t(kTokenNameMax) ? nameBegin + kTokenNameMax : nameEnd;
            char name[kTokenNameMax + 1];
            TokenName(nameBegin, cut, name);
            const CScriptVar* var = nullptr;
            int index = m_owner->FindVarIndex(name);
            if (index >= 0)
                var = m_owner->GetVar(index);
            else if (global && (index = global->FindVarIndex(name)) >= 0)
                var = global->GetVar(index);
            if (var)
                n += var->ToText(out + n, kExpandSize - n);
            else
                LogErrorMessage("Unable to find string token %s in script %s.", name, m_owner->GetPath());
            p = nameEnd < end ? nameEnd + 1 : end;
        } else {
            put(*p++);
        }
    }
    if (inPlace)
        dest.SetTextLength(n);
    else
        dest.SetText(out, n);
}
