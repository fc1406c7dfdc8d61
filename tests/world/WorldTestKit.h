// Test rig of the world tests: a fresh scene list, a recording device, a
// resource manager with render-target textures under chosen ids, and the
// zone, terrain and building manager published in the engine record.
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/RecordingDevice.h"
#include "resources/CManager.h"
#include "resources/CResourceTex.h"
#include "resources/ResourceType.h"
#include "tests/support/EngineScope.h"
#include "tools/ZoneFileWriter.h"
#include "world/CBuildingManager.h"
#include "world/CTerrain.h"
#include "world/CZone.h"

// Builds a small engine world for one test and takes it down again. The constructor publishes the
// device, manager, terrain and zone in g_engine, then makes the zone empty, so a test starts with
// a one-block terrain. Load encodes a spec to bytes and passes them through the zone's normal
// loading path. The scene list deletes the things added to it, while the rig holds the zone itself
// and releases the device.
class WorldRig {
public:
    explicit WorldRig(std::initializer_list<int> textureIds = {1, 2, 207}, bool withDevice = true)
        : m_scope(EngineScope::kFreshSceneList) {
        if (withDevice) {
            m_device = new RecordingDevice();
            g_engine.device = m_device;
        }
        m_manager = new CManager();
        m_scope.List().AddThing(m_manager);
        g_engine.resourceManager = m_manager;
        for (int id : textureIds) AddTexture(id);
        m_buildings = new CBuildingManager();
        m_scope.List().AddThing(m_buildings);
        m_terrain = new CTerrain();
        m_scope.List().AddThing(m_terrain);
        g_engine.terrain = m_terrain;
        g_engine.zone = &m_zone;
        // This comes last because the things to be notified must already be listed and published.
        m_zone.MakeEmptyAndNotify();
    }
    ~WorldRig() {
        // The things go first, while the zone pointer and the device they may use still exist.
        m_scope.List().DeleteAll();
        g_engine.zone = nullptr;
        if (m_device != nullptr) m_device->Release();
    }

    void AddTexture(int id) {
        m_manager->AddResourceWithId(id, kResourceTexture, "rt\\texture");
        // The id becomes the low part of an opaque colour, so 207 gives 0xFF0000CF and textures
        // with different small ids differ.
        static_cast<CResourceTex*>(m_manager->Get(id))->SetRenderTarget(4, 4, 0xFF000000u | static_cast<uint32_t>(id));
    }
    bool Load(const datakit::ZoneFileSpec& spec) {
        const std::vector<uint8_t> bytes = datakit::ZoneFileBytes(spec);
        return m_zone.LoadFromBytes(bytes.data(), bytes.size(), "test.zon");
    }

    CZone& Zone() { return m_zone; }
    CTerrain& Terrain() { return *m_terrain; }
    CBuildingManager& Buildings() { return *m_buildings; }
    CManager& Manager() { return *m_manager; }
    // Valid only when the rig was built with a device; otherwise this dereferences null.
    RecordingDevice& Device() { return *m_device; }
    CThingList& List() { return m_scope.List(); }

private:
    // Declared first, so it is destroyed last, after the zone.
    EngineScope m_scope;
    RecordingDevice* m_device = nullptr;
    CManager* m_manager = nullptr;
    CBuildingManager* m_buildings = nullptr;
    CTerrain* m_terrain = nullptr;
    CZone m_zone;
};
