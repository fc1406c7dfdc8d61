// The data kit's zone file writer: a zone description written with the
// zone reader's own record definitions, at full or shortened (older) record
// sizes, plus generated zones for benchmarks and the demo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/ZoneRecords.h"

namespace datakit {

struct ZoneFileSpec {
    world::ZoneHeader header;  // width, depth, block size, tiles a side, gravity, texts
    std::vector<float> heights;             // (W+1) x (D+1)
    std::vector<world::BlockInfo> blocks;   // W x D
    std::vector<world::ZoneTile> tiles;     // (W t) x (D t)
    std::vector<world::SubZone> subZones;
    std::vector<world::ExtraTile> extraTiles;  // written as the extra-tile records
    // Record sizes as written; a shorter size writes the first bytes of each
    // record, a longer one pads with zeros. Header sizes below 392 also drop
    // the later header fields.
    int32_t headerSize = 392;
    int32_t blockInfoSize = 6;
    int32_t tileSize = 8;
    int32_t subManagerSize = 20;
    int32_t subZoneSize = 96;
    int32_t extraTileSize = 36;
    bool writeSubZoneBlock = true;
};

// A flat zone of the size: heights 0, every base texture 1, overlay 0, free
// tiles, no sub zones, the default header texts.
ZoneFileSpec MakeZoneSpec(int width, int depth, float blockSize = 5.0f, int tilesPerSide = 3);
// Rolling heights and `subZones` square buildings (3 x 3 tiles, walls round
// the edge, alternating roof types 0 and 1) spread over the zone.
ZoneFileSpec MakeGeneratedZone(int width, int depth, int subZones);
// Marks the tile (col, row) of the description as a wall of the sub zone.
void SetWallTile(ZoneFileSpec& spec, int col, int row, int subZone);

std::vector<uint8_t> ZoneFileBytes(const ZoneFileSpec& spec);
// Writes the zone file at a real path (folders created). False on failure.
bool WriteZoneFile(const std::string& realPath, const ZoneFileSpec& spec);

}  // namespace datakit
