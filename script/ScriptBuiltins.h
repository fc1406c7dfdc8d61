// The ten built-in functions of script 0: RandomRange, FRandomRange, Wait,
// LogMsg, LogError, MakeVector3, Vector3GetX, Vector3GetY, Vector3GetZ and
// StringExpand, registered in that order.
#pragma once

class CScript;
class CScriptPassVars;

void RegisterScriptBuiltins(CScript& global);

// Builds a signature block: parameter types in order (VAR_NONE ends the
// list early) and the result type. The caller hands it to AddFunction.
CScriptPassVars* MakeScriptSignature(int resultType, int p0 = 0, int p1 = 0, int p2 = 0, int p3 = 0, int p4 = 0,
                                     int p5 = 0, int p6 = 0, int p7 = 0, int p8 = 0);
