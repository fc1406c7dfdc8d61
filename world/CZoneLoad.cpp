// Loading a zone file: header, corner heights, block info, tiles and the
// sub-zone block, validated before anything is allocated.
#include <cmath>

#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "world/CBuildingManager.h"
#include "world/CZone.h"

using world::BlockInfo;
using world::RecordRead;
using world::RecordReader;
using world::ZoneTile;

// Turns the bytes of a zone file into a live zone, or into the empty 1 by 1 zone when they are
// refused. Load fetches the bytes and LoadFromBytes drives the rest: ReadZone takes the header,
// checks it, fills the grids, loads the sub zones and repairs tile references, stopping at the
// first failure. One reader passes through these steps, so their order is the order of the data in
// the file. Terrain, gravity and buildings are updated only after all of it has succeeded.
bool CZone::Load(const char* path) {
    std::vector<uint8_t> bytes;
    if (path == nullptr || !world::ReadWholeFile(path, bytes)) {
        LogErrorMessage("Unable to open zone %s.", path != nullptr ? path : "");
        NotifyTerrain();
        return false;
    }
    return LoadFromBytes(bytes.data(), bytes.size(), path);
}

bool CZone::LoadFromBytes(const uint8_t* data, size_t size, const char* name) {
    if (name == nullptr) name = "";
    // The old zone is dropped before parsing, so from here on a failure cannot bring it back.
    Free();
    RecordReader reader(data, size);
    if (!ReadZone(reader, name)) {
        // Nothing of the refused header stays (its gravity least of all).
        Free();
        // InitEmpty overwrites only the size fields, so without this reset the other values of the
        // refused header would live on in the empty zone.
        m_header = world::MakeDefaultZoneHeader();
        MakeEmptyAndNotify();
        return false;
    }
    NotifyTerrain();
    UpdateGravity();
    // Buildings come after the terrain has been rebuilt, so ground heights asked for while
    // building belong to the new zone.
    BuildBuildings();
    g_engine.resetAverage = true;
    g_engine.timeAccumulator = 0.01f + 1.0f;
    return true;
}

// The sub manager loads last because it is handed this zone, whose tiles must be filled by then.
// The tile check in turn needs its final count.
bool CZone::ReadZone(RecordReader& reader, const char* name) {
    if (!ReadHeader(reader, name) || !ValidateHeader(name) || !ReadGrids(reader)) return false;
    m_subManager = std::make_unique<CSubManager>();
    if (!m_subManager->Load(reader, *this)) return false;
    CheckTileSubZones();
    return true;
}

bool CZone::ReadHeader(RecordReader& reader, const char* name) {
    float version = 0;
    int32_t headerSize = 0;
    if (!reader.F32(version) || !reader.I32(headerSize)) {
        LogErrorMessage("Couldn't read %s header.  Corrupted file?  Delete it maybe.", name);
        return false;
    }
    m_header = world::ZoneHeader{};
    LogMessage("Loading Zone %s. (version %.3f)", name, static_cast<double>(version));
    // The version and size just read are part of the header record, so the reader goes back to the
    // start and reads the whole record with the size the file gives.
    reader.Seek(0);
    if (reader.Read(m_header, headerSize) != RecordRead::Ok) {
        LogErrorMessage("Error with fread loading zone file.");
        return false;
    }
    return true;
}

// Dimensions and record sizes are checked before anything is allocated.
bool CZone::ValidateHeader(const char* name) {
    world::ZoneHeader& h = m_header;
    // These fields are filled from the file with the rest of the header; zeroing them keeps its
    // values from being used.
    h.heightsSlot = h.blockInfoSlot = h.tileSlot = h.subManagerSlot = h.extraTileSlot = 0;
    if (h.width < 1 || h.width > kZoneMaxBlocks || h.depth < 1 || h.depth > kZoneMaxBlocks) {
        LogErrorMessage("Zone %s has a size of %d by %d blocks; 1 to %d are allowed.", name, h.width, h.depth,
                        kZoneMaxBlocks);
        return false;
    }
    // Zero is replaced before the range check, which would otherwise refuse it.
    if (h.tilesPerSide == 0) h.tilesPerSide = 3;
    if (h.tilesPerSide < 1 || h.tilesPerSide > kZoneMaxTilesPerSide) {
        LogErrorMessage("Zone %s has %d tiles per block side; 1 to %d are allowed.", name, h.tilesPerSide,
                        kZoneMaxTilesPerSide);
        return false;
    }
    if (!std::isfinite(h.blockSize) || h.blockSize < 1.0f) {
        LogErrorMessage("Zone %s has a block size of %f; at least 1.0 is needed.", name,
                        static_cast<double>(h.blockSize));
        return false;
    }
    // Needs 64 bits: the largest sizes allowed so far give 4096 * 4096 * 64 * 64, or 2 to the
    // power 36. Passing this check also keeps the int products in AllocTiles in range.
    const int64_t tiles = int64_t(h.width) * h.depth * h.tilesPerSide * h.tilesPerSide;
    if (tiles > kZoneMaxTiles || h.blockInfoSize < 0 || h.tileRecordSize < 0) {
        LogErrorMessage("Zone %s has a tile grid or record sizes the engine cannot hold.", name);
        return false;
    }
    return true;
}

bool CZone::ReadGrids(RecordReader& reader) {
    world::ZoneHeader& h = m_header;
    const int64_t corners = int64_t(h.width + 1) * (h.depth + 1);
    const int64_t blocks = int64_t(h.width) * h.depth;
    h.cornerCount = static_cast<int32_t>(corners);
    // Checked before the heights are allocated, so a short file with large dimensions is refused
    // cheaply. It also lets the loop below ignore the result of each read.
    if (!reader.Fits(corners, 4)) {
        LogErrorMessage("Error with fread loading height buffer in zone file.");
        return false;
    }
    m_heights.assign(static_cast<size_t>(corners), 0.0f);
    for (float& height : m_heights) reader.F32(height);
    m_blocks.assign(static_cast<size_t>(blocks), BlockInfo{});
    AllocTiles();
    if (!reader.Fits(blocks, h.blockInfoSize)) {
        LogErrorMessage("Error with fread loading block info in zone file.");
        return false;
    }
    if (h.blockInfoSize != static_cast<int32_t>(BlockInfo::kDiskSize)) LogMessage("Converting map data to new format.");
    // The record size comes from the header, not from BlockInfo, so files with another record size
    // are read too; the tiles below work the same way.
    for (BlockInfo& block : m_blocks) reader.Read(block, h.blockInfoSize);
    if (!reader.Fits(h.tileCount, h.tileRecordSize)) {
        LogErrorMessage("Error with fread loading tile data in zone file.");
        return false;
    }
    if (h.tileRecordSize != static_cast<int32_t>(ZoneTile::kDiskSize)) LogMessage("Converting tile data to new format.");
    for (ZoneTile& tile : m_tiles) reader.Read(tile, h.tileRecordSize);
    return true;
}

// A tile naming a sub zone that does not exist belongs to none (and is no
// wall): every later lookup of its sub zone is then safe.
void CZone::CheckTileSubZones() {
    const int count = m_subManager ? m_subManager->Count() : 0;
    int fixed = 0;
    for (ZoneTile& tile : m_tiles) {
        // With 2 sub zones, indices 0 and 1 stay, while 2 or -5 becomes -1 and loses the wall
        // flag. A tile already at -1 is changed only if it is marked as a wall, since a wall needs
        // a sub zone to take its height from.
        if (tile.subZone >= count || tile.subZone < -1 || (tile.subZone == -1 && (tile.flags & world::kTileWall))) {
            tile.subZone = -1;
            tile.flags &= ~world::kTileWall;
            ++fixed;
        }
    }
    if (fixed > 0) LogErrorMessage("%d tiles named a sub zone that does not exist; they now belong to none.", fixed);
}

// A missing manager or sub manager only skips the buildings; the load still counts as successful.
void CZone::BuildBuildings() {
    CBuildingManager* manager = g_engine.buildingManager;
    if (manager == nullptr) {
        LogErrorMessage("p_building_manager doens't exist, can't create building");
        return;
    }
    if (!m_subManager) return;
    manager->BuildAll(*this);
}
