// Fuzzes the zone file reader with the terrain and the building manager in
// place, so a loaded zone also builds its mesh and buildings. The input is
// read as it is and also XOR-ed over a small valid zone, so short inputs
// reach every record of a well-formed file.
#include <cstddef>
#include <cstdint>

#include <cstring>
#include <vector>

#include "core/CThingList.h"
#include "tools/ZoneFileWriter.h"
#include "core/EngineGlobals.h"
#include "world/CBuildingManager.h"
#include "world/CTerrain.h"
#include "world/CZone.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void Check(const uint8_t* data, size_t size) {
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
}

std::vector<uint8_t> Seed() {
    datakit::ZoneFileSpec spec = datakit::MakeGeneratedZone(3, 2, 2);
    spec.extraTiles.resize(2);
    spec.extraTiles[1].column = 4;
    return datakit::ZoneFileBytes(spec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> seed = Seed();
    return fuzz::CheckRawAndOverSeed(Check, seed, data, size);
}
