// The game's own script functions, registered into script 0 right after the
// engine's: CreateEntRulvan (the player) and RulvanSetPeeColor.
#pragma once

class CScriptPassVars;

// Registers CreateEntRulvan (name text -> int) and RulvanSetPeeColor (int)
// into script 0, in that order. Without a script engine logs "Scripting
// engine not initted, can't add kiv functions." and does nothing else.
void AddGameScriptFunctions();

namespace gamelib {

// Creates the player, named after parameter 0, and answers its id. A name of
// 32 characters or more is refused ("%s is too long a thing name. %d is the
// max."): the player keeps the name "Player" and gets no device objects yet.
// While a player lives a second one is refused ("CreateEntRulvan> a player
// already exists (thing %d).") and the living player's id is the answer.
void CreateEntRulvan(CScriptPassVars* block);
// Parameter 0 to the living player's SetPeeColor (0 plain, 1 red, other
// values change nothing); nothing without a player.
void RulvanSetPeeColor(CScriptPassVars* block);

}  // namespace gamelib
