// Script functions that create item entities (from a class template, from a
// script file, or to run one function of a script) and run a function in an
// entity's script.
#pragma once

class CScriptPassVars;

namespace scriptlib {

void CreateEntityFromTemplate(CScriptPassVars* block);
void CreateEntScript(CScriptPassVars* block);
void CreateScriptFunction(CScriptPassVars* block);
void EntRunFunction(CScriptPassVars* block);

}  // namespace scriptlib
