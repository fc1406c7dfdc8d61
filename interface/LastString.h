// The script-0 globals through which interface things hand the player's
// answers to the scripts: "G_ST_LAST_STRING" (the text typed into a
// text-input picture, the name of the key that ended a key wait) and
// "G_I_LAST_CHOICE" (the id of the line chosen in a choice box).
#pragma once

// Stores the wide copy (system code page) of the narrow text in the global.
// False, storing nothing, when there is no script engine or no such global.
bool SetLastString(const char* narrow);

// Stores the id in "G_I_LAST_CHOICE"; false the same way.
bool SetLastChoice(int id);
