// Reading the sub-zone block of a zone file and the sub-zone lookups.
#include "world/CSubManager.h"

#include <strings.h>

#include <algorithm>
#include <iterator>

#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "world/CBuildingManager.h"
#include "world/CZone.h"

using world::ExtraTile;
using world::RecordRead;
using world::RecordReader;
using world::SubZone;

// Holds a zone's sub zones and fills them from the zone file. Load reads the manager record first,
// because its counts and record sizes direct ReadSubZones and then ReadExtraTiles, all on one
// advancing reader. Sub zones stay in this table, while extra tiles are written into the zone,
// whose grid must already exist for their positions to be valid.
CSubManager::~CSubManager() = default;

bool CSubManager::Load(RecordReader& reader, CZone& zone) {
    m_record = {};
    m_subZones.clear();
    uint32_t size = 0;
    if (!reader.U32(size)) {
        LogErrorMessage("Couldn't read CSubManager size info");
        return true;
    }
    if (size > 0x7FFFFFFFu) {
        LogErrorMessage("CSubManager size %u is not valid.", size);
        return false;
    }
    // Read into a local, so a short record leaves m_record in its reset state.
    world::SubManagerRecord record;
    if (reader.Read(record, size) != RecordRead::Ok) {
        LogErrorMessage("Couldn't read CSubManager info");
        return true;
    }
    m_record = record;
    m_record.arraySlot = 0;
    // The order follows the file. A refused sub-zone table stops here, since the reader would not
    // be at the extra tiles.
    return ReadSubZones(reader) && ReadExtraTiles(reader, zone);
}

bool CSubManager::ReadSubZones(RecordReader& reader) {
    const int32_t count = m_record.count;
    const int32_t size = m_record.recordSize;
    // A record size of 0 would let any count pass, so each record is charged at least one byte: a
    // count of 1000000 with 500 bytes left is refused.
    if (count < 0 || size < 0 || !reader.Fits(count, std::max(size, 1))) {
        LogErrorMessage("Sub zone count %d of %d bytes each does not fit in the zone file.", count, size);
        return false;
    }
    if (size != static_cast<int32_t>(SubZone::kDiskSize)) LogMessage("Converting tile data to new format.");
    m_subZones.assign(static_cast<size_t>(count), SubZone{});
    for (SubZone& subZone : m_subZones) reader.Read(subZone, size);
    return true;
}

bool CSubManager::ReadExtraTiles(RecordReader& reader, CZone& zone) {
    const int32_t count = m_record.extraCount;
    const int32_t size = m_record.extraRecordSize;
    if (count < 0 || size < 0 || !reader.Fits(count, std::max(size, 1))) {
        LogErrorMessage("Extra tile count %d of %d bytes each does not fit in the zone file.", count, size);
        return false;
    }
    if (size != static_cast<int32_t>(ExtraTile::kDiskSize)) LogMessage("Converting extra tile data to new format.");
    for (int32_t i = 0; i < count; ++i) {
        ExtraTile record;
        // Fields are zeroed before reading, so whatever a shorter record does not supply stays 0.
        record.column = record.row = 0;
        std::fill(std::begin(record.wallTextures), std::end(record.wallTextures), 0);
        record.roofTexture = record.wallIndex = record.roofIndex = 0;
        reader.Read(record, size);
        if (!zone.IsValidTile(record.column, record.row)) {
            LogErrorMessage("Extra tile record for column %d, row %d is outside the zone, skipped.", record.column,
                            record.row);
            continue;
        }
        // Records for the same tile overwrite each other, so the last one in the file wins.
        zone.GetExtraTile(record.column, record.row) = record;
    }
    return true;
}

void CSubManager::Free() {
    m_subZones.clear();
    m_record = {};
    if (g_engine.buildingManager != nullptr) g_engine.buildingManager->Clear();
}

const SubZone* CSubManager::Get(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return &m_subZones[static_cast<size_t>(index)];
}

int CSubManager::FindByName(const char* name) const {
    if (name == nullptr) return -1;
    for (int i = 0; i < Count(); ++i) {
        if (strcasecmp(m_subZones[static_cast<size_t>(i)].name, name) == 0) return i;
    }
    return -1;
}

int CSubManager::Add(const SubZone& subZone) {
    m_subZones.push_back(subZone);
    // FindByName compares up to the terminator, so a name filling its whole array must be cut. The
    // push may also move the table, ending the validity of pointers from Get.
    m_subZones.back().name[sizeof subZone.name - 1] = '\0';
    // Keeps the record's count in step with the table.
    m_record.count = Count();
    return Count() - 1;
}
