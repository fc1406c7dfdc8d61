// The script engine: the table of scripts (index 0 the global script with the
// natives and the global variables), loading script files (disk first, then
// the archive), running functions by name, and the compiled-file cache that
// lets every script loaded from one file share its compiled functions.
//
// Typical use by an owner of a script (an item entity, a picture, a key
// binding):
//   int s = engine->NewScript();
//   engine->LoadScript("script\\guard.c", s);
//   CScript* script = engine->GetScript(s);
//   script->GetVar(script->AddVar("i_my_id", VAR_INT))->SetInt(id);
//   engine->RunFunction(s, "ONCREATE"); engine->RunFunction(s, "MAIN");
//   every think: if (CScript* script = engine->PeekScript(s)) script->PollWait();
//   when destroyed: engine->DeleteScript(s);
// An object that resumes a script later (a text box, a key wait) keeps the
// index from the call block's caller together with GetScriptSerial(index),
// and resumes only FindScript(index, serial), so a script that took a reused
// index is never resumed by mistake.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/CZipFile.h"
#include "script/CScript.h"

struct CScriptProgram;
class CTextParse;

class CScriptEngine {
public:
    // Deepest nesting of script-function runs.
    static constexpr int kMaxRunDepth = 256;
    // Compiled variants kept for one file.
    static constexpr size_t kMaxVariants = 4;

    // Creates script 0 with the ten built-ins and becomes the engine-wide one.
    CScriptEngine();
    virtual ~CScriptEngine();
    CScriptEngine(const CScriptEngine&) = delete;
    CScriptEngine& operator=(const CScriptEngine&) = delete;

    // The engine-wide instance (null when none exists).
    static CScriptEngine* Instance() { return s_instance; }

    // Opens the archive that scripts not on disk are read from.
    bool OpenZip(const char* archivePath);
    CZipFile& GetZip() { return m_zip; }

    // Index of a new, empty, active script; -1 on failure.
    int NewScript();
    // Compiles the file into the script at the index (which must exist); the
    // index, also when lines had errors, or -1 when nothing could be read.
    int LoadScript(const char* path, int index);
    // The same for a file's bytes already in memory (shown under `path`).
    int LoadScriptFromMemory(const char* path, const void* bytes, size_t size, int index);
    // The script, or null (logged) when the index is out of range; an empty
    // slot or inactive script is logged and its content answered.
    CScript* GetScript(int index);
    // True when the index names an active script (logged otherwise).
    bool IsScriptActive(int index);
    // Runs the (upper-case) function with an empty call block; false when the
    // script is not active, true otherwise.
    bool RunFunction(int index, const char* upperName);
    int GetParmCount(int script, int function);
    // Deletes the script and empties its slot (a running script is destroyed
    // when its run ends).
    void DeleteScript(int index);
    void DeleteAllScripts();

    // For holders that keep a script to resume later: the serial of the script
    // at the index (0 for none), and the script with that index and serial,
    // or null (quietly) when it was deleted or its index was reused.
    uint32_t GetScriptSerial(int index) const;
    CScript* FindScript(int index, uint32_t serial) const;
    // The script at the index without any message; null when none.
    CScript* PeekScript(int index) const;
    CScript* GetGlobalScript() const { return m_global; }
    // Changes whenever script 0 is made or deleted; never 0, and never the
    // same for two global scripts of any engines.
    uint32_t GetGlobalEpoch() const { return m_globalEpoch; }
    int GetScriptCount() const { return int(m_scripts.size()); }

    // Ops one activation may run. An activation is a run from its start or
    // resume to its next wait or its end, with every script function it runs
    // meanwhile (nested runs, whoever starts them). The budget is far above
    // any honest tick's work (about a second of interpretation); an activation
    // that reaches it is stopped with an error naming the script and the
    // function, and the game goes on (the script itself stays).
    static constexpr int64_t kOpBudget = 100000000;
    // Tests: another budget for the activations that start from now on.
    void SetOpBudget(int64_t ops) { m_opBudget = ops < 0 ? 0 : ops; }
    int64_t GetOpBudget() const { return m_opBudget; }

    // Bounds the work of all runs together (fuzzing): after `ops` ops in all,
    // every run stops quietly, for good. Negative: no bound.
    void SetStepLimit(int64_t ops);
    bool StepsExhausted() const { return (m_stop & kStepsSpent) != 0; }
    // True while the running activation must stop (its budget or the step
    // limit is spent).
    bool RunStopped() const { return m_stop != 0; }

    // Tests: compile every op to its generic form and give every call a new
    // call block (the reference the interpreter's shortcuts are checked
    // against). Applies to the scripts compiled from now on.
    void SetPlainInterpreter(bool plain) { m_plain = plain; }
    bool PlainInterpreter() const { return m_plain; }

    // The interpreter's call block for calls made by a function running at
    // the nesting depth: as new whenever no call of that depth runs (the
    // interpreter makes it so after each call). It stays where it is.
    CScriptPassVars& ReusableCallBlock(int depth) {
        if (size_t(depth) < m_callBlocks.size() && m_callBlocks[size_t(depth)]) return *m_callBlocks[size_t(depth)];
        return NewCallBlock(depth);
    }

    // Kept by CScriptFunction::Run: nesting of function runs, and the ops the
    // running activation may still run.
    int m_runDepth = 0;
    int64_t m_opsLeft = 0;
    // The outermost run starts an activation (false when the step limit is
    // spent) and ends it.
    bool BeginActivation();
    void EndActivation();
    // The running activation ran out of ops in `function` (of `script`): stops it,
    // with the error unless the step limit was what ran out.
    void StopActivation(const char* function, const char* script);

private:
    CScriptPassVars& NewCallBlock(int depth);
    bool ReadScriptLines(const char* path, std::vector<std::u16string>& lines);
    static bool TakeLines(CTextParse& parse, const char* path, std::vector<std::u16string>& lines);
    int CompileLines(const char* path, const std::vector<std::u16string>& lines, int index);
    bool InstantiateCached(const CScriptProgram& program, CScript& script);
    void CompileInto(const char* path, const std::vector<std::u16string>& lines, CScript& script, int index);

    static inline CScriptEngine* s_instance = nullptr;
    std::vector<std::unique_ptr<CScript>> m_scripts;
    // Every slot below it holds an active script (slots free up only in
    // DeleteScript), so a new script is placed without a walk over them all.
    size_t m_firstFree = 0;
    CScript* m_global = nullptr;  // script 0
    void SetGlobal(CScript* global);
    static inline uint32_t s_lastEpoch = 0;
    uint32_t m_globalEpoch = 0;
    // Compiled files by path; a few variants each (scripts that had different
    // variables before loading compile differently).
    std::unordered_map<std::string, std::vector<std::shared_ptr<CScriptProgram>>> m_programs;
    CZipFile m_zip;
    uint32_t m_nextSerial = 1;
    int64_t m_opBudget = kOpBudget;
    int64_t m_opsGranted = 0;  // the running activation's start value of m_opsLeft
    int64_t m_stepsLeft = -1;
    // Why runs stop: the step limit is spent (for good), the running
    // activation's budget is spent (until the next activation).
    static constexpr uint8_t kStepsSpent = 1;
    static constexpr uint8_t kActivationStopped = 2;
    uint8_t m_stop = 0;
    bool m_plain = false;
    std::vector<std::unique_ptr<CScriptPassVars>> m_callBlocks;  // by run depth
};
