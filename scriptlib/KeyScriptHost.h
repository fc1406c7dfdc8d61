// The script engine behind key bindings' alias scripts: installed into the
// input manager during the one-time set-up with
//     input.SetScriptHost(&GetScriptEngineKeyHost());
// Every call goes to the engine-wide script engine of the moment; once that
// engine is gone the calls do nothing (a binding deleted at exit then deletes
// no script).
#pragma once

#include "core/KeyScriptHost.h"

// The one host; it lives until the process ends.
IKeyScriptHost& GetScriptEngineKeyHost();
