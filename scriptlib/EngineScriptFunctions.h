// Registration of the engine's script functions into script 0, in their
// fixed order and with their fixed signatures, and the two global variables
// the interface fills ("g_i_last_choice", "g_st_last_string").
#pragma once

#include <cstddef>

#include "script/CScriptFunction.h"

namespace scriptlib {

// One function of the engine's set: its place in the order (1..128), name,
// parameter types (VAR_NONE ends them), result type and routine. A null
// routine marks a function whose family is not built yet: it is not
// registered.
struct EngineFunctionEntry {
    int place;
    const char* name;
    int parms[9];
    int result;
    ScriptFunctionCallback routine;
};

// The whole set in registration order (128 entries).
const EngineFunctionEntry* EngineFunctionTable(size_t* count);

}  // namespace scriptlib

// Registers functions 1..31, then AddMoreEngineScriptFunctions, then
// 73..119, then AddInputScriptFunctions, then declares the two globals.
// Without a script engine logs "Scripting engine not initted, can't add 3d
// functions." and does nothing else.
void AddEngineScriptFunctions();
// Registers functions 32..72.
void AddMoreEngineScriptFunctions();
// Registers functions 120..128.
void AddInputScriptFunctions();
