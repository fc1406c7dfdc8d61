// The core's static singletons, defined here in their fixed order. All of
// them are constant-initialised: they hold their start values before any
// constructor of any file runs, so no order between files matters.
#include "core/AppInfo.h"
#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "core/EngineStatics.h"

// 1. The engine record.
constinit EngineGlobals g_engine{};

// 2. The zero and up vectors.
constinit const D3DXVECTOR3 g_vZero{0.0f, 0.0f, 0.0f};
constinit const D3DXVECTOR3 g_vUp{0.0f, 1.0f, 0.0f};

// 3. The input manager: provided by its own layer (EngineStaticSlot::Input).

// 4. The scene list.
constinit CThingList g_thingList;

// 5 to 7. The zone, the settings and the sound manager: provided by their
// own layers.

// 8. The application information record.
constinit AppInfo g_appInfo = {
    "Alpha V0.03 - Compiled " __DATE__ " at " __TIME__ ".",
    "V0.03",
    kAppVersionNumber,
    "3VK - Rulvan: Keeper Of Woods",
    false,
    "",
};
