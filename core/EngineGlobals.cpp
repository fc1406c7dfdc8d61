// The engine record's reset and the screen helper for 800 by 600 layouts.
#include "core/EngineGlobals.h"

// Restores the engine record's run state and shifts fixed layouts to the middle of the back
// buffer. Reset clears the camera pointer but leaves the other service pointers, the pause level
// and the back-buffer size as they are.
void EngineGlobals::Reset() {
    tickCount = 0;
    timeAccumulator = 0;
    camera = nullptr;
    meshDetailLevel = 10;
    engineRunning = false;
    resetAverage = false;
}

bool RecenterFor800x600(float* x, float* y, int designWidth, int designHeight) {
    if (x == nullptr || y == nullptr) return false;
    const int width = g_engine.GetScreenWidth();
    const int height = g_engine.GetScreenHeight();
    // 1024 by 768 adds 112 and 84; 640 by 480 adds -80 and -60.
    if (width == designWidth && height == designHeight) return false;
    *x += static_cast<float>((width - designWidth) / 2);
    *y += static_cast<float>((height - designHeight) / 2);
    return true;
}

bool RecenterFor800x600(D3DXVECTOR2* position, int designWidth, int designHeight) {
    if (position == nullptr) return false;
    return RecenterFor800x600(&position->x, &position->y, designWidth, designHeight);
}
