// A script function: its ops, how they are prepared for the interpreter when
// the function is finished (fast ops and operand tables), the return-to chain
// and the expansion of strings passed to functions. The interpreter itself is
// in CScriptFunctionRun.cpp.
#include "script/CScriptFunction.h"

#include <cstdint>
#include <cstring>

#include "core/Log.h"
#include "script/CScript.h"
#include "script/CScriptEngine.h"
#include "script/ScriptText.h"

namespace {

// One empty signature is made at the first call and shared afterwards. It stands in for a null
// one, so GetSignature can dereference m_signature unchecked.
std::shared_ptr<CScriptPassVars> EmptySignature() {
    static const std::shared_ptr<CScriptPassVars> empty = std::make_shared<CScriptPassVars>();
    return empty;
}

// An always-false if counts as a real op even without an opcode: it has a block of its own to jump
// over, so it may end the skip of an if before it.
bool PassesOver(const CScriptOp& op) { return op.opCode == OP_NONE && !(op.kind == OPKIND_IF && op.alwaysFalse); }

}  // namespace

// A routine decides the kind: a native gets a null body even if one is passed in, and AddOp,
// GetOp, FindLabel and Finish take that null as the sign to do nothing.
CScriptFunction::CScriptFunction(CScript* owner, int32_t index, const char* name, ScriptFunctionCallback routine,
                                 std::shared_ptr<CScriptPassVars> signature, std::shared_ptr<CScriptFunctionBody> body)
    : m_owner(owner), m_index(index), m_routine(routine), m_signature(signature ? std::move(signature) : EmptySignature()),
      m_body(routine ? nullptr : (body ? std::move(body) : std::make_shared<CScriptFunctionBody>())) {
    std::string upper = scripttext::UpperName(name ? name : "", kNameSize - 1);
    std::memcpy(m_name, upper.c_str(), upper.size() + 1);
    m_parmCount = m_signature->GetParmCount();
}

CScriptFunction::~CScriptFunction() = default;

// Answers an index rather than a pointer because growing the vector can move the ops; a pointer
// from GetOp holds only until the next AddOp.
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
        // Lengths are compared first, so memcmp stays inside both texts. The match is on raw code
        // units and thus case-sensitive; of two equal labels the lower index wins.
        if (label.GetTextLength() == length && std::memcmp(label.GetText(), name, length * sizeof(char16_t)) == 0)
            return int(i);
    }
    return -1;
}

// The body is shared, so a second script loaded from the same file finds it finished and leaves at
// once. Exec kinds and jumps are settled for the whole list before BuildFastOps, which looks ahead
// to the op after an if.
void CScriptFunction::Finish() {
    if (!m_body || m_body->finished) return;
    std::vector<CScriptOp>& ops = m_body->ops;
    const int n = int(ops.size());
    for (int i = 0; i < n; ++i) {
        CScriptOp& op = ops[size_t(i)];
        // Counts leading operands only: the kinds local, constant, none, local give 2, and the
        // fourth is not passed to a call.
        op.argCount = 0;
        while (op.argCount < CScriptOp::kArgCount && op.args[op.argCount].kind != OPERAND_NONE) ++op.argCount;
        // Tested before the opcode, as an always-false if may carry OP_NONE and would otherwise
        // become EXEC_SKIP and let its block run.
        if (op.kind == OPKIND_IF) {
            op.exec = op.alwaysFalse ? EXEC_IF_FALSE : EXEC_IF;
            // A false if passes over the deeper ops behind it up to the next op
            // that is not passed over anyway and stands at its depth or above.
            int j = i + 1;
            while (j < n && (PassesOver(ops[size_t(j)]) || ops[size_t(j)].braceDepth > op.braceDepth)) ++j;
            // Still an absolute index here. An if at op 4 with depth 1, followed by ops 5 and 6 at
            // depth 2 and a coded op 7 at depth 1, gets 7. With nothing to stop at it gets n, the
            // place of the closing end op.
            op.jump = j;
        } else if (op.opCode == OP_NONE) {
            op.exec = EXEC_SKIP;
        } else if (op.opCode == OP_GOTO) {
            int label = FindLabel(op.args[0].constant.GetText());
            op.kind = OPKIND_GOTO_RESOLVED;
            op.exec = label < 0 ? EXEC_GOTO_MISSING : EXEC_GOTO;
            // The label op itself is stepped over: a label at op 9 gives 10, and a label that is
            // the last op gives n, which ends the function. A missing label is reported only when
            // the goto runs.
            op.jump = label < 0 ? -1 : label + 1;
        } else if (op.kind == OPKIND_RETURN) {
            op.exec = EXEC_RETURN;
        } else if (op.opCode == OP_CALL) {
            op.exec = op.calledScript == -1 ? EXEC_SKIP : EXEC_CALL;
        } else if (op.opCode == OP_SET || (op.opCode >= OP_ADD && op.opCode <= OP_MULTIPLY)) {
            op.exec = op.calledScript == -1 ? EXEC_ASSIGN : EXEC_CALL_ASSIGN;
        } else {
            op.exec = EXEC_UNHANDLED;
        }
    }
    const CScriptEngine* engine = CScriptEngine::Instance();
    BuildFastOps(!(engine && engine->PlainInterpreter()));
    // Set last, since Run and RunCallee take it as leave to read the fast ops.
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

bool IsVariable(const ScriptOperand& o) { return o.kind == OPERAND_LOCAL || o.kind == OPERAND_GLOBAL; }

// A number operand of the compiled type: a variable, or a constant that holds
// a value of that type.
bool IsNumber(const ScriptOperand& o, ScriptVarType type) {
    if (o.type != type) return false;
    return IsVariable(o) || (o.kind == OPERAND_CONSTANT && o.constant.GetType() == type);
}

void KeepConstant(const ScriptOperand& o, ScriptFastOp& f) {
    if (o.type == VAR_INT)
        f.constant.i = o.constant.GetInt();
    else
        f.constant.f = o.constant.GetFloat();
}

// The typed form of an assignment without call, or EXEC_ASSIGN.
uint8_t TypedAssign(const CScriptOp& op, ScriptFastOp& f) {
    const int slot = AssignSlot(op.opCode);
    const ScriptOperand& src = op.args[0];
    const ScriptVarType type = op.destination.type;
    if (slot < 0 || !IsVariable(op.destination) || (type != VAR_INT && type != VAR_FLOAT) || !IsNumber(src, type))
        return EXEC_ASSIGN;
    const int first = type == VAR_INT ? EXEC_INT_SET : EXEC_FLT_SET;
    if (src.kind != OPERAND_CONSTANT) return uint8_t(first + slot);
    KeepConstant(src, f);
    // The constant forms follow the five variable forms. An int multiply by a constant gives
    // EXEC_INT_SET + 5 + 3, the ninth kind of the int family.
    return uint8_t(first + 5 + slot);
}

// The typed form of a comparison of a variable, or EXEC_IF.
uint8_t TypedIf(const CScriptOp& op, ScriptFastOp& f) {
    const ScriptVarType type = op.args[0].type;
    if (op.opCode < OP_EQUAL || op.opCode > OP_GREATER_EQUAL || (type != VAR_INT && type != VAR_FLOAT) ||
        !IsVariable(op.args[0]) || !IsNumber(op.args[1], type))
        return EXEC_IF;
    // Adds the operator's distance from OP_EQUAL, so the comparison opcodes and the exec kinds
    // must keep the same order. A distance of 2 against a constant ends up 2 + 6 = 8 kinds after
    // the first.
    const int first = (type == VAR_INT ? EXEC_IFI_EQ : EXEC_IFF_EQ) + (op.opCode - OP_EQUAL);
    if (op.args[1].kind != OPERAND_CONSTANT) return uint8_t(first);
    KeepConstant(op.args[1], f);
    return uint8_t(first + 6);
}

// The slot of an operand: its constant's or its variable's entry, added
// when not there yet.
ScriptSlot SlotOf(CScriptFunctionBody& body, const ScriptOperand& o) {
    if (o.kind == OPERAND_CONSTANT) {
        // Constants are not merged: each use gets an entry pointing into the op itself. The ops
        // must therefore not move once this table is built, which AddOp ensures by refusing a
        // finished body.
        body.constants.push_back(const_cast<CScriptVarBase*>(&o.constant));
        return {SLOT_CONSTANT, int32_t(body.constants.size()) - 1};
    }
    if (!IsVariable(o)) return {SLOT_NONE, 0};
    // Kind and index together identify a variable: starting from an empty table, local 3, global 3
    // and local 3 again get slots 0, 1 and 0.
    for (size_t i = 0; i < body.variables.size(); ++i)
        if (body.variables[i].kind == o.kind && body.variables[i].index == o.index) return {SLOT_VARIABLE, int32_t(i)};
    ScriptOperand& v = body.variables.emplace_back();
    v.kind = o.kind;
    v.index = o.index;
    return {SLOT_VARIABLE, int32_t(body.variables.size()) - 1};
}

}  // namespace

void CScriptFunction::BuildFastOps(bool typed) {
    CScriptFunctionBody& body = *m_body;
    body.fast.clear();
    // The highest indices let BindVariables check the whole function with two comparisons, so the
    // handlers need no range test at each access.
    auto note = [&body](const ScriptOperand& o) {
        if (o.kind == OPERAND_LOCAL && o.index > body.maxLocal) body.maxLocal = o.index;
        if (o.kind == OPERAND_GLOBAL && o.index > body.maxGlobal) body.maxGlobal = o.index;
    };
    const int n = int(body.ops.size());
    for (int i = 0; i < n; ++i) {
        const CScriptOp& op = body.ops[size_t(i)];
        note(op.destination);
        note(op.args[0]);
        note(op.args[1]);
        for (int a = 2; a < op.argCount; ++a) note(op.args[a]);
        ScriptFastOp f{};
        f.exec = op.exec;
        f.opCode = uint8_t(op.opCode);
        f.jump = op.jump - i;
        f.trueJump = 1;
        // Only f.exec is replaced. op.exec keeps the generic kind, so the tests below give slots
        // to typed ops too, and a constant form can fall back on the slot of its constant.
        if (typed && op.exec == EXEC_ASSIGN) f.exec = TypedAssign(op, f);
        if (typed && op.exec == EXEC_IF) f.exec = TypedIf(op, f);
        // An if whose block is one goto takes the goto itself when true.
        if (typed && op.exec == EXEC_IF && op.jump == i + 2 && body.ops[size_t(i) + 1].exec == EXEC_GOTO) {
            // With an if at 4, its goto at 5 and a goto target of 12, jump is 2, trueJump is 8 and
            // trueCost is 1: the goto is counted though it is not dispatched.
            f.trueJump = body.ops[size_t(i) + 1].jump - i;
            f.trueCost = 1;
        }
        if (op.exec == EXEC_ASSIGN || op.exec == EXEC_CALL_ASSIGN) {
            const ScriptSlot d = SlotOf(body, op.destination);
            f.destKind = d.kind, f.dest = d.index;
        }
        if (op.exec == EXEC_IF || op.exec == EXEC_ASSIGN) {
            const ScriptSlot a = SlotOf(body, op.args[0]), b = SlotOf(body, op.args[1]);
            f.aKind = a.kind, f.a = a.index, f.bKind = b.kind, f.b = b.index;
        }
        if (op.exec == EXEC_CALL || op.exec == EXEC_CALL_ASSIGN) {
            // The start is taken before the arguments are added: after five earlier entries, a
            // call with three arguments gets 5 and owns entries 5 to 7.
            f.a = int32_t(body.callArgs.size());
            f.b = op.calledFunction;
            f.argCount = op.argCount;
            f.callsOwnScript = op.calledScript == CScriptOp::kCallSelf;
            for (int a = 0; a < op.argCount; ++a) body.callArgs.push_back(SlotOf(body, op.args[a]));
        }
        // One push per op, skips included, keeps fast op and op indices equal. Start positions,
        // return-to ops and the message for an unhandled op depend on that.
        body.fast.push_back(f);
    }
    ScriptFastOp end{};
    end.exec = EXEC_END;
    body.fast.push_back(end);
}

bool CScriptFunction::BindVariables(const CScriptEngine& engine) {
    const CScriptFunctionBody& body = *m_body;
    const CScript* global = engine.GetGlobalScript();
    // Cleared first, so a bind that fails below leaves the table marked as not filled.
    m_boundEpoch = 0;
    if (body.maxLocal >= m_owner->GetVarCount()) return false;
    if (body.maxGlobal >= 0 && (!global || body.maxGlobal >= global->GetVarCount())) return false;
    // Sized once: a nested run of this function may bind again while an
    // outer run holds the table.
    if (m_variables.size() != body.variables.size()) m_variables.resize(body.variables.size());
    for (size_t i = 0; i < body.variables.size(); ++i) {
        const ScriptOperand& v = body.variables[i];
        m_variables[i] = v.kind == OPERAND_LOCAL ? m_owner->GetVar(v.index) : global->GetVar(v.index);
    }
    m_boundEpoch = engine.GetGlobalEpoch();
    return true;
}

void CScriptFunction::ResumeCaller() {
    if (m_returnFunction < 0) return;
    int32_t function = m_returnFunction;
    int32_t op = m_returnOp;
    // Cleared before the run, because the caller may call this function again and record a new
    // return-to, which a later clearing would wipe out.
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
    // The loop has cut characters from 0x80 up to one byte, so a name with such a character is
    // made again as a whole. ASCII names need no temporary string.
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
    // Only the start of dest's text is compared, so a source that begins further inside dest's
    // buffer must not be passed.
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
        // Before another character, or at the end of the text, a backslash is copied as it stands
        // and the next character is looked at by itself.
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
            // Only the name for the lookup is cut. Reading goes on behind the closing '$' of the
            // full token, or at the end of the text when the token is not closed.
            const char16_t* cut = nameEnd - nameBegin > ptrdiff_t(kTokenNameMax) ? nameBegin + kTokenNameMax : nameEnd;
            char name[kTokenNameMax + 1];
            TokenName(nameBegin, cut, name);
            const CScriptVar* var = nullptr;
            // The function's own script is asked first, so its variable hides one of the same name
            // in script 0. A name found in neither adds nothing to the output.
            int index = m_owner->FindVarIndex(name);
            if (index >= 0)
                var = m_owner->GetVar(index);
            else if (global && (index = global->FindVarIndex(name)) >= 0)
                var = global->GetVar(index);
            if (var)
                n += var->ToText(out + n, kExpandSize - n);
            else
                LogErrorMessage("Unable to find string token %s in script %s.", name, m_owner->GetPath());
            // The inserted value is not scanned again, as p moves over the source only: a '$'
            // inside a variable's text comes out unchanged.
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
