// A recording device and a resource manager published in the engine record
// for one test, and taken down again (manager first) when it ends.
#pragma once

#include "core/EngineGlobals.h"
#include "platform/RecordingDevice.h"
#include "resources/CManager.h"

struct ResourceTestScope {
    RecordingDevice* device = new RecordingDevice();
    CManager* manager = new CManager();
    IDirect3DDevice8* savedDevice = g_engine.device;
    CManager* savedManager = g_engine.resourceManager;
    bool savedRunning = g_engine.engineRunning;

    ResourceTestScope() {
        g_engine.device = device;
        g_engine.resourceManager = manager;
        g_engine.engineRunning = true;
    }
    ~ResourceTestScope() {
        delete manager;
        device->Release();
        g_engine.device = savedDevice;
        g_engine.resourceManager = savedManager;
        g_engine.engineRunning = savedRunning;
    }
    ResourceTestScope(const ResourceTestScope&) = delete;
    ResourceTestScope& operator=(const ResourceTestScope&) = delete;
};
