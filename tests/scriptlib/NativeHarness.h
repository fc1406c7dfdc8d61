// A script engine with the engine's function set in script 0, over a fresh
// scene list published in the engine record, for tests of the script
// functions: run script text, read variables back, call a native directly.
#pragma once

#include <unistd.h>

#include <cctype>
#include <string>

#include "core/EngineGlobals.h"
#include "script/CScript.h"
#include "script/CScriptEngine.h"
#include "scriptlib/EngineScriptFunctions.h"
#include "tests/support/EngineScope.h"
#include "tests/support/LogCapture.h"
#include "tools/ScriptTextWriter.h"

class NativeHarness {
public:
    NativeHarness() : scope(EngineScope::kFreshSceneList) {
        g_engine.scriptEngine = &engine;
        AddEngineScriptFunctions();
    }

    CThingList& List() { return scope.List(); }

    int Load(const std::string& utf8, const char* path = "script\\test.c") {
        const int index = engine.NewScript();
        const std::string bytes = datakit::Utf8ToScriptText(utf8);
        return engine.LoadScriptFromMemory(path, bytes.data(), bytes.size(), index);
    }
    // Loads "void MAIN()\n{\n<body>\n}\n" and runs MAIN; answers the index.
    int RunMain(const std::string& body) {
        const int index = Load("void MAIN()\n{\n" + body + "\n}\n");
        if (index >= 0) engine.RunFunction(index, "MAIN");
        return index;
    }
    std::string Var(int script, const char* name) {
        CScript* s = engine.PeekScript(script);
        const int i = s ? s->FindVarIndex(name) : -1;
        if (i < 0) return "<missing>";
        char16_t buffer[1024];
        const size_t n = s->GetVar(i)->ToText(buffer, 1024);
        std::string out;
        for (size_t k = 0; k < n; ++k) out.push_back(buffer[k] < 0x80 ? char(buffer[k]) : '?');
        return out;
    }
    // Calls the native of script 0 by name with the block as it is; false
    // when no such function is registered.
    bool Call(const char* name, CScriptPassVars& block) {
        std::string upper(name);
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        CScript* global = engine.GetGlobalScript();
        const int index = global->FindFunction(upper.c_str());
        CScriptFunction* function = global->GetFunction(index);
        if (function == nullptr || function->GetRoutine() == nullptr) return false;
        function->GetRoutine()(&block);
        return true;
    }

    LogCapture log;
    EngineScope scope;
    CScriptEngine engine;
};

// Runs in another working folder for its scope and goes back afterwards.
class WorkingFolderScope {
public:
    explicit WorkingFolderScope(const std::string& folder) {
        if (getcwd(m_saved, sizeof(m_saved)) == nullptr) m_saved[0] = 0;
        m_ok = chdir(folder.c_str()) == 0;
    }
    ~WorkingFolderScope() {
        if (m_saved[0] != 0 && chdir(m_saved) != 0) m_saved[0] = 0;
    }
    bool Ok() const { return m_ok; }

private:
    char m_saved[4096];
    bool m_ok = false;
};
