// The fog states set on the engine's device.
#include <gtest/gtest.h>

#include <cstring>

#include "core/EngineGlobals.h"
#include "core/MathHelpers.h"
#include "platform/RecordingDevice.h"

namespace {

// Checks which fog render states SetFog writes to the device held in g_engine. Each test installs
// a recording device through DeviceScope, clears its log so that just the calls of interest
// remain, and compares the recorded values. Float states travel to the device as raw 32 bits, so
// expected floats go through this helper, which copies the bytes where a plain cast would convert
// the number.
DWORD Bits(float f) {
    DWORD d;
    std::memcpy(&d, &f, sizeof d);
    return d;
}

// Swaps the engine's device for one scope. The old pointer is read by a member initialiser, before
// the constructor body overwrites it. The destructor puts it back before releasing the recorder,
// so the engine does not hold a released device.
struct DeviceScope {
    RecordingDevice* device = new RecordingDevice();
    IDirect3DDevice8* saved = g_engine.device;
    DeviceScope() { g_engine.device = device; }
    ~DeviceScope() {
        g_engine.device = saved;
        device->Release();
    }
};

TEST(SetFog, LinearModeSetsStartAndEnd) {
    DeviceScope scope;
    scope.device->ClearLog();
    SetFog(0xFF102030u, D3DFOG_LINEAR, 12.5f, 80.0f);
    // Comparing with a one-element list also proves that the state was set exactly once.
    EXPECT_EQ(scope.device->RenderStateSets(D3DRS_FOGENABLE), std::vector<DWORD>{1});
    EXPECT_EQ(scope.device->RenderStateSets(D3DRS_FOGCOLOR), std::vector<DWORD>{0xFF102030u});
    EXPECT_EQ(scope.device->RenderStateSets(D3DRS_FOGTABLEMODE), std::vector<DWORD>{D3DFOG_LINEAR});
    EXPECT_EQ(scope.device->RenderStateSets(D3DRS_FOGSTART), std::vector<DWORD>{Bits(12.5f)});
    EXPECT_EQ(scope.device->RenderStateSets(D3DRS_FOGEND), std::vector<DWORD>{Bits(80.0f)});
    EXPECT_TRUE(scope.device->RenderStateSets(D3DRS_FOGDENSITY).empty());
}

TEST(SetFog, OtherModesSetDensity) {
    DeviceScope scope;
    scope.device->ClearLog();
    SetFog(0x00FFFFFFu, D3DFOG_EXP2, 1, 2);
    EXPECT_EQ(scope.device->RenderStateSets(D3DRS_FOGTABLEMODE), std::vector<DWORD>{D3DFOG_EXP2});
    // The density is a fixed 0.66. The start and end arguments, 1 and 2, have no part in it.
    EXPECT_EQ(scope.device->RenderStateSets(D3DRS_FOGDENSITY), std::vector<DWORD>{Bits(0.66f)});
    EXPECT_TRUE(scope.device->RenderStateSets(D3DRS_FOGSTART).empty());
}

// Once the engine has no device, a device it had before is left alone: no
// fog state reaches it, and no device is published.
TEST(SetFog, WithoutADeviceNothingIsTouched) {
    DeviceScope scope;
    // Sets a known colour while the device is still installed. The white used in the loop would
    // replace it if a later call still reached this device.
    SetFog(0xFF000000u, D3DFOG_LINEAR, 1, 2);
    scope.device->ClearLog();
    g_engine.device = nullptr;
    for (const int mode : {static_cast<int>(D3DFOG_LINEAR), static_cast<int>(D3DFOG_EXP)}) {
        SetFog(0xFFFFFFFFu, mode, 5, 6);
        EXPECT_EQ(g_engine.device, nullptr);
    }
    EXPECT_TRUE(scope.device->Calls().empty());
    DWORD colour = 0;
    scope.device->GetRenderState(D3DRS_FOGCOLOR, &colour);
    EXPECT_EQ(colour, 0xFF000000u);
}

}  // namespace
