// The game's two script functions and their registration.
#include "game/GameScriptFunctions.h"

#include <string>

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "game/CEntRulvan.h"
#include "script/CScript.h"
#include "script/CScriptEngine.h"
#include "script/ScriptBuiltins.h"
#include "scriptlib/NativeSupport.h"
#include "world/CEntSound.h"

namespace gamelib {
namespace {

// The player while it lives (a killed one waits for deletion and no longer
// counts).
CEntRulvan* LivingPlayer() {
    // The engine's pointer can still refer to a killed player, so both script functions ask here
    // instead of reading it directly.
    CEntRulvan* player = g_engine.player;
    return player && !player->IsKilled() ? player : nullptr;
}

}  // namespace

// Each path past the name check answers an id: the living player's, the new one's, or -1 when the
// scene list does not take the thing.
void CreateEntRulvan(CScriptPassVars* block) {
    using namespace scriptlib;
    if (ShuttingDown()) return;
    std::string name;
    if (!ReadText(block, 0, "CreateEntRulvan", &name)) return;
    if (CEntRulvan* living = LivingPlayer()) {
        LogErrorMessage("CreateEntRulvan> a player already exists (thing %d).", living->GetId());
        SetIntResult(block, living->GetId());
        return;
    }
    auto* player = new CEntRulvan();
    const int id = AddSceneThing(*g_engine.thingList, player);
    if (id < 0) return SetIntResult(block, -1);
    // A refused name does not undo the creation: the player stays in the list and its id is still
    // answered.
    if (!RefuseLongName(name)) {
        player->SetName(name.c_str());
        // A player made while the engine runs needs its device objects at once. During set-up the
        // call is left out, and the application's InitDeviceObjects passes that stage to the whole
        // scene list.
        if (g_engine.engineRunning) player->InitDeviceObjects();
    }
    SetIntResult(block, id);
}

void RulvanSetPeeColor(CScriptPassVars* block) {
    if (scriptlib::ShuttingDown()) return;
    // Without a living player the parameter is not even read.
    if (CEntRulvan* player = LivingPlayer()) player->SetPeeColor(scriptlib::ReadInt(block, 0));
}

}  // namespace gamelib

void AddGameScriptFunctions() {
    CScriptEngine* engine = CScriptEngine::Instance();
    CScript* global = engine ? engine->GetGlobalScript() : nullptr;
    if (!global) {
        LogErrorMessage("Scripting engine not initted, can't add kiv functions.");
        return;
    }
    // The first signature entry is the result type and the rest are parameters: here text in, int
    // out.
    global->AddFunction("CreateEntRulvan", &gamelib::CreateEntRulvan, MakeScriptSignature(VAR_INT, VAR_WCHAR));
    global->AddFunction("RulvanSetPeeColor", &gamelib::RulvanSetPeeColor, MakeScriptSignature(VAR_NONE, VAR_INT));
}
