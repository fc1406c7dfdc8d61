// Writing the script-0 globals of the player's answers.
#include "interface/LastString.h"

#include <string>

#include "core/EngineGlobals.h"
#include "core/Uni.h"
#include "script/CScript.h"
#include "script/CScriptEngine.h"

namespace {

// The global variable of script 0 with the (upper-case) name, or null.
CScriptVar* GlobalVar(const char* upperName) {
    CScriptEngine* engine = g_engine.scriptEngine;
    CScript* global = engine != nullptr ? engine->GetGlobalScript() : nullptr;
    return global != nullptr ? global->GetVar(global->FindVarIndex(upperName)) : nullptr;
}

}  // namespace

bool SetLastString(const char* narrow) {
    CScriptVar* last = GlobalVar("G_ST_LAST_STRING");
    if (last == nullptr) return false;
    const std::u16string wide = ToWide(narrow != nullptr ? narrow : "");
    last->SetText(wide.c_str(), wide.size());
    return true;
}

bool SetLastChoice(int id) {
    CScriptVar* last = GlobalVar("G_I_LAST_CHOICE");
    if (last == nullptr) return false;
    last->SetInt(id);
    return true;
}
