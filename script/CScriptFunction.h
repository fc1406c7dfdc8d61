// A function of a script: either compiled (its ops, shared by every script
// loaded from the same file) or native (a routine of the engine), with its
// signature and the per-script return-to state of the wait chain.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "script/CScriptOp.h"
#include "script/CScriptVarBase.h"

class CScript;
class CScriptEngine;

// A native routine: reads its parameters from slots 0..8, writes its result
// into slot 9 (Set), changes nothing else of the block.
using ScriptFunctionCallback = void (*)(CScriptPassVars* block);

// Where the interpreter finds an operand of a fast op.
enum ScriptSlotKind : uint8_t {
    SLOT_NONE = 0,      // a value that every operation refuses
    SLOT_CONSTANT = 1,  // `index` into the body's constants
    SLOT_VARIABLE = 2,  // `index` into the running function's variable table
};

struct ScriptSlot {
    ScriptSlotKind kind;
    int32_t index;
};

// The interpreter's compact form of an op: the destination and the two
// values of an assignment or an if. A call keeps in `a` its first argument in
// the body's callArgs and in `b` the called function's index. Jumps are
// relative to the op.
struct ScriptFastOp {
    int32_t dest, a, b;  // slot indices by their kinds
    int32_t jump;        // goto: to the op after the label; if: when false
    int32_t trueJump;    // if: when true (1, or the target of the goto it takes)
    union {
        int32_t i;
        float f;
    } constant;          // the constant operand of a _K form
    uint8_t exec;        // ScriptExec
    uint8_t opCode;
    uint8_t trueCost;    // if: ops a true if runs beyond itself (1 when it takes its goto)
    ScriptSlotKind destKind, aKind, bKind;
    uint8_t argCount;    // a call: its arguments
    bool callsOwnScript; // a call: of a function of the running script (else of script 0)
};

// The compiled statements of one function; shared, never changed once the
// function is finished.
struct CScriptFunctionBody {
    std::vector<CScriptOp> ops;
    // Filled by Finish: one fast op per op and a closing end op; the values
    // of the constant operands; the arguments of calls; and the variables
    // the ops name, each once (a function's variable table holds them in
    // this order).
    std::vector<ScriptFastOp> fast;
    std::vector<CScriptVarBase*> constants;
    std::vector<ScriptSlot> callArgs;
    std::vector<ScriptOperand> variables;  // kind OPERAND_LOCAL or OPERAND_GLOBAL, and index
    int32_t maxLocal = -1;                 // highest variable index any op names
    int32_t maxGlobal = -1;
    bool finished = false;
};

class CScriptFunction {
public:
    static constexpr size_t kNameSize = 32;
    // Output limit of ExpandString (terminator included) and of a token name.
    static constexpr size_t kExpandSize = 2024;
    static constexpr size_t kTokenNameMax = 31;

    // The name is cut to 31 characters and upper-cased. A null signature
    // gives the empty one (no parameters, no result).
    CScriptFunction(CScript* owner, int32_t index, const char* name, ScriptFunctionCallback routine,
                    std::shared_ptr<CScriptPassVars> signature, std::shared_ptr<CScriptFunctionBody> body);
    virtual ~CScriptFunction();
    CScriptFunction(const CScriptFunction&) = delete;
    CScriptFunction& operator=(const CScriptFunction&) = delete;

    const char* GetName() const { return m_name; }
    int32_t GetIndex() const { return m_index; }
    CScript* GetOwner() const { return m_owner; }
    ScriptFunctionCallback GetRoutine() const { return m_routine; }
    const CScriptPassVars& GetSignature() const { return *m_signature; }
    // Number of leading signature slots that are typed (0..9).
    int GetParmCount() const { return m_parmCount; }

    // Appends a new op and answers its index (-1 when the function is already
    // finished or is native).
    int AddOp();
    CScriptOp* GetOp(int index);
    int GetOpCount() const { return m_body ? int(m_body->ops.size()) : 0; }
    const std::shared_ptr<CScriptFunctionBody>& GetBody() const { return m_body; }
    // Decides once how each op runs: skip targets of ifs, goto targets.
    void Finish();

    // Runs the function from op `start` with the call block (may be null).
    // True when it suspended (it or a callee started a wait).
    bool Run(CScriptPassVars* block, int start);
    // Replaces the text of a VAR_WCHAR value by its expansion (escapes and
    // $name$ tokens of this function's script, then of script 0).
    void ExpandString(CScriptVarBase& value) const;
    // Writes the expansion of the text into dest (which may hold that text).
    void ExpandInto(CScriptVarBase& dest, const char16_t* text, uint32_t length) const;
    // True when the text holds a backslash or a '$'.
    static bool NeedsExpansion(const CScriptVarBase& value);
    // Index of the first label op named exactly `name`, -1 when none.
    int FindLabel(const char16_t* name) const;

    void SetReturnTo(int32_t function, int32_t op) {
        m_returnFunction = function;
        m_returnOp = op;
    }
    void ClearReturnTo() { m_returnFunction = -1; }
    int32_t GetReturnFunction() const { return m_returnFunction; }
    int32_t GetReturnOp() const { return m_returnOp; }
    // When a return-to is recorded: clears it and runs that function of the
    // same script from the recorded op.
    void ResumeCaller();

private:
    enum class CallResult { Done, Suspended, Stop };
    // The run of a finished script function inside the engine's activation.
    [[gnu::noinline]] bool Execute(CScriptEngine& engine, int start);
    CallResult CallStatement(const ScriptFastOp& f, CScriptEngine& engine);
    CallResult CallAssign(const ScriptFastOp& f, CScriptEngine& engine);
    // Runs a script callee of a call op (false when it did not suspend).
    static bool RunCallee(CScriptFunction& callee, CScriptEngine& engine);
    CScriptFunction* FindCallee(const ScriptFastOp& f, const CScriptEngine& engine) const;
    CallResult CallScript(CScriptFunction& callee, const ScriptFastOp& f, CScriptEngine& engine);
    CallResult CallNative(CScriptFunction& callee, const ScriptFastOp& f, CScriptEngine& engine);
    void PassArguments(const ScriptFastOp& f, CScriptPassVars& block) const;
    // The value in a slot of the running function.
    CScriptVarBase& SlotValue(ScriptSlotKind kind, int32_t index) const;
    // True when the variable table is filled for the engine's global script
    // of now, or could be filled (false when a variable it names does not
    // exist).
    bool VariablesBound(const CScriptEngine& engine);
    bool BindVariables(const CScriptEngine& engine);
    void BuildFastOps(bool typed);
    [[gnu::noinline]] void RunNative(CScriptPassVars* block) const;

    CScript* m_owner;
    int32_t m_index;
    ScriptFunctionCallback m_routine;
    std::shared_ptr<CScriptPassVars> m_signature;
    std::shared_ptr<CScriptFunctionBody> m_body;  // null for a native
    int m_parmCount = 0;
    // The variables the body names, of this script or of script 0, in the
    // order of the body's variables; filled for the global script of the
    // engine's epoch m_boundEpoch (0: not filled).
    std::vector<CScriptVarBase*> m_variables;
    uint32_t m_boundEpoch = 0;
    int32_t m_returnFunction = -1;
    int32_t m_returnOp = -1;
    char m_name[kNameSize];
};
