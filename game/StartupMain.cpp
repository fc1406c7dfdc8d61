// The start-up main and its callbacks.
#include "game/StartupMain.h"

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "game/MainCallbacks.h"
#include "interface/CThingFont.h"
#include "world/CEntItem.h"

namespace {

// Registers the game's main callbacks and, on the first start call, creates the scene entity that
// runs the init script.
constexpr const char* kInitScript = "script\\init.c";
bool s_started = false;

void NoUpdate() {}
void NoRestore() {}

}  // namespace

void RegisterStartupMain() { SetMainCallbacks(&MainStart, &MainKill, &NoUpdate, &NoRestore); }

void MainStart() {
    if (s_started) return;
    // The font and the thing list are tested separately, so a missing font does not keep the
    // script from running.
    if (g_engine.font != nullptr) g_engine.font->SetFontHeight(0, 16);
    if (g_engine.thingList != nullptr) CreateScriptEntity(*g_engine.thingList, kInitScript);
    s_started = true;
}

void MainKill() { LogMessage("Killing main"); }

void ResetStartupMainForTesting() { s_started = false; }
