// Fuzzes the zone file reader with the terrain and the building manager in
// place, so a loaded zone also builds its mesh and buildings.
#include <cstddef>
#include <cstdint>

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "world/CBuildingManager.h"
#include "world/CTerrain.h"
#include "world/CZone.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CThingList* list = [] {
        auto* l = new CThingList();
        g_engine.thingList = l;
        l->AddThing(new CBuildingManager());
        auto* terrain = new CTerrain();
        l->AddThing(terrain);
        g_engine.terrain = terrain;
        return l;
    }();
    static CZone* zone = new CZone();
    g_engine.zone = zone;
    zone->LoadFromBytes(data, size, "fuzz.zon");
    // Queries over the loaded zone must stay inside it.
    const float extent = zone->BlockSize() * static_cast<float>(zone->Width() + 1);
    for (float x = -1.0f; x < extent; x += extent / 7.0f) {
        zone->GetFloorHeight(x, x * 0.5f);
        zone->GetRoofHeight(x, x);
        zone->CheckWallCollision(D3DXVECTOR3(x, 0, extent - x), 0.5f);
    }
    list->RemoveKilled();
    return 0;
}
