// Alias scripts of key bindings, run through the script engine.
#include "scriptlib/KeyScriptHost.h"

#include "script/CScriptEngine.h"

namespace {

class ScriptEngineKeyHost final : public IKeyScriptHost {
public:
    int NewScript() override {
        CScriptEngine* engine = CScriptEngine::Instance();
        return engine != nullptr ? engine->NewScript() : -1;
    }

    int LoadScript(const char* path, int index) override {
        CScriptEngine* engine = CScriptEngine::Instance();
        return engine != nullptr ? engine->LoadScript(path, index) : -1;
    }

    bool RunFunction(int index, const char* upperCaseName) override {
        CScriptEngine* engine = CScriptEngine::Instance();
        return engine != nullptr && engine->RunFunction(index, upperCaseName);
    }

    void DeleteScript(int index) override {
        if (CScriptEngine* engine = CScriptEngine::Instance()) {
            engine->DeleteScript(index);
        }
    }
};

} // namespace

IKeyScriptHost& GetScriptEngineKeyHost() {
    // Never destroyed: bindings of the static input manager may still call it
    // while the process ends.
    static IKeyScriptHost* const host = new ScriptEngineKeyHost();
    return *host;
}
