// Writing the script-0 global "G_ST_LAST_STRING".
#include "interface/LastString.h"

#include <string>

#include "core/EngineGlobals.h"
#include "core/Uni.h"
#include "script/CScript.h"
#include "script/CScriptEngine.h"

bool SetLastString(const char* narrow) {
    CScriptEngine* engine = g_engine.scriptEngine;
    CScript* global = engine != nullptr ? engine->GetGlobalScript() : nullptr;
    CScriptVar* last = global != nullptr ? global->GetVar(global->FindVarIndex("G_ST_LAST_STRING")) : nullptr;
    if (last == nullptr) return false;
    const std::u16string wide = ToWide(narrow != nullptr ? narrow : "");
    last->SetText(wide.c_str(), wide.size());
    return true;
}
