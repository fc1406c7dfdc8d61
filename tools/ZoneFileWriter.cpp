// Writing zone files from a description.
#include "tools/ZoneFileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "tools/KitFiles.h"
#include "world/RecordReader.h"

namespace datakit {

namespace {

// The record's image cut or padded to the stored size.
template <class Rec>
void AppendSized(std::vector<uint8_t>& out, const Rec& rec, int32_t size) {
    uint8_t image[Rec::kDiskSize];
    world::EncodeRecord(rec, image);
    // Clamping before the cast keeps a negative size from turning into a huge one; it appends
    // nothing instead.
    const size_t n = size > 0 ? static_cast<size_t>(size) : 0;
    for (size_t i = 0; i < n; ++i) out.push_back(i < Rec::kDiskSize ? image[i] : 0);
}

}  // namespace

// Makes a flat zone whose arrays fit its header: a height per block corner, a record per block and
// t by t tiles in each block. A 4 by 2 zone with 3 tiles a side gets 15 heights, 8 blocks and 72
// tiles.
ZoneFileSpec MakeZoneSpec(int width, int depth, float blockSize, int tilesPerSide) {
    ZoneFileSpec spec;
    spec.header = world::MakeDefaultZoneHeader();
    spec.header.version = 1.0f;
    spec.header.width = width;
    spec.header.depth = depth;
    spec.header.blockSize = blockSize;
    spec.header.tilesPerSide = tilesPerSide;
    spec.header.effectiveGravity = 0;
    spec.heights.assign(static_cast<size_t>((width + 1) * (depth + 1)), 0.0f);
    world::BlockInfo block;
    block.baseTexture = 1;
    spec.blocks.assign(static_cast<size_t>(width * depth), block);
    // Zero or less counts as 3 here while the header keeps the given value. SetWallTile and
    // ZoneFileBytes repeat this fallback and must change along with it.
    const int t = tilesPerSide > 0 ? tilesPerSide : 3;
    spec.tiles.assign(static_cast<size_t>(width * t) * static_cast<size_t>(depth * t), world::ZoneTile{});
    return spec;
}

void SetWallTile(ZoneFileSpec& spec, int col, int row, int subZone) {
    const int t = spec.header.tilesPerSide > 0 ? spec.header.tilesPerSide : 3;
    const int columns = spec.header.width * t;
    // Tile rows span the whole zone, not one block: with width 4 and 3 tiles a side, column 2 of
    // row 1 is tile 14. The position isn't checked, so it must lie inside the grid.
    world::ZoneTile& tile = spec.tiles[static_cast<size_t>(col + row * columns)];
    tile.flags |= world::kTileWall;
    tile.subZone = subZone;
}

ZoneFileSpec MakeGeneratedZone(int width, int depth, int subZones) {
    ZoneFileSpec spec = MakeZoneSpec(width, depth);
    for (int cz = 0; cz <= depth; ++cz) {
        for (int cx = 0; cx <= width; ++cx) {
            // Heights depend on the corner's position alone, so the same arguments give the same
            // ground, within -5..5.
            spec.heights[static_cast<size_t>(cx + cz * (width + 1))] =
                3.0f * std::sin(cx * 0.3f) + 2.0f * std::cos(cz * 0.2f);
        }
    }
    // MakeZoneSpec was called without a tile count, so the 3 must agree with its default for the
    // indices below to hold.
    const int columns = width * 3, rows = depth * 3;
    // The side of the smallest square layout with room for every sub-zone: 5 of them need 3 by 3.
    const int perSide = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(subZones)))));
    for (int i = 0; i < subZones; ++i) {
        world::SubZone sub;
        std::snprintf(sub.name, sizeof sub.name, "house%d", i);
        sub.heightMode = world::kHeightAdded;
        sub.height = 4.0f;
        sub.wallMapping = 1;
        sub.wallU = sub.wallV = 1.0f;
        sub.roofType = i % 2 == 0 ? world::kRoofAll : world::kRoofWallsOnly;
        sub.roofU = sub.roofV = 0.25f;
        spec.subZones.push_back(sub);
        // Spreads the houses evenly, one tile in from each cell's start: with 24 columns and 3 per
        // side, house 4 starts at column 9. When cells are narrower than 3 tiles the patches
        // overlap, and the later house takes the shared tiles.
        const int c0 = (i % perSide) * columns / perSide + 1, r0 = (i / perSide) * rows / perSide + 1;
        for (int r = r0; r < r0 + 3 && r < rows; ++r) {
            for (int c = c0; c < c0 + 3 && c < columns; ++c) {
                const bool edge = r == r0 || r == r0 + 2 || c == c0 || c == c0 + 2;
                world::ZoneTile& tile = spec.tiles[static_cast<size_t>(c + r * columns)];
                tile.subZone = i;
                // The middle tile gets the sub-zone but no flags, leaving a floor inside the ring
                // of walls.
                if (edge) tile.flags = world::kTileWall | world::kTileBlocked;
            }
        }
    }
    return spec;
}

// Lays out header, heights, blocks, tiles and sub-zone block in that order. The header's sizes are
// taken from the spec and its counts from width and depth, not from the vectors, so a spec edited
// by hand must keep the vectors in step to give a consistent file.
std::vector<uint8_t> ZoneFileBytes(const ZoneFileSpec& spec) {
    world::ZoneHeader h = spec.header;
    const int t = h.tilesPerSide > 0 ? h.tilesPerSide : 3;
    h.headerSize = spec.headerSize;
    h.blockInfoSize = spec.blockInfoSize;
    h.tileRecordSize = spec.tileSize;
    // Wrapping like the 32-bit fields they fill, for hostile test sizes.
    auto wrap = [](int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); };
    // Working in 64 bits avoids signed overflow before the wrap: 65535 by 65535 blocks have 2^32
    // corners, stored as 0.
    h.cornerCount = wrap((int64_t(h.width) + 1) * (int64_t(h.depth) + 1));
    h.tileColumns = wrap(int64_t(h.width) * t);
    h.tileRows = wrap(int64_t(h.depth) * t);
    h.tileCount = wrap(int64_t(h.tileColumns) * h.tileRows);
    std::vector<uint8_t> out;
    AppendSized(out, h, spec.headerSize);
    for (float height : spec.heights) {
        uint32_t u;
        std::memcpy(&u, &height, 4);
        world::AppendU32(out, u);
    }
    for (const world::BlockInfo& block : spec.blocks) AppendSized(out, block, spec.blockInfoSize);
    // A short header has no tile-size field: the reader then reads no tiles.
    const bool tilesRead = spec.headerSize >= 388;
    if (tilesRead) {
        for (const world::ZoneTile& tile : spec.tiles) AppendSized(out, tile, spec.tileSize);
    }
    if (!spec.writeSubZoneBlock) return out;
    // The manager's size stands before the record it measures, outside that record.
    world::AppendU32(out, static_cast<uint32_t>(spec.subManagerSize));
    world::SubManagerRecord manager;
    // These counts come from the vectors themselves, so they match the records appended below,
    // sub-zones first and extra tiles after them.
    manager.count = static_cast<int32_t>(spec.subZones.size());
    manager.recordSize = spec.subZoneSize;
    manager.extraCount = static_cast<int32_t>(spec.extraTiles.size());
    manager.extraRecordSize = spec.extraTileSize;
    AppendSized(out, manager, spec.subManagerSize);
    for (const world::SubZone& sub : spec.subZones) AppendSized(out, sub, spec.subZoneSize);
    for (const world::ExtraTile& extra : spec.extraTiles) AppendSized(out, extra, spec.extraTileSize);
    return out;
}

bool WriteZoneFile(const std::string& realPath, const ZoneFileSpec& spec) {
    const std::vector<uint8_t> bytes = ZoneFileBytes(spec);
    return WriteWholeFile(realPath, std::string(bytes.begin(), bytes.end()));
}

}  // namespace datakit
