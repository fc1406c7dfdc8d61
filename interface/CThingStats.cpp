// The statistics overlay and its debug keys.
#include "interface/CThingStats.h"

#include <cstdio>

#include "core/CD3DApplication.h"
#include "core/CInput.h"
#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "core/KeyNames.h"
#include "core/Log.h"
#include "interface/CThingFont.h"
#include "resources/CManager.h"
#include "sound/SoundManagerDX.h"
#include "world/CGridTile.h"

namespace {

// Draws the overlay text through the font system and serves the debug keys. Think and Render look
// up the engine record anew on each call, so a manager, list or application that is not published
// costs only its own key or line. Think flips the display flag that Render tests first, while the
// frame-rate mode comes from outside and picks which lines are drawn.
constexpr float kLeft = 2.0f;
constexpr float kFrameRateTop = 1.0f;
constexpr float kFrameStatsTop = 20.0f;
constexpr float kDeviceStatsTop = 0.0f;

bool ControlWith(const CInput& input, int key) { return input.IsKeyHit(key) && input.IsKeyDown(KEY_LCONTROL); }

}  // namespace

CThingStats::CThingStats() {
    SetName("Stats");
    SetSortLevel(kSortLevel);
}

void CThingStats::LogSoundCount() {
    if (g_engine.soundManager != nullptr) {
        LogMessage("Currently there are %d sound instances running.", g_engine.soundManager->GetSoundCount());
        return;
    }
    LogMessage("Sound not initted, can't list sounce resources.");
}

void CThingStats::ToggleTileGrid() {
    CThingList* list = g_engine.thingList;
    if (list == nullptr) return;
    if (CThing* grid = list->FindByName("TILEGRID")) {
        grid->SetKill();
        return;
    }
    auto* grid = new CGridTile();
    // A negative answer means the list refused the grid, so it still belongs to this function and
    // is deleted here. Device objects are made only once the list has accepted it.
    if (list->AddThing(grid) < 0) {
        delete grid;
        return;
    }
    grid->InitDeviceObjects();
}

void CThingStats::Think() {
    const CInput* input = g_engine.input;
    if (input == nullptr) return;
    if (input->IsKeyHit(KEY_F11)) LogSoundCount();
    if (input->IsKeyHit(KEY_F9) && g_engine.resourceManager != nullptr) g_engine.resourceManager->DumpList();
    if (input->IsKeyHit(KEY_F8) && g_engine.thingList != nullptr) g_engine.thingList->DumpList();
    if (ControlWith(*input, KEY_H) && g_engine.host == 1) ToggleTileGrid();
    // Think never tests m_displayOn, so the same keys can bring a hidden overlay back.
    if (ControlWith(*input, KEY_F)) m_displayOn = !m_displayOn;
}

void CThingStats::FormatFrameRate(char* dest, size_t size) {
    const float fps = g_engine.app != nullptr ? g_engine.app->GetFps() : 0.0f;
    // snprintf cuts the line to the given size, terminator included.
    std::snprintf(dest, size, "FPS: %.2f", static_cast<double>(fps));
}

void CThingStats::Render() {
    CThingFont* fonts = g_engine.font;
    if (!m_displayOn || fonts == nullptr) return;
    if (m_frameRateMode) {
        char line[64];
        FormatFrameRate(line, sizeof line);
        fonts->RenderFastText(0, kLeft, kFrameRateTop, kColour, line);
        return;
    }
    const CD3DApplication* app = g_engine.app;
    fonts->RenderFastText(0, kLeft, kFrameStatsTop, kColour, app != nullptr ? app->GetFrameStats() : "");
    // Drawn second but placed above the frame statistics, at y = 0 against y = 20.
    fonts->RenderFastText(0, kLeft, kDeviceStatsTop, kColour, app != nullptr ? app->GetDeviceStats() : "");
}
