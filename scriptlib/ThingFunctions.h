// Script functions that find things by id or name, kill them (one, by name
// or by kind) and set a thing's pause level, kill protection and name.
#pragma once

class CScriptPassVars;

namespace scriptlib {

void EntKill(CScriptPassVars* block);
void EntGetExist(CScriptPassVars* block);
void EntGetByName(CScriptPassVars* block);
void EntGetRandomByName(CScriptPassVars* block);
void EntSetPauseLevel(CScriptPassVars* block);
void EntGetPauseLevel(CScriptPassVars* block);
void EntSetIgnoreKill(CScriptPassVars* block);
void EntKillAll(CScriptPassVars* block);
void EntKillAllPics(CScriptPassVars* block);
void EntKillAllItems(CScriptPassVars* block);
void EntKillByName(CScriptPassVars* block);
void EntSetName(CScriptPassVars* block);

}  // namespace scriptlib
