// One script of the engine's table: its functions, its variables, its path
// and its wait. Owned by the script engine; others hold its index (and its
// serial, which is never reused).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/CTickTimer.h"
#include "script/CScriptFunction.h"
#include "script/CScriptVarBase.h"

class CScript {
public:
    static constexpr size_t kPathSize = 256;

    CScript();
    ~CScript();
    CScript(const CScript&) = delete;
    CScript& operator=(const CScript&) = delete;

    // Deletes every function and variable; clears the active and waiting flags.
    void Clear();

    // Appends a function (the signature becomes the function's; null means
    // the empty one) and answers its index.
    int AddFunction(const char* name, ScriptFunctionCallback routine, CScriptPassVars* signature);
    int AddFunctionShared(const char* name, ScriptFunctionCallback routine, std::shared_ptr<CScriptPassVars> signature,
                          std::shared_ptr<CScriptFunctionBody> body);
    // Index of the first function named exactly so (upper case), -1 when none.
    int FindFunction(const char* upperName) const;
    // Declares a variable (name upper-cased, cut to 31 characters) of the type
    // with a zero value and answers its index; an existing name answers its
    // index unchanged after the debug line "Var %s already exists in slot %d.".
    int AddVar(const char* name, ScriptVarType type);
    // Index of the variable named exactly so (upper case), -1 when none.
    int FindVarIndex(const char* upperName) const;
    // The wide name narrowed and upper-cased, then FindVarIndex.
    int FindVar(const char16_t* wideName) const;
    // The variable at the index; null when out of range.
    CScriptVar* GetVar(int index) const {
        return index >= 0 && size_t(index) < m_vars.size() ? m_vars[size_t(index)].get() : nullptr;
    }
    CScriptFunction* GetFunction(int index) const {
        return index >= 0 && size_t(index) < m_functions.size() ? m_functions[size_t(index)].get() : nullptr;
    }
    int GetFunctionCount() const { return int(m_functions.size()); }
    int GetVarCount() const { return int(m_vars.size()); }
    // The variables as values, in index order (the interpreter's table; valid
    // until the next AddVar or Clear).
    CScriptVarBase* const* VarBases() const { return m_varBases.data(); }

    // Runs the named function (exact, upper case) from op 0 with the block;
    // a missing one logs "Unable to locate function %s in script %s.".
    // True when the function existed.
    bool RunFunctionByName(const char* upperName, CScriptPassVars* block);

    // Starts (or replaces) the wait: resume `function` at `op` after ms.
    void SetWait(int32_t ms, int32_t function, int32_t op);
    // False when no wait is pending; otherwise true, and when the time has
    // passed the wait ends and the script runs on.
    bool PollWait();
    // False when no wait is pending; otherwise ends it at once, runs the
    // script on to its next wait or its end, and answers true.
    bool Resume();
    bool IsWaiting() const { return m_waiting; }
    int32_t GetResumeFunction() const { return m_resumeFunction; }
    int32_t GetResumeOp() const { return m_resumeOp; }

    bool IsActive() const { return m_active; }
    void SetActive(bool on) { m_active = on; }
    int32_t GetIndex() const { return m_index; }
    void SetIndex(int32_t index) { m_index = index; }
    uint32_t GetSerial() const { return m_serial; }
    void SetSerial(uint32_t serial) { m_serial = serial; }
    const char* GetPath() const { return m_path; }
    // Keeps at most 255 characters.
    void SetPath(const char* path);
    // Changes whenever a function or variable is added or the script cleared.
    uint32_t GetGeneration() const { return m_generation; }

    // Run references: a script deleted while one of its functions runs is
    // destroyed when the last run ends.
    void AddRunRef() { ++m_runRefs; }
    void ReleaseRunRef() {
        if (--m_runRefs == 0 && m_deleted) DestroyDeleted();
    }
    bool IsRunning() const { return m_runRefs > 0; }
    bool IsDeleted() const { return m_deleted; }
    void MarkDeleted() { m_deleted = true; m_active = false; m_waiting = false; }

private:
    bool RunResumed();
    void DestroyDeleted();

    std::vector<std::unique_ptr<CScriptFunction>> m_functions;
    std::vector<std::unique_ptr<CScriptVar>> m_vars;
    std::vector<CScriptVarBase*> m_varBases;  // the same variables
    CTickTimer m_waitTimer;
    int32_t m_index = 0;
    int32_t m_resumeFunction = -1;
    int32_t m_resumeOp = -1;
    uint32_t m_serial = 0;
    uint32_t m_generation = 0;
    int32_t m_runRefs = 0;
    bool m_active = false;
    bool m_waiting = false;
    bool m_deleted = false;
    // Last, so the wait and the marks polled every tick share a cache line.
    char m_path[kPathSize] = {};
};

// Holds a run reference for its scope.
class ScriptRunRef {
public:
    explicit ScriptRunRef(CScript* script) : m_script(script) { m_script->AddRunRef(); }
    ~ScriptRunRef() { m_script->ReleaseRunRef(); }
    ScriptRunRef(const ScriptRunRef&) = delete;
    ScriptRunRef& operator=(const ScriptRunRef&) = delete;

private:
    CScript* m_script;
};
