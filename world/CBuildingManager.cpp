// The building manager: adding, finding, clearing and building all buildings.
#include "world/CBuildingManager.h"

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "world/CBuilding.h"
#include "world/CZone.h"

CBuildingManager::CBuildingManager() {
    SetName("Building manager");
    SetSortLevel(-5);
    g_engine.buildingManager = this;
}

CBuildingManager::~CBuildingManager() {
    // Another manager may have published itself since, and its pointer must stay.
    if (g_engine.buildingManager == this) g_engine.buildingManager = nullptr;
    Clear();
}

// The position in m_buildings doubles as the sub-zone index, so buildings have to be added in
// sub-zone order.
CBuilding* CBuildingManager::AddBuilding() {
    CThingList* list = g_engine.thingList;
    if (list == nullptr) {
        LogErrorMessage("No scene list, can't create building");
        return nullptr;
    }
    auto* building = new CBuilding();
    const int id = list->AddThing(building);
    if (id < 0) {
        // The list did not take the building, so it is still owned here.
        delete building;
        return nullptr;
    }
    // Count is read before the push, which gives the new entry's own index: the first building
    // gets 0.
    building->SetSubZone(Count());
    m_buildings.push_back(id);
    building->InitDeviceObjects();
    building->SetSortLevel(3);
    return building;
}

// Looks the id up on each call instead of keeping a pointer, so a building that has left the scene
// list gives null.
CBuilding* CBuildingManager::GetBuilding(int index) const {
    if (index < 0 || index >= Count() || g_engine.thingList == nullptr) return nullptr;
    CThing* thing = g_engine.thingList->FindById(m_buildings[static_cast<size_t>(index)]);
    return dynamic_cast<CBuilding*>(thing);
}

void CBuildingManager::Clear() {
    for (int i = 0; i < Count(); ++i) {
        if (CBuilding* building = GetBuilding(i)) {
            // The kill only marks the building for later deletion, so its buffers are released
            // now.
            building->InvalidateDeviceObjects();
            building->SetKill();
        }
    }
    m_buildings.clear();
}

// Sorts the tiles into one list per sub zone first. For 10,000 tiles and 20 buildings that is one
// scan of 10,000 instead of 20 through CBuilding::Build.
void CBuildingManager::BuildAll(CZone& zone) {
    Clear();
    CSubManager* subs = zone.SubManager();
    const int count = subs != nullptr ? subs->Count() : 0;
    std::vector<std::vector<int>> tilesOf(static_cast<size_t>(count));
    const std::vector<world::ZoneTile>& tiles = zone.Tiles();
    for (size_t i = 0; i < tiles.size(); ++i) {
        const int sub = tiles[i].subZone;
        // Drops tiles that name no sub zone of this zone, such as -1.
        if (sub >= 0 && sub < count) tilesOf[static_cast<size_t>(sub)].push_back(static_cast<int>(i));
    }
    for (int i = 0; i < count; ++i) {
        // The constructor took the engine's current zone, which need not be the one being built.
        if (CBuilding* building = AddBuilding()) building->SetMap(&zone);
    }
    for (int i = 0; i < count; ++i) {
        if (CBuilding* building = GetBuilding(i)) {
            building->BuildFromTiles(tilesOf[static_cast<size_t>(i)]);
            building->InitDeviceObjects();
        }
    }
}
