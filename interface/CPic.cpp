// Pictures: layers, looks, buttons, timers, triggers, own scripts, clicks.
#include "interface/CPic.h"

#include <cstdio>
#include <cstring>

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "interface/CThingFont.h"
#include "interface/InterfaceSound.h"
#include "resources/CManager.h"
#include "resources/CResourceSprite.h"
#include "resources/ResourceType.h"
#include "script/CScript.h"
#include "script/CScriptEngine.h"
#include "world/CEntItem.h"

namespace {

// Runs the state of a screen picture in two strands, thinking and drawing, with messages feeding
// the first. A ray pick that lands on the sprite sets the clicked flag; the next unpaused Think
// turns it into a sound, a changed look and, after a delay, the script's ONCLICK. The same Think
// steps the timer, which rewrites the shown text, resumes a waiting script and may fire the
// trigger. Scripts are remembered as index plus serial and looked up before use, because they can
// vanish between ticks.
void CopyCut(char* target, size_t size, const char* text) {
    std::snprintf(target, size, "%s", text != nullptr ? text : "");
}

// Takes one reference of its own on a freshly set sprite and loads it
// while the engine runs; 0 when no sprite was made.
int HoldSprite(int id) {
    CManager* m = g_engine.resourceManager;
    if (m == nullptr || id == 0) return 0;
    m->AddRef(id);
    if (g_engine.engineRunning) m->EnsureLoaded(id);
    return id;
}

}  // namespace

CPic::CPic() {
    SetType(kThingPic);
    SetName("CPic");
    SetLayer(-1);
    UpdateScreenMatrix();
}

CPic::~CPic() {
    ReleaseButtonTextures();
    CScriptEngine* engine = g_engine.scriptEngine;
    // The lookup checks the serial as well, so an index that now belongs to a different script is
    // not deleted.
    if (engine != nullptr && OwnScript() != nullptr) engine->DeleteScript(m_ownScript);
    m_ownScript = -1;
}

void CPic::ReleaseButtonTextures() {
    CManager* m = g_engine.resourceManager;
    if (m != nullptr && m_clickTextureId != 0) m->Release(m_clickTextureId);
    if (m != nullptr && m_normalTextureId != 0) m->Release(m_normalTextureId);
    // Zeroed ids keep a second call, from SetButton or the destructor, from giving the same
    // references back twice.
    m_clickTextureId = m_normalTextureId = 0;
}

void CPic::SetLayer(int layer) { SetSortLevel(layer + kLayerBase); }

void CPic::ShowTexture(int resourceId) {
    if (resourceId == 0 || !ShowResourceId(resourceId)) {
        noDraw = true;
        return;
    }
    noDraw = false;
}

bool CPic::SetButton(const char* normalFile, const char* clickFile) {
    // The id goes into both sprite names, for example BUTTON12click and BUTTON12norm for id 12, so
    // it has to be valid before they are built.
    if (GetId() <= 0) {
        LogErrorMessage("%s can't be made a button before it is in the scene list.", GetName());
        return false;
    }
    ReleaseButtonTextures();
    m_button = true;
    CopyCut(m_normalFile, sizeof m_normalFile, normalFile);
    CopyCut(m_clickFile, sizeof m_clickFile, clickFile);
    char name[48];
    std::snprintf(name, sizeof name, "BUTTON%dclick", GetId());
    SetSprite(name, m_clickFile);
    // The normal look set below takes over the picture's current resource, so the clicked look is
    // kept by its own id and reference.
    m_clickTextureId = HoldSprite(resourceId);
    // The normal id stays 0 here, and StepButton later passes that 0 to ShowTexture, which hides
    // the button again after a click.
    if (m_normalFile[0] == '\0') {
        noDraw = true;
    } else {
        std::snprintf(name, sizeof name, "BUTTON%dnorm", GetId());
        SetSprite(name, m_normalFile);
        m_normalTextureId = HoldSprite(resourceId);
    }
    UpdateScreenMatrix();
    return true;
}

void CPic::SetClickSound(const char* file) { CopyCut(m_clickSound, sizeof m_clickSound, file); }

void CPic::StoreText(const char* text) { CopyCut(m_text, sizeof m_text, text); }

void CPic::SetFastText(int font, const char* text) {
    m_textFont = font;
    StoreText(text);
    // A running timer would overwrite the text at its next step.
    m_timerMode = kTimerOff;
}

void CPic::SetTimer(int mode, float start, float step, int intervalMs) {
    m_value = start;
    m_step = step;
    m_timerMode = mode;
    m_interval = intervalMs;
    UpdateTimerText();
    m_stepTimer.Reset();
    m_stepTimer.SetInterval(intervalMs);
}

void CPic::SetTime(float value) {
    m_value = value;
    UpdateTimerText();
}

void CPic::WaitForTimer(int scriptIndex, float value) {
    CScriptEngine* engine = g_engine.scriptEngine;
    m_waitingScript = scriptIndex;
    // The serial is noted now so that StepTimer can tell this script from a later one under the
    // same index.
    m_waitingSerial = engine != nullptr && scriptIndex >= 0 ? engine->GetScriptSerial(scriptIndex) : 0;
    m_waitValue = value;
}

void CPic::SetTrigger(int type, float threshold, int entityId, const char* function) {
    m_triggerType = type;
    m_threshold = threshold;
    m_triggerEntity = entityId;
    CopyCut(m_triggerFunction, sizeof m_triggerFunction, function);
}

CScript* CPic::OwnScript() const {
    CScriptEngine* engine = g_engine.scriptEngine;
    // A non-null answer also means the script engine exists; Think and StepButton rely on that
    // when they call through it unchecked.
    return engine != nullptr && m_ownScript >= 0 ? engine->FindScript(m_ownScript, m_ownSerial) : nullptr;
}

int CPic::LoadScript(const char* file) {
    CScriptEngine* engine = g_engine.scriptEngine;
    if (engine == nullptr) return -1;
    if (OwnScript() != nullptr) engine->DeleteScript(m_ownScript);
    m_ownScript = engine->NewScript();
    m_ownSerial = m_ownScript >= 0 ? engine->GetScriptSerial(m_ownScript) : 0;
    CScript* script = m_ownScript >= 0 ? engine->PeekScript(m_ownScript) : nullptr;
    if (script == nullptr) return m_ownScript = -1;
    // The variable is added before the file is loaded, so the script's code can already refer to
    // it.
    if (CScriptVar* id = script->GetVar(script->AddVar("i_my_id", VAR_INT))) id->SetInt(GetId());
    if (engine->LoadScript(file, m_ownScript) < 0) {
        engine->DeleteScript(m_ownScript);
        return m_ownScript = -1;
    }
    m_startPending = true;
    return m_ownScript;
}

void CPic::UpdateTimerText() {
    if (m_timerMode == kTimerWhole) {
        std::snprintf(m_text, sizeof m_text, "%.0f", static_cast<double>(m_value));
    } else if (m_timerMode == kTimerMinutes) {
        // The factor lies just above 1/60, so 60 gives 1 minute and not 0. A value of 125 gives 2
        // minutes, leaves 5 seconds and is written as "2:05"; fractions of a second are cut off.
        const int minutes = static_cast<int>(m_value * 0.016666668f);
        const int seconds = static_cast<int>(m_value - 60.0f * static_cast<float>(minutes));
        std::snprintf(m_text, sizeof m_text, seconds > 9 ? "%d:%d" : "%d:0%d", minutes, seconds);
    }
}

bool CPic::TriggerFiresAt(float value) const {
    if (m_triggerType == kTriggerRising) return value >= m_threshold;
    if (m_triggerType == kTriggerFalling) return value <= m_threshold;
    LogErrorMessage("%s is using an unknown trigger type (%d)", GetName(), m_triggerType);
    return false;
}

void CPic::FireTrigger(const char* kind) {
    const int target = m_triggerEntity;
    // Disarming comes before the run, so the trigger fires once even if the entity is missing, and
    // a trigger set anew by the function stays armed. The target is copied first because disarming
    // overwrites it.
    DisarmTrigger();
    CThing* thing = g_engine.thingList != nullptr ? g_engine.thingList->FindById(target) : nullptr;
    if (thing == nullptr) {
        LogErrorMessage("%s (%s), can't run trigger.  ent doesn't exist.", kind, GetName());
        return;
    }
    auto* entity = dynamic_cast<CEntItem*>(thing);
    if (entity == nullptr) {
        LogErrorMessage("%s (%s), can't run trigger.  thing %d is not a scripted entity.", kind, GetName(), target);
        return;
    }
    entity->RunFunction(m_triggerFunction);
}

void CPic::StepTimer() {
    if (m_timerMode == kTimerOff || !m_stepTimer.IsReady()) return;
    m_value += m_step;
    UpdateTimerText();
    CScriptEngine* engine = g_engine.scriptEngine;
    // The comparison is exact, so start and step must land on the wait value: from 10 with step
    // -1, a wait value of 0 matches on the tenth step.
    if (m_waitingScript >= 0 && m_value == m_waitValue && engine != nullptr) {
        if (CScript* script = engine->FindScript(m_waitingScript, m_waitingSerial)) script->Resume();
    }
    if (TriggerArmed() && TriggerFiresAt(m_value)) {
        // The timer stops before the function runs, so a timer which that function starts is not
        // switched off afterwards.
        m_timerMode = kTimerOff;
        FireTrigger("CPic");
    }
}

void CPic::StepButton() {
    if (!m_button) return;
    // A new click during the wait takes this branch again and restarts the delay, so several quick
    // clicks end in a single ONCLICK.
    if (m_clicked) {
        PlayInterfaceSound(m_clickSound);
        m_clicked = false;
        m_clickTimer.Reset();
        m_clickTimer.SetInterval(m_clickShowTime);
        m_clickPending = true;
        ShowTexture(m_clickTextureId);
    } else if (m_clickPending && m_clickTimer.IsReady()) {
        if (OwnScript() != nullptr) g_engine.scriptEngine->RunFunction(m_ownScript, "ONCLICK");
        m_clickPending = false;
        ShowTexture(m_normalTextureId);
    }
}

void CPic::Think() {
    if (IsPaused()) return;
    if (m_startPending) {
        // Cleared before the calls, so a script loaded during them gets its own start at the next
        // think.
        m_startPending = false;
        if (OwnScript() != nullptr) g_engine.scriptEngine->RunFunction(m_ownScript, "ONCREATE");
        // Looked up again because ONCREATE may have removed the script.
        if (OwnScript() != nullptr) g_engine.scriptEngine->RunFunction(m_ownScript, "MAIN");
    }
    StepTimer();
    StepButton();
}

void CPic::DrawText(const char* text) const {
    if (m_textFont >= 0 && g_engine.font != nullptr)
        g_engine.font->RenderFastText(static_cast<unsigned>(m_textFont), position.x, position.y, m_textColour, text);
}

void CPic::DrawSprite(int cutMode, float fraction) {
    CVisual::PreRender();
    if (resourceType == kResourceSprite) {
        if (auto* sprite = dynamic_cast<CResourceSprite*>(GetResource()))
            sprite->DrawScreenQuad(world, centering, static_cast<uint32_t>(tint), cutMode, fraction);
    }
    CVisual::Render();
}

void CPic::Render() {
    if (noDraw || IsKilled()) return;
    DrawText(m_text);
    DrawSprite(0, 1.0f);
}

bool CPic::HitTest(const RayPickQuery& query) {
    const auto* point = static_cast<const float*>(query.callerData);
    // Other resource types leave the sprite null, which counts as a miss.
    auto* sprite = resourceType == kResourceSprite ? dynamic_cast<CResourceSprite*>(GetResource()) : nullptr;
    if (point == nullptr || sprite == nullptr || !sprite->HitTestScreen(world, centering, point[0], point[1]))
        return false;
    SetClicked(true);
    // Offsets are relative to the picture's position: a click at (110, 70) on a picture at (100,
    // 50) stores (10, 20).
    m_clickOffsetX = point[0] - position.x;
    m_clickOffsetY = point[1] - position.y;
    return true;
}

void CPic::HandleMessage(const ThingMessage& message, void* parameter) {
    if (message.number == kMsgKill) {
        // The two pause tests run in opposite directions: with picture level 1 and global level 0
        // the kill is ignored but clicks are taken; with equal levels both pass.
        if (g_engine.pauseLevel >= GetPauseLevel() && !ignoreKill) SetKill();
    } else if (message.number == kMsgRayPick && parameter != nullptr) {
        if (GetPauseLevel() >= g_engine.pauseLevel && clickFlag && resourceType == kResourceSprite)
            HitTest(*static_cast<const RayPickQuery*>(parameter));
    }
}
