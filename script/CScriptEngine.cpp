// The script engine: the script table, loading and compiling script files,
// running functions by name.
#include "script/CScriptEngine.h"

#include <algorithm>
#include <new>

#include "core/CTextParse.h"
#include "core/FileServices.h"
#include "core/Log.h"
#include "script/CScriptParse.h"
#include "script/CScriptProgram.h"
#include "script/ScriptBuiltins.h"

namespace {


// PeekScript is used because it logs nothing: a missing engine, script or variable simply gives
// null.
CScriptVarBase* LookupVar(int32_t script, int32_t var) {
    CScriptEngine* e = CScriptEngine::Instance();
    CScript* s = e ? e->PeekScript(script) : nullptr;
    return s ? s->GetVar(var) : nullptr;
}

// Lists names and types in index order, without values. Two scripts with equal lists give a new
// variable the same index, which is what the compile cache compares.
CScriptProgram::VarList VarsOf(const CScript& script) {
    CScriptProgram::VarList list;
    for (int i = 0; i < script.GetVarCount(); ++i)
        if (const CScriptVar* v = script.GetVar(i)) list.emplace_back(v->GetName(), v->GetType());
    return list;
}

}  // namespace


CScriptEngine::CScriptEngine() {
    s_instance = this;
    SetScriptVarLookup(LookupVar);
    // The table is still empty here, so the new script lands in slot 0 and becomes the global one;
    // only a failed allocation gives another answer, and then no built-ins are registered.
    int global = NewScript();
    if (global == 0) RegisterScriptBuiltins(*m_scripts[0]);
}

CScriptEngine::~CScriptEngine() {
    DeleteAllScripts();
    m_programs.clear();
    m_zip.Close();
    // An engine created later has taken over the instance pointer and the lookup, so only the
    // current holder may reset them.
    if (s_instance == this) {
        s_instance = nullptr;
        SetScriptVarLookup(nullptr);
    }
}

bool CScriptEngine::OpenZip(const char* archivePath) { return m_zip.Open(archivePath); }

int CScriptEngine::NewScript() {
    size_t slot = m_firstFree;
    while (slot < m_scripts.size() && m_scripts[slot] && m_scripts[slot]->IsActive()) ++slot;
    // The allocation comes before the old slot is touched, so a failure leaves the table as it
    // was.
    auto* script = new (std::nothrow) CScript;
    if (!script) {
        LogErrorMessage("Unable to allocate new script.");
        return -1;
    }
    if (slot == m_scripts.size()) {
        m_scripts.emplace_back(script);
    } else {
        // An inactive script in the slot may still be running, so it goes through DeleteScript,
        // which defers its destruction; a plain reset would destroy it at once.
        DeleteScript(int(slot));
        m_scripts[slot].reset(script);
    }
    script->SetActive(true);
    script->SetIndex(int(slot));
    m_firstFree = slot + 1;
    if (slot == 0) SetGlobal(script);
    script->SetSerial(m_nextSerial++);
    // Serial 0 stands for "no script", so the counter skips it when it wraps.
    if (m_nextSerial == 0) m_nextSerial = 1;
    return int(slot);
}

// The counter is static, so engines share one sequence and a new global script never repeats the
// epoch of an earlier engine's, short of a full wrap. Zero is skipped.
void CScriptEngine::SetGlobal(CScript* global) {
    m_global = global;
    if (++s_lastEpoch == 0) s_lastEpoch = 1;
    m_globalEpoch = s_lastEpoch;
}

CScript* CScriptEngine::PeekScript(int index) const {
    if (index < 0 || size_t(index) >= m_scripts.size()) return nullptr;
    return m_scripts[size_t(index)].get();
}

CScript* CScriptEngine::GetScript(int index) {
    if (index < 0 || size_t(index) >= m_scripts.size()) {
        LogErrorMessage("GetScript: Script %d is out of range.", index);
        return nullptr;
    }
    CScript* s = m_scripts[size_t(index)].get();
    if (!s || !s->IsActive()) LogErrorMessage("GetScript returning inactive script %d.", index);
    return s;
}

bool CScriptEngine::IsScriptActive(int index) {
    if (index < 0 || size_t(index) >= m_scripts.size()) {
        LogErrorMessage("Script %d does not exist.", index);
        return false;
    }
    CScript* s = m_scripts[size_t(index)].get();
    if (!s || !s->IsActive()) {
        LogErrorMessage("Script %d is not active.", index);
        return false;
    }
    return true;
}

bool CScriptEngine::RunFunction(int index, const char* upperName) {
    if (!IsScriptActive(index)) return false;
    CScriptPassVars block;
    // The result is dropped on purpose: a missing function is logged there, but this method only
    // reports whether the script was active.
    m_scripts[size_t(index)]->RunFunctionByName(upperName, &block);
    return true;
}

int CScriptEngine::GetParmCount(int script, int function) {
    CScript* s = PeekScript(script);
    CScriptFunction* f = s ? s->GetFunction(function) : nullptr;
    return f ? f->GetParmCount() : 0;
}

void CScriptEngine::DeleteScript(int index) {
    if (index < 0 || size_t(index) >= m_scripts.size() || !m_scripts[size_t(index)]) return;
    // The slot is emptied before the script is destroyed or marked, so lookups by index already
    // find nothing. From here the pointer has no owner: it is either deleted below or deletes
    // itself when its last run reference goes.
    CScript* s = m_scripts[size_t(index)].release();
    m_firstFree = std::min(m_firstFree, size_t(index));
    if (index == 0) SetGlobal(nullptr);
    if (s->IsRunning()) {
        s->MarkDeleted();  // destroyed when its last run ends
        return;
    }
    delete s;
}

void CScriptEngine::DeleteAllScripts() {
    // Going backwards deletes the global script last, after the scripts loaded beside it.
    for (size_t i = m_scripts.size(); i-- > 0;) DeleteScript(int(i));
    m_scripts.clear();
    m_firstFree = 0;
}

uint32_t CScriptEngine::GetScriptSerial(int index) const {
    const CScript* s = PeekScript(index);
    return s ? s->GetSerial() : 0;
}

CScript* CScriptEngine::FindScript(int index, uint32_t serial) const {
    CScript* s = PeekScript(index);
    // Serial 0 is refused outright because GetScriptSerial answers it for an empty slot.
    return s && serial != 0 && s->GetSerial() == serial && s->IsActive() ? s : nullptr;
}

void CScriptEngine::SetStepLimit(int64_t ops) {
    m_stepsLeft = ops < 0 ? -1 : ops;
    m_stop = 0;
}

// Grants the smaller of the budget and the remaining steps: with a budget of 100 and 30 steps
// left, 30 ops are granted. Only the per-activation stop is cleared, so once the step limit is
// spent this keeps answering false until SetStepLimit resets it.
bool CScriptEngine::BeginActivation() {
    m_stop &= uint8_t(~kActivationStopped);
    m_opsGranted = m_stepsLeft >= 0 && m_stepsLeft < m_opBudget ? m_stepsLeft : m_opBudget;
    m_opsLeft = m_opsGranted;
    return m_stop == 0;
}

void CScriptEngine::EndActivation() {
    if (m_stepsLeft < 0) return;
    // The counter may have gone below zero, which counts as nothing left. With 30 granted and 12
    // left, 18 steps are charged.
    const int64_t left = m_opsLeft < 0 ? 0 : m_opsLeft;
    m_stepsLeft -= m_opsGranted - left;
    if (m_stepsLeft < 0) m_stepsLeft = 0;
}

void CScriptEngine::StopActivation(const char* function, const char* script) {
    // Nested runs may each report the same exhaustion; only the first report counts, so one
    // activation logs at most one error.
    if (m_stop & kActivationStopped) return;
    m_stop |= kActivationStopped;
    m_opsLeft = 0;
    // The steps are charged only in EndActivation, so m_stepsLeft still has its value from the
    // start and this repeats the choice made in BeginActivation. When both limits are equal, the
    // budget is blamed.
    if (m_stepsLeft >= 0 && m_stepsLeft < m_opBudget) {
        m_stop |= kStepsSpent;  // the step limit, not the budget
        return;
    }
    LogErrorMessage("Script %s stopped in function %s: it ran %lld ops without a wait.", script ? script : "",
                    function ? function : "", static_cast<long long>(m_opBudget));
}

CScriptPassVars& CScriptEngine::NewCallBlock(int depth) {
    const size_t slot = depth < 0 ? 0 : size_t(depth);
    if (slot >= m_callBlocks.size()) m_callBlocks.resize(slot + 1);
    // The vector holds pointers, so growing it for a deeper call does not move the blocks that
    // outer calls are using. Any block already in this slot is destroyed.
    m_callBlocks[slot] = std::make_unique<CScriptPassVars>();
    return *m_callBlocks[slot];
}

bool CScriptEngine::ReadScriptLines(const char* path, std::vector<std::u16string>& lines) {
    CTextParse parse;
    // The disk copy wins. If it exists but the parser cannot open it, loading fails without trying
    // the archive.
    if (CanOpenFile(path)) {
        if (!parse.OpenFile(path)) {
            LogErrorMessage("Unable to find file %s.", path);
            return false;
        }
    } else if (m_zip.IsOpen() && m_zip.Contains(path)) {
        if (!parse.OpenFromZip(m_zip, path)) {
            LogErrorMessage("Unable to find file %s. in zip", path);
            return false;
        }
    } else {
        LogErrorMessage("Unable to find file %s.", path);
        return false;
    }
    return TakeLines(parse, path, lines);
}

bool CScriptEngine::TakeLines(CTextParse& parse, const char* path, std::vector<std::u16string>& lines) {
    if (!parse.IsUnicode()) {
        LogErrorMessage("Error in %s. We only support reading Unicode script files.  Sorry.", path);
        return false;
    }
    char16_t* line = nullptr;
    while (parse.GetNextLineW(&line)) {
        lines.emplace_back(line);
        CutScriptLine(lines.back());
    }
    return true;
}

int CScriptEngine::LoadScript(const char* path, int index) {
    CScript* script = PeekScript(index);
    if (!script || !path) return -1;
    std::vector<std::u16string> lines;
    // Reading finishes before anything is compiled, so a failed read leaves the script and its
    // path unchanged.
    if (!ReadScriptLines(path, lines)) return -1;
    return CompileLines(path, lines, index);
}

int CScriptEngine::LoadScriptFromMemory(const char* path, const void* bytes, size_t size, int index) {
    if (!PeekScript(index) || !path) return -1;
    CTextParse parse;
    std::vector<std::u16string> lines;
    if (!parse.OpenFromMemory(bytes, size)) {
        LogErrorMessage("Unable to find file %s.", path);
        return -1;
    }
    if (!TakeLines(parse, path, lines)) return -1;
    return CompileLines(path, lines, index);
}

int CScriptEngine::CompileLines(const char* path, const std::vector<std::u16string>& lines, int index) {
    CScript* script = PeekScript(index);
    script->SetPath(path);

    CScript* global = GetGlobalScript();
    auto found = m_programs.find(path);
    // A cached program can only stand in for a compile into a script without functions, because
    // its functions must get the same indices as the first time. The global script is always
    // compiled.
    if (found != m_programs.end() && script->GetFunctionCount() == 0 && script != global) {
        const CScriptProgram::VarList before = VarsOf(*script);
        for (const auto& program : found->second) {
            // The text itself is compared, so an edited file is compiled anew. A changed global
            // script or a different set of earlier variables also rules a variant out.
            if (program->lines == lines && program->globalGeneration == global->GetGeneration() &&
                program->varsBefore == before && InstantiateCached(*program, *script))
                return index;
        }
    }
    CompileInto(path, lines, *script, index);
    return index;
}

void CScriptEngine::CompileInto(const char* path, const std::vector<std::u16string>& lines, CScript& script,
                                int index) {
    // This must be decided before parsing, which adds functions to the script.
    const bool cacheable = script.GetFunctionCount() == 0 && &script != GetGlobalScript();
    auto program = std::make_shared<CScriptProgram>();
    program->varsBefore = VarsOf(script);
    const size_t varsBefore = program->varsBefore.size();

    CScriptParse parse;
    parse.SetScript(this, index);
    if (cacheable) parse.SetRecorder(&program->messages);
    for (const std::u16string& line : lines) parse.ParseLine(line.c_str());
    parse.FinishAll();
    if (!cacheable) return;

    program->lines = lines;
    // The generation is read after parsing because the compile may itself declare globals and so
    // change it; the value from before would never match the next load.
    program->globalGeneration = GetGlobalScript()->GetGeneration();
    for (int i = int(varsBefore); i < script.GetVarCount(); ++i)
        program->varsCreated.emplace_back(script.GetVar(i)->GetName(), script.GetVar(i)->GetType());
    for (int i = 0; i < script.GetFunctionCount(); ++i)
        program->functions.push_back({script.GetFunction(i)->GetName(), script.GetFunction(i)->GetBody()});
    auto& variants = m_programs[path];
    // Variants that no longer match the global script can never be used again.
    const uint32_t generation = program->globalGeneration;
    // A variant with the same earlier variables is dropped too, since the new program replaces it,
    // for instance after the file was edited.
    std::erase_if(variants, [&](const auto& p) {
        return p->globalGeneration != generation || p->varsBefore == program->varsBefore;
    });
    // New variants go to the end, so the first is the oldest; with four kept, it makes room for
    // the fifth.
    if (variants.size() >= kMaxVariants) variants.erase(variants.begin());
    variants.push_back(std::move(program));
}

bool CScriptEngine::InstantiateCached(const CScriptProgram& program, CScript& script) {
    // The messages of the first compile are replayed, so a cached load logs the same errors as a
    // real one.
    for (const ScriptCompileMessage& m : program.messages) {
        switch (m.kind) {
        case ScriptCompileMessage::Debug: LogMessage("%s", m.text.c_str()); break;
        case ScriptCompileMessage::Error: LogErrorMessage("%s", m.text.c_str()); break;
        case ScriptCompileMessage::GlobalCreated:
            // A second compile finds the global it declared the first time.
            LogMessage("Var %s already exists in slot %d.", m.text.c_str(), m.slot);
            break;
        }
    }
    // The script starts with the same variables as the recorded one and no functions, so adding
    // both in recorded order reproduces their indices. Each script gets its own function objects
    // and variables; only the compiled bodies are shared.
    for (const auto& var : program.varsCreated) script.AddVar(var.first.c_str(), var.second);
    for (const auto& f : program.functions) script.AddFunctionShared(f.name.c_str(), nullptr, nullptr, f.body);
    return true;
}
