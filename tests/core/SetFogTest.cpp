// The fog states set on the engine's device.
#include <gtest/gtest.h>

#include <cstring>

#include "core/EngineGlobals.h"
#include "core/MathHelpers.h"
#include "platform/RecordingDevice.h"

namespace {

DWORD Bits(float f) {
    DWORD d;
    std::memcpy(&d, &f, sizeof d);
    return d;
}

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
    EXPECT_EQ(scope.device->RenderStateSets(D3DRS_FOGDENSITY), std::vector<DWORD>{Bits(0.66f)});
    EXPECT_TRUE(scope.device->RenderStateSets(D3DRS_FOGSTART).empty());
}

TEST(SetFog, NoDeviceNoCrash) {
    IDirect3DDevice8* const saved = g_engine.device;
    g_engine.device = nullptr;
    SetFog(0, D3DFOG_LINEAR, 0, 1);
    g_engine.device = saved;
}

}  // namespace
