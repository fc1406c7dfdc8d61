// The key functions: the text of the key bound to a virtual key, rebinding
// a virtual key, binding a key to an alias script, and waiting for any key.
#pragma once

class CScriptPassVars;

namespace scriptlib {

void VKeyToString(CScriptPassVars* block);
void VKeySet(CScriptPassVars* block);
void BindKeyToScript(CScriptPassVars* block);
void WaitForKey(CScriptPassVars* block);

}  // namespace scriptlib
