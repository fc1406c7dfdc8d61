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

// The interpreter's compact form of an op. Its operands are found in the
// running function's operand table from `operands` on: the destination, then
// the arguments (an if: its two values). Jumps are relative to the op.
struct ScriptFastOp {
    int32_t operands;
    int32_t jump;       // goto: to the op after the label; if: when false
    int32_t trueJump;   // if: when true (1, or the target of the goto it takes)
    union {
        int32_t i;
        float f;
    } constant;         // the constant operand of a _K form
    uint8_t exec;       // ScriptExec
    uint8_t opCode;
    uint8_t trueCost;   // if: ops a true if runs beyond itself (1 when it takes its goto)
};

// Where one entry of an operand table comes from.
struct ScriptOperandSource {
    ScriptOperandKind kind;
    int32_t index;                    // a variable's index
    const CScriptVarBase* constant;   // OPERAND_CONSTANT: the value in the op
};

// The compiled statements of one function; shared, never changed once the
// function is finished.
struct CScriptFunctionBody {
    std::vector<CScriptOp> ops;
    // Filled by Finish: one fast op per op and a closing end op, and the
    // sources of the operand tables.
    std::vector<ScriptFastOp> fast;
    std::vector<ScriptOperandSource> operands;
    int32_t maxLocal = -1;   // highest variable index any op names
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
    CallResult CallStatement(const CScriptOp& op, CScriptVarBase* const* args, int pc, CScriptEngine& engine);
    CallResult CallAssign(const CScriptOp& op, CScriptVarBase* const* operands, CScriptEngine& engine);
    // Runs a script callee of a call op (false when it did not suspend).
    static bool RunCallee(CScriptFunction& callee, CScriptEngine& engine);
    CScriptFunction* FindCallee(const CScriptOp& op, const CScript* global) const;
    void PassArguments(const CScriptOp& op, CScriptVarBase* const* args, CScriptPassVars& block) const;
    // Fills the operand table for the global script of now; false when a
    // variable it names does not exist.
    bool BindOperands(const CScript* global);
    bool OperandsBoundTo(const CScript* global) const;
    void BuildFastOps(bool typed);
    [[gnu::noinline]] void RunNative(CScriptPassVars* block) const;

    CScript* m_owner;
    int32_t m_index;
    ScriptFunctionCallback m_routine;
    std::shared_ptr<CScriptPassVars> m_signature;
    std::shared_ptr<CScriptFunctionBody> m_body;  // null for a native
    int m_parmCount = 0;
    // The operand table of this script's run of the body: a pointer per
    // ScriptOperandSource (the variable of this script or of script 0, the
    // constant, or a value that every operation refuses).
    std::vector<CScriptVarBase*> m_operands;
    const CScript* m_boundGlobal = nullptr;
    uint32_t m_boundSerial = 0;
    bool m_bound = false;
    int32_t m_returnFunction = -1;
    int32_t m_returnOp = -1;
    char m_name[kNameSize];
};
