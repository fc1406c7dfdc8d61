// One script: its function and variable tables, and its wait.
#include "script/CScript.h"

#include <cstring>
#include <new>

#include "core/Log.h"
#include "script/CScriptEngine.h"
#include "script/ScriptText.h"

CScript::CScript() { Clear(); }

CScript::~CScript() { Clear(); }

// The raw pointers in m_varBases go before the variables they point to. Path, index, serial and
// run references stay as they are, so a cleared script keeps its identity and its slot.
void CScript::Clear() {
    m_functions.clear();
    m_varBases.clear();
    m_vars.clear();
    m_active = false;
    m_waiting = false;
    ++m_generation;
}

void CScript::SetPath(const char* path) {
    // strncpy writes no terminator when the source fills the count, hence the explicit zero in the
    // last byte.
    std::strncpy(m_path, path ? path : "", kPathSize - 1);
    m_path[kPathSize - 1] = 0;
}

int CScript::AddFunction(const char* name, ScriptFunctionCallback routine, CScriptPassVars* signature) {
    // The shared_ptr owns the signature before anything can fail, so it is released even when no
    // function could be made.
    return AddFunctionShared(name, routine, std::shared_ptr<CScriptPassVars>(signature), nullptr);
}

int CScript::AddFunctionShared(const char* name, ScriptFunctionCallback routine,
                               std::shared_ptr<CScriptPassVars> signature, std::shared_ptr<CScriptFunctionBody> body) {
    int index = int(m_functions.size());
    auto* f = new (std::nothrow)
        CScriptFunction(this, index, name, routine, std::move(signature), std::move(body));
    if (!f) {
        LogErrorMessage("Not enough memory to add a function in script %s.", m_path);
        return -1;
    }
    m_functions.emplace_back(f);
    ++m_generation;
    return index;
}

int CScript::FindFunction(const char* upperName) const {
    if (!upperName) return -1;
    for (size_t i = 0; i < m_functions.size(); ++i)
        if (m_functions[i] && std::strcmp(m_functions[i]->GetName(), upperName) == 0) return int(i);
    return -1;
}

int CScript::AddVar(const char* name, ScriptVarType type) {
    // The name is cut before the search, so two names that differ only after the 31st character
    // share one variable.
    std::string upper = scripttext::UpperName(name ? name : "", CScriptVar::kNameSize - 1);
    int existing = FindVarIndex(upper.c_str());
    if (existing >= 0) {
        LogMessage("Var %s already exists in slot %d.", upper.c_str(), existing);
        return existing;
    }
    auto* var = new (std::nothrow) CScriptVar(upper.c_str());
    if (!var) {
        LogErrorMessage("Couldn't get memory for new variable.");
        return -1;
    }
    var->Set(type, 0, 0, nullptr);
    m_vars.emplace_back(var);
    // Both vectors grow together: entry i of each is the same variable, and m_vars is the one that
    // owns it.
    m_varBases.push_back(var);
    ++m_generation;
    return int(m_vars.size()) - 1;
}

int CScript::FindVarIndex(const char* upperName) const {
    if (!upperName) return -1;
    // The first characters are compared first: most names differ there.
    const char first = upperName[0];
    for (size_t i = 0; i < m_vars.size(); ++i) {
        const char* name = m_vars[i] ? m_vars[i]->GetName() : nullptr;
        if (name && name[0] == first && std::strcmp(name, upperName) == 0) return int(i);
    }
    return -1;
}

int CScript::FindVar(const char16_t* wideName) const {
    if (!wideName) return -1;
    std::string upper = scripttext::NarrowUpper(wideName, scripttext::End(wideName), CScriptVar::kNameSize - 1);
    return FindVarIndex(upper.c_str());
}

bool CScript::RunFunctionByName(const char* upperName, CScriptPassVars* block) {
    int index = FindFunction(upperName);
    if (index < 0) {
        LogErrorMessage("Unable to locate function %s in script %s.", upperName ? upperName : "", m_path);
        return false;
    }
    // The function may delete its own script. The reference delays destruction to the end of this
    // scope, which may destroy this object, so no member may be used once it is released.
    ScriptRunRef ref(this);
    m_functions[size_t(index)]->Run(block, 0);
    return true;
}

void CScript::SetWait(int32_t ms, int32_t function, int32_t op) {
    m_waiting = true;
    m_resumeFunction = function;
    m_resumeOp = op;
    m_waitTimer.SetInterval(ms);
}

bool CScript::RunResumed() {
    // The flag is cleared before the run because the resumed function may call SetWait again;
    // clearing it afterwards would lose that new wait.
    m_waiting = false;
    CScriptFunction* f = GetFunction(m_resumeFunction);
    // The stored index may no longer name a function, for instance after Clear. The wait then just
    // ends, and the answer is still true because one was pending.
    if (!f) return true;
    ScriptRunRef ref(this);
    f->Run(nullptr, m_resumeOp);
    return true;
}

bool CScript::PollWait() {
    if (!m_waiting) return false;
    // True means that a wait was pending on entry, not that one still is; the run may have ended
    // the script's work or started another wait.
    if (m_waitTimer.IsReady()) return RunResumed();
    return true;
}

bool CScript::Resume() {
    if (!m_waiting) return false;
    return RunResumed();
}

void CScript::DestroyDeleted() { delete this; }
