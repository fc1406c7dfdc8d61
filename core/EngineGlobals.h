// The one global engine record through which the subsystems reach each
// other, the shared zero and up vectors, and the screen helper for fixed
// 800 by 600 layouts. Pointer fields are non-owning unless noted; each is
// null until its service publishes itself (test before use where a caller
// may run earlier).
#pragma once

#include <cstdint>

#include "platform/D3DXMath.h"

class IDirect3DDevice8;
class CD3DApplication;
class CInput;
class CCamera;
class CTerrain;
class CManager;
class CZone;
class CItemDatabase;
class CGridTile;
class CThingFont;
class CBuildingManager;
class CEntRulvan;
class CScriptEngine;
class CThingList;
class CConsole;
class CWeather;
namespace vrn {
class SoundManagerDX;
}

struct EngineGlobals {
    int32_t tickCount = 0;             // logic ticks since start
    float timeAccumulator = 0;         // seconds of game time not yet ticked
    IDirect3DDevice8* device = nullptr;
    CD3DApplication* app = nullptr;
    CInput* input = nullptr;
    CCamera* camera = nullptr;
    CTerrain* terrain = nullptr;
    CManager* resourceManager = nullptr;
    CZone* zone = nullptr;
    CItemDatabase* itemDatabase = nullptr;      // owned: freed at final clean-up
    CGridTile* gridTile = nullptr;
    CThingFont* font = nullptr;
    CBuildingManager* buildingManager = nullptr;
    CEntRulvan* player = nullptr;
    CScriptEngine* scriptEngine = nullptr;      // owned: deleted at final clean-up
    vrn::SoundManagerDX* soundManager = nullptr;
    int32_t meshDetailLevel = 10;
    bool engineRunning = false;        // false during one-time set-up
    CThingList* thingList = nullptr;   // the scene list
    CConsole* console = nullptr;
    int32_t pauseLevel = 0;            // the global pause level
    int32_t host = 0;
    bool resetAverage = false;         // empty the frame-time ring on the next frame
    CWeather* weather = nullptr;       // the current weather thing
    // The application's current back-buffer size in pixels; the application
    // keeps these up to date whenever its device is created or reset.
    int32_t backBufferWidth = 0;
    int32_t backBufferHeight = 0;

    // Tick counter, time accumulator, camera, engine-running and
    // reset-average flags back to their start; mesh detail level 10.
    void Reset();
    int GetScreenWidth() const { return backBufferWidth; }
    int GetScreenHeight() const { return backBufferHeight; }
};

// The record, ready before any code runs (constant-initialised).
extern EngineGlobals g_engine;

// (0, 0, 0) and (0, 1, 0).
extern const D3DXVECTOR3 g_vZero;
extern const D3DXVECTOR3 g_vUp;

// Moves a position laid out for designWidth by designHeight to the middle of
// the current back buffer: adds half the size difference (integer halves,
// rounded toward zero) to x and y and returns true; leaves it alone and
// returns false when the back buffer has exactly the design size. A null
// position changes nothing (false).
bool RecenterFor800x600(D3DXVECTOR2* position, int designWidth = 800, int designHeight = 600);
bool RecenterFor800x600(float* x, float* y, int designWidth = 800, int designHeight = 600);
