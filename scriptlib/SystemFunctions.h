// Script functions that reach the zone and the program as a whole: zone
// loading and ground queries, sub-zone points, file tests, quitting, the
// global pause level and the host flag.
#pragma once

class CScriptPassVars;

namespace scriptlib {

void GetRandomPointInSubZone(CScriptPassVars* block);
void ZoneLoad(CScriptPassVars* block);
void GetGroundHeight(CScriptPassVars* block);
void IsPositionValid(CScriptPassVars* block);
void FileExists(CScriptPassVars* block);
void PostQuitMessage(CScriptPassVars* block);
void SetPauseLevel(CScriptPassVars* block);
void GetPauseLevel(CScriptPassVars* block);
void GetHost(CScriptPassVars* block);

}  // namespace scriptlib
