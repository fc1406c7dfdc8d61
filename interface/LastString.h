// The script-0 global "G_ST_LAST_STRING", through which interface things hand
// the player's text to the scripts: the text typed into a text-input picture,
// the name of the key that ended a key wait.
#pragma once

// Stores the wide copy (system code page) of the narrow text in the global.
// False, storing nothing, when there is no script engine or no such global.
bool SetLastString(const char* narrow);
