// The sub-zone table of a zone: its manager record and the sub zones, each
// the parameters of one generated building.
#pragma once

#include <vector>

#include "world/RecordReader.h"
#include "world/ZoneRecords.h"

class CZone;

class CSubManager {
public:
    CSubManager() = default;
    ~CSubManager();
    CSubManager(const CSubManager&) = delete;
    CSubManager& operator=(const CSubManager&) = delete;

    // Reads the sub-zone block of a zone file into this manager and copies
    // its extra-tile records into the zone's extra tiles (records naming a
    // tile off the grid are skipped with a log line). False when the file
    // must be refused: a negative record size or a count that does not fit
    // in the bytes left (logged). A missing or short block is logged and
    // leaves the table empty (true).
    bool Load(world::RecordReader& reader, CZone& zone);
    // Empties the table and clears the building manager.
    void Free();

    int Count() const { return static_cast<int>(m_subZones.size()); }
    // The sub zone, or null for an index outside the table.
    const world::SubZone* Get(int index) const;
    // Index of the first sub zone whose name equals the text without regard
    // to case, or -1 (also for null).
    int FindByName(const char* name) const;
    // Appends a sub zone (empty zones and tools); returns its index.
    int Add(const world::SubZone& subZone);

    const world::SubManagerRecord& Record() const { return m_record; }

private:
    bool ReadSubZones(world::RecordReader& reader);
    bool ReadExtraTiles(world::RecordReader& reader, CZone& zone);

    world::SubManagerRecord m_record;
    std::vector<world::SubZone> m_subZones;
};
