// The mouse pointer.
#include "interface/CMouse.h"

#include <algorithm>

#include "core/CInput.h"
#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "core/MathHelpers.h"
#include "world/CCamera.h"

// Drives an on-screen pointer from relative mouse input and turns a left-button hit into one pick
// that serves both 3D things, through a camera ray, and pictures, through the screen point.
CMouse::CMouse() {
    SetName("Mouse");
    SetLayer(kLayer);
}

CThing* CMouse::PickAt(float x, float y) const {
    D3DXVECTOR3 nearPoint(0, 0, 0), farPoint(0, 0, 0);
    // Without a camera the ray is empty: only pictures can be hit.
    if (g_engine.camera != nullptr) {
        g_engine.camera->ScreenToWorld(&nearPoint, static_cast<int>(x), static_cast<int>(y), 0.001f);
        g_engine.camera->ScreenToWorld(&farPoint, static_cast<int>(x), static_cast<int>(y), 1000.0f);
    }
    // The point travels as the pick's caller data; CPic::HitTest reads it back as two floats, x
    // then y.
    float point[2] = {x, y};
    return PickThingAlongRay(g_engine.thingList, &nearPoint, &farPoint, kThingTypeAll, nullptr, 0, nullptr, point);
}

void CMouse::Think() {
    if (CInput* input = g_engine.input) {
        // The clamp acts on the position left by the previous tick; the movement added below is
        // not clamped here.
        const float x = std::clamp(position.x, 0.0f, static_cast<float>(g_engine.GetScreenWidth()));
        const float y = std::clamp(position.y, 0.0f, static_cast<float>(g_engine.GetScreenHeight()));
        SetScreenPosition(x + static_cast<float>(input->GetMouseDX()), y + static_cast<float>(input->GetMouseDY()));
        if (input->GetMouseButtonFlags(0).hit && PickAt(position.x, position.y) != nullptr) LogMessage("Clicked thing.");
    }
    CPic::Think();
}
