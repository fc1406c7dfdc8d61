// The key-wait thing.
#include "interface/CThingInput.h"

#include "core/CInput.h"
#include "core/EngineGlobals.h"
#include "core/KeyNames.h"
#include "core/Log.h"
#include "interface/LastString.h"
#include "script/CScript.h"
#include "script/CScriptEngine.h"

CThingInput::CThingInput() = default;

void CThingInput::SetWaitingScript(int scriptIndex) {
    CScriptEngine* engine = g_engine.scriptEngine;
    m_waitingScript = scriptIndex;
    m_waitingSerial = engine != nullptr && scriptIndex >= 0 ? engine->GetScriptSerial(scriptIndex) : 0;
    m_armed = true;
}

void CThingInput::ResumeWaitingScript() const {
    CScriptEngine* engine = g_engine.scriptEngine;
    if (m_waitingScript < 0 || engine == nullptr) return;
    if (CScript* script = engine->FindScript(m_waitingScript, m_waitingSerial)) script->Resume();
}

void CThingInput::Think() {
    if (IsPaused() || !m_armed || g_engine.input == nullptr) return;
    char name[kKeyNameSize] = "";
    if (!g_engine.input->GetAnyKeyName(name, sizeof name)) return;
    if (!SetLastString(name)) LogErrorMessage("CThingInput, there is no G_ST_LAST_STRING to hold the key %s.", name);
    // Done before the script runs on: a script that waits again makes a new
    // key-wait thing, and this one is finished whatever the script does.
    m_armed = false;
    SetKill();
    ResumeWaitingScript();
}
