// The building manager: one building per sub zone, kept in sub-zone order.
// The scene list owns the buildings; the manager holds their ids.
#pragma once

#include <vector>

#include "core/CThing.h"

class CBuilding;
class CZone;

class CBuildingManager : public CThing {
public:
    // Named "Building manager", sort level -5, published in the engine record.
    CBuildingManager();
    // Unpublishes itself, then Clear.
    ~CBuildingManager() override;

    // Appends a new building for the next sub-zone index, added to the scene
    // list at sort level 3. Null (logged) without a scene list.
    CBuilding* AddBuilding();
    // The building of the sub zone, or null for an index outside the table
    // or a building that is gone.
    CBuilding* GetBuilding(int index) const;
    int Count() const { return static_cast<int>(m_buildings.size()); }
    // Every building releases its vertex buffers and is marked killed; the
    // table is emptied.
    void Clear();
    // Clear, one building per sub zone of the zone, every building's geometry
    // from one pass over the tiles, and their device objects.
    void BuildAll(CZone& zone);

private:
    std::vector<int> m_buildings;  // thing ids
};
