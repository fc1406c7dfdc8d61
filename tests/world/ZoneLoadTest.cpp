// Loading zone files: round trips, old and short records, the empty zone
// after a refused file, and the checks on hostile sizes and indexes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/world/WorldTestKit.h"

using datakit::ZoneFileSpec;

namespace {

// Writes zone files in memory from a spec, loads them and checks the resulting zone, terrain,
// buildings and log. RichZone supplies a valid file with something in each part, and the tests
// shorten its records, damage its bytes or give it bad indexes. Three outcomes are told apart: a
// file that cannot be opened changes nothing, a refused file leaves the empty zone, and lesser
// faults are logged or mended while the load succeeds. Most tests use a WorldRig with the texture
// ids listed here, so missing textures do not add errors to the log.
const std::initializer_list<int> kRichTextures = {1, 2, 9, 11, 33, 44, 207};

// Three by two blocks with two tiles a side give 6 by 4 tiles and 4 by 3 corners. Tests below
// count on these numbers and on the resulting byte layout, so a change here also moves the offsets
// in the damaged-file cases.
ZoneFileSpec RichZone() {
    ZoneFileSpec spec = datakit::MakeZoneSpec(3, 2, 6.0f, 2);
    // Each corner gets its own height, so a mixed-up index shows. Corner (3, 2) has index 3 + 2 *
    // 4 = 11 and height 5.5.
    for (size_t i = 0; i < spec.heights.size(); ++i) spec.heights[i] = static_cast<float>(i) * 0.5f;
    // Index 4 is block (1, 1), from 1 + 1 * 3.
    spec.blocks[4] = {9, 5, 0, 11};
    spec.header.gravity = 0.5f;
    std::strcpy(spec.header.title, "Test level");
    world::SubZone house;
    std::strcpy(house.name, "House");
    house.height = 3.0f;
    house.heightMode = 1;
    spec.subZones.push_back(house);
    // The wall refers to sub zone 0, which was added just above. Without that entry the loader
    // would reset the index and drop the wall flag.
    datakit::SetWallTile(spec, 1, 1, 0);
    spec.tiles[2].flags = world::kTileBlocked;
    // Only this tile gets a stored record. The loader has to supply the other tiles' extra data
    // from defaults.
    world::ExtraTile extra;
    extra.column = 1;
    extra.row = 1;
    extra.wallTextures[2] = 33;
    extra.roofTexture = 44;
    spec.extraTiles.push_back(extra);
    return spec;
}

// The state expected after a refused file. The values differ from RichZone's, so anything left
// over from an earlier load is noticed.
void ExpectEmptyZone(const CZone& zone) {
    EXPECT_EQ(zone.Width(), 1);
    EXPECT_EQ(zone.Depth(), 1);
    EXPECT_FLOAT_EQ(zone.BlockSize(), 5.0f);
    EXPECT_EQ(zone.TilesPerSide(), 3);
    EXPECT_EQ(zone.Columns(), 3);
    EXPECT_EQ(zone.SubManager()->Count(), 0);
    EXPECT_FLOAT_EQ(zone.Gravity(), 0.25f);
    EXPECT_STREQ(zone.Header().title, "A cool level?");
}

}  // namespace

TEST(ZoneLoad, RoundTripOfEveryPart) {
    WorldRig rig(kRichTextures);
    // Capturing starts after the rig is built, so messages from its setup are not counted.
    LogCapture log;
    // Starting from zero shows that the 1.01 checked below was put there by the load.
    g_engine.timeAccumulator = 0;
    ASSERT_TRUE(rig.Load(RichZone()));
    const CZone& zone = rig.Zone();
    EXPECT_EQ(zone.Width(), 3);
    EXPECT_EQ(zone.Depth(), 2);
    EXPECT_EQ(zone.Columns(), 6);
    EXPECT_EQ(zone.Rows(), 4);
    EXPECT_EQ(zone.Header().cornerCount, 12);
    EXPECT_FLOAT_EQ(zone.CornerHeight(3, 2), 11 * 0.5f);
    EXPECT_EQ(zone.Block(1, 1).baseTexture, 9);
    EXPECT_EQ(zone.Block(1, 1).overlayTexture, 11);
    EXPECT_FLOAT_EQ(zone.Gravity(), 0.5f);
    EXPECT_STREQ(zone.Header().title, "Test level");
    EXPECT_TRUE(zone.IsTileBlocked(2, 0));
    EXPECT_EQ(zone.GetTile(1, 1).subZone, 0);
    EXPECT_EQ(zone.GetExtraTile(1, 1).wallTextures[2], 33);
    EXPECT_EQ(zone.GetExtraTile(1, 1).roofTexture, 44);
    // No record was stored for this tile, yet it knows its own position and has the default roof
    // texture.
    EXPECT_EQ(zone.GetExtraTile(4, 3).column, 4);
    EXPECT_EQ(zone.GetExtraTile(4, 3).roofTexture, 2);
    EXPECT_EQ(zone.SubManager()->FindByName("HOUSE"), 0);
    EXPECT_EQ(rig.Buildings().Count(), 1);
    // Six blocks with six vertices each.
    EXPECT_EQ(rig.Terrain().Vertices().size(), 36u);
    EXPECT_TRUE(g_engine.resetAverage);
    EXPECT_FLOAT_EQ(g_engine.timeAccumulator, 1.01f);
    EXPECT_TRUE(log.HasMessage("Loading Zone test.zon. (version 1.000)"));
    // The streamed part runs only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST(ZoneLoad, OldHeaderOf352BytesHasDefaultsAndNoTiles) {
    WorldRig rig(kRichTextures);
    ZoneFileSpec spec = RichZone();
    // The stored header ends 40 bytes before the full 392. Gravity lies in the lost part, so the
    // 0.5 from the spec comes back as the default 0.25.
    spec.headerSize = 352;
    // Zero tiles a side is loaded as three, which turns three blocks into nine columns.
    spec.header.tilesPerSide = 0;
    // Nine tiles for each of the 3 * 2 blocks make 54, matching the grid the loader will build
    // instead of RichZone's 24.
    spec.tiles.assign(static_cast<size_t>(9 * 3 * 2), world::ZoneTile{});
    spec.extraTiles.clear();
    LogCapture log;
    ASSERT_TRUE(rig.Load(spec));
    EXPECT_FLOAT_EQ(rig.Zone().Gravity(), 0.25f);
    EXPECT_EQ(rig.Zone().TilesPerSide(), 3);
    EXPECT_EQ(rig.Zone().Columns(), 9);
    for (const world::ZoneTile& tile : rig.Zone().Tiles()) {
        EXPECT_EQ(tile.flags, 0);
        EXPECT_EQ(tile.subZone, -1);
    }
    // The sub zone is still found, so the loader kept its place in the file despite the shorter
    // header.
    EXPECT_EQ(rig.Zone().SubManager()->Count(), 1);
    EXPECT_TRUE(log.HasMessage("Converting tile data to new format."));
}

TEST(ZoneLoad, ShortRecordsKeepTheirDefaults) {
    WorldRig rig(kRichTextures);
    ZoneFileSpec spec = RichZone();
    spec.blockInfoSize = 2;   // base texture only
    spec.tileSize = 4;        // flags only: sub zone stays -1
    spec.subZoneSize = 64;    // name, height mode, height
    spec.extraTileSize = 12;  // column, row, first wall texture
    // Only the first wall texture fits into 12 bytes, so the value to look for has to be in slot
    // 0; the 33 in slot 2 is not stored.
    spec.extraTiles[0].wallTextures[0] = 55;
    spec.tiles[2].flags = world::kTileBlocked;
    LogCapture log;
    ASSERT_TRUE(rig.Load(spec));
    const CZone& zone = rig.Zone();
    EXPECT_EQ(zone.Block(1, 1).baseTexture, 9);
    EXPECT_EQ(zone.Block(1, 1).overlayTexture, 0);
    EXPECT_EQ(zone.Block(1, 1).mirror, 0);
    EXPECT_TRUE(zone.IsTileBlocked(2, 0));
    // The wall tile lost its sub zone with its short record, so it is no wall.
    EXPECT_EQ(zone.GetTile(1, 1).subZone, -1);
    EXPECT_EQ(zone.GetTile(1, 1).flags & world::kTileWall, 0);
    // The 64 stored bytes bring the height of 3, while the roof fields beyond them keep their
    // defaults.
    const world::SubZone* sub = zone.SubManager()->Get(0);
    ASSERT_NE(sub, nullptr);
    EXPECT_FLOAT_EQ(sub->height, 3.0f);
    EXPECT_EQ(sub->roofType, 0u);
    EXPECT_FLOAT_EQ(sub->roofU, 0.0f);
    // Short extra tiles are read over zeroed records.
    EXPECT_EQ(zone.GetExtraTile(1, 1).wallTextures[0], 55);
    EXPECT_EQ(zone.GetExtraTile(1, 1).wallTextures[1], 0);
    EXPECT_EQ(zone.GetExtraTile(1, 1).roofTexture, 0);
    EXPECT_TRUE(log.HasMessage("Converting map data to new format."));
    EXPECT_TRUE(log.HasMessage("Converting extra tile data to new format."));
}

TEST(ZoneLoad, MissingFileLeavesTheZoneAsItWas) {
    WorldRig rig(kRichTextures);
    // A full zone is loaded first so that any reset by the failed call would be visible. An
    // unopened file must not touch the zone, unlike one that opens and is then refused.
    ASSERT_TRUE(rig.Load(RichZone()));
    LogCapture log;
    EXPECT_FALSE(rig.Zone().Load("no\\such\\zone.zon"));
    EXPECT_TRUE(log.HasError("Unable to open zone no\\such\\zone.zon."));
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(rig.Zone().Width(), 3);
    EXPECT_EQ(rig.Buildings().Count(), 1);
    EXPECT_EQ(rig.Terrain().Vertices().size(), 36u);
}

TEST(ZoneLoad, LoadsFromAFileThroughTheResolver) {
    WorldRig rig(kRichTextures);
    TempFolder folder;
    ASSERT_TRUE(datakit::WriteZoneFile(folder.File("Data/Town.ZON"), RichZone()));
    // The path differs from the written name in letter case and mixes both separators, so a plain
    // open would miss the file where names are case sensitive.
    const std::string path = folder.Path() + "/data\\town.zon";
    EXPECT_TRUE(rig.Zone().Load(path.c_str()));
    EXPECT_EQ(rig.Zone().Width(), 3);
}

// Each hostile or truncated file is refused with a logged error and leaves
// the empty 1 by 1 zone, its terrain and no buildings.
TEST(ZoneLoad, HostileFilesLeaveTheEmptyZone) {
    // One way to spoil RichZone and the error text it must cause. An edit changes the spec before
    // writing; the other fields change the finished bytes. Zero switches a byte change off, so
    // offset 0 itself cannot be patched.
    struct Case {
        const char* what;
        void (*edit)(ZoneFileSpec&);
        size_t cut;  // bytes kept (0: all)
        const char* error;
        size_t patchAt = 0;  // a header field overwritten after writing
        int32_t patch = 0;
        size_t patchFromEnd = 0;  // or a field this many bytes before the end
        size_t dropTail = 0;      // bytes taken off the end (records a count promises)
    };
    // The cuts follow the layout: a 392-byte header, 12 heights in 48 bytes, 6 block infos in 36,
    // then 8-byte tiles. Thus 392 + 48 + 10 ends inside the second block info. Dropping 2 * 96 +
    // 36 bytes removes two of three sub zones and the extra tile, leaving 96 bytes for a count of
    // 3. The offset 36 + 20 - 4 from the end skips the extra tile and lands on byte 4 of the
    // 20-byte sub-manager record, its count.
    const Case cases[] = {
        {"no header", nullptr, 6, "Couldn't read test.zon header.  Corrupted file?  Delete it maybe."},
        {"header cut", nullptr, 200, "Error with fread loading zone file."},
        {"negative header size", [](ZoneFileSpec& s) { s.headerSize = -8; }, 0, "Error with fread loading zone file."},
        {"width 0", [](ZoneFileSpec& s) { s.header.width = 0; }, 0, "Zone test.zon has a size of 0 by 2"},
        {"depth 5000", [](ZoneFileSpec& s) { s.header.depth = 5000; }, 0, "Zone test.zon has a size of 3 by 5000"},
        {"negative width", [](ZoneFileSpec& s) { s.header.width = -3; }, 0, "has a size of -3 by 2"},
        {"65 tiles a side", [](ZoneFileSpec& s) { s.header.tilesPerSide = 65; }, 0, "has 65 tiles per block side"},
        {"negative tiles", [](ZoneFileSpec& s) { s.header.tilesPerSide = -1; }, 0, "has -1 tiles per block side"},
        {"block size 0.5", [](ZoneFileSpec& s) { s.header.blockSize = 0.5f; }, 0, "has a block size of 0.5"},
        {"block size NaN", [](ZoneFileSpec& s) { s.header.blockSize = std::nanf(""); }, 0, "has a block size of"},
        {"block size inf", [](ZoneFileSpec& s) { s.header.blockSize = INFINITY; }, 0, "has a block size of"},
        {"huge grid", [](ZoneFileSpec& s) { s.header.width = s.header.depth = 4096; s.header.tilesPerSide = 64; }, 0,
         "tile grid or record sizes"},
        {"negative tile size", [](ZoneFileSpec& s) { s.tileSize = -8; }, 0, "tile grid or record sizes"},
        {"heights cut", nullptr, 392 + 20, "Error with fread loading height buffer in zone file."},
        {"blocks cut", nullptr, 392 + 48 + 10, "Error with fread loading block info in zone file."},
        {"tiles cut", nullptr, 392 + 48 + 36 + 20, "Error with fread loading tile data in zone file."},
        {"huge block info", nullptr, 0, "Error with fread loading block info in zone file.", 20, 0x10000000},
        {"huge tile size", nullptr, 0, "Error with fread loading tile data in zone file.", 384, 0x7FFFFFFF},
        {"huge sub-zone count", [](ZoneFileSpec& s) { s.subZones.resize(3); }, 0, "Sub zone count 3 of 96 bytes", 0, 0, 0,
         2 * 96 + 36},
        {"negative sub-zone size", [](ZoneFileSpec& s) { s.subZoneSize = -96; }, 0, "Sub zone count 1 of -96"},
        {"huge extra-tile count", [](ZoneFileSpec& s) { s.extraTiles.resize(5); }, 0, "Extra tile count 5 of 36", 0, 0,
         0, 4 * 36 + 1},
        {"empty sub zones beyond the bytes", [](ZoneFileSpec& s) { s.subZoneSize = 0; s.subZones.clear(); }, 0,
         "Sub zone count 100000000 of 0 bytes", 0, 100000000, 36 + 20 - 4},
        {"negative sub-manager size", [](ZoneFileSpec& s) { s.subManagerSize = -20; }, 0, "CSubManager size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorldRig rig(kRichTextures);
        // The good zone goes in first, so the checks below prove that a refusal clears the old
        // blocks, tiles and buildings and does not merely leave a fresh zone alone.
        ASSERT_TRUE(rig.Load(RichZone()));
        ZoneFileSpec spec = RichZone();
        if (c.edit != nullptr) c.edit(spec);
        std::vector<uint8_t> bytes = datakit::ZoneFileBytes(spec);
        // The length is settled before the patches are written, since patchFromEnd counts from the
        // final end.
        bytes.resize(bytes.size() - c.dropTail);
        if (c.cut != 0) bytes.resize(c.cut);
        // Patching the bytes lets a header claim enormous records while the data behind it keeps
        // its ordinary size.
        if (c.patchAt != 0) std::memcpy(&bytes[c.patchAt], &c.patch, 4);
        if (c.patchFromEnd != 0) std::memcpy(&bytes[bytes.size() - c.patchFromEnd], &c.patch, 4);
        LogCapture log;
        EXPECT_FALSE(rig.Zone().LoadFromBytes(bytes.data(), bytes.size(), "test.zon"));
        // The guard keeps back() from being called on an empty error list when the check fails.
        EXPECT_TRUE(log.Contains(c.error)) << (log.Errors().empty() ? "" : log.Errors().back());
        ExpectEmptyZone(rig.Zone());
        EXPECT_EQ(rig.Buildings().Count(), 0);
        EXPECT_EQ(rig.Terrain().Vertices().size(), 6u);
        EXPECT_FLOAT_EQ(rig.Terrain().GetGroundHeight(2.0f, 2.0f), 0.0f);
        // In the empty zone a tile is 5 / 3 wide, so x 4 falls in column 2 of row 0. That is tile
        // index 2, the one RichZone blocks, so a stale flag would show here.
        EXPECT_FALSE(rig.Zone().IsBlocked(4.0f, 0.5f));
    }
}

TEST(ZoneLoad, MissingSubZoneBlockLoadsWithoutSubZones) {
    WorldRig rig(kRichTextures);
    ZoneFileSpec spec = RichZone();
    spec.writeSubZoneBlock = false;
    LogCapture log;
    // A missing sub-zone block is logged as an error but does not refuse the file.
    EXPECT_TRUE(rig.Load(spec));
    EXPECT_TRUE(log.HasError("Couldn't read CSubManager size info"));
    EXPECT_EQ(rig.Zone().SubManager()->Count(), 0);
    // Tile (1, 1) was stored with sub zone 0. With no sub zones loaded that index is out of range,
    // so it becomes -1 and no building is made.
    EXPECT_EQ(rig.Zone().GetTile(1, 1).subZone, -1);
    EXPECT_EQ(rig.Buildings().Count(), 0);
}

TEST(ZoneLoad, BadIndexesAreMendedOnLoad) {
    WorldRig rig(kRichTextures);
    ZoneFileSpec spec = RichZone();
    // One sub zone exists, so 0 is the only usable index. A wall naming 5 loses both its index and
    // its wall flag.
    datakit::SetWallTile(spec, 0, 0, 5);  // no sub zone 5
    spec.tiles[3].subZone = -7;
    world::ExtraTile outside;
    outside.column = 6;  // columns are 0..5
    outside.row = 0;
    world::ExtraTile negative;
    negative.column = 0;
    negative.row = -1;
    spec.extraTiles.push_back(outside);
    // Two bad records in a row show that skipping the first does not end the reading: each gets
    // its own error, and the load still succeeds.
    spec.extraTiles.push_back(negative);
    LogCapture log;
    ASSERT_TRUE(rig.Load(spec));
    EXPECT_EQ(rig.Zone().GetTile(0, 0).subZone, -1);
    EXPECT_EQ(rig.Zone().GetTile(0, 0).flags & world::kTileWall, 0);
    EXPECT_EQ(rig.Zone().GetTile(3, 0).subZone, -1);
    // The valid index next to the mended ones must stay as stored.
    EXPECT_EQ(rig.Zone().GetTile(1, 1).subZone, 0);
    EXPECT_TRUE(log.HasError("Extra tile record for column 6, row 0 is outside the zone, skipped."));
    EXPECT_TRUE(log.HasError("Extra tile record for column 0, row -1 is outside the zone, skipped."));
    EXPECT_EQ(rig.Zone().GetExtraTile(1, 1).roofTexture, 44);
}

TEST(ZoneLoad, WithoutBuildingManagerNoBuildingsAreMade) {
    EngineScope scope(EngineScope::kFreshSceneList);
    // No rig is used, so neither a building manager nor a terrain is set up here. Declared after
    // the scope, the zone is destroyed before it.
    CZone zone;
    g_engine.zone = &zone;
    const std::vector<uint8_t> bytes = datakit::ZoneFileBytes(RichZone());
    LogCapture log;
    // The wall tile asks for a building, but the lack of a manager is only logged and the load
    // still returns true.
    EXPECT_TRUE(zone.LoadFromBytes(bytes.data(), bytes.size(), "z"));
    EXPECT_TRUE(log.HasError("p_building_manager doens't exist, can't create building"));
}

TEST(ZoneLoad, EmptyZoneHasItsDefaults) {
    // The constructor alone has to give a usable header; nothing is loaded and no rig is involved.
    CZone zone;
    EXPECT_STREQ(zone.Header().title, "A cool level?");
    EXPECT_STREQ(zone.Header().author, "Dana Q. Ferrow");
    EXPECT_STREQ(zone.Header().description, "A new level.");
    EXPECT_FLOAT_EQ(zone.Gravity(), 0.25f);
    // The last argument, 2.9, results in two tiles a side, so 2 by 3 blocks become 4 columns and 6
    // rows.
    EXPECT_TRUE(zone.InitEmpty(2, 3, 4.0f, 2.9f));
    EXPECT_EQ(zone.TilesPerSide(), 2);
    EXPECT_EQ(zone.Columns(), 4);
    EXPECT_EQ(zone.Rows(), 6);
    EXPECT_EQ(zone.Block(1, 2).baseTexture, 1);
    // Column 3, row 5 is the last tile of the grid, so the defaults must reach the very end of the
    // array.
    const world::ExtraTile& extra = zone.GetExtraTile(3, 5);
    EXPECT_EQ(extra.column, 3);
    EXPECT_EQ(extra.row, 5);
    EXPECT_EQ(extra.wallTextures[3], 1);
    EXPECT_EQ(extra.roofTexture, 2);
    EXPECT_EQ(extra.wallIndex, -1);
    // Corners outnumber blocks by one each way, which makes (2, 3) the last corner of a 2 by 3
    // zone.
    EXPECT_FLOAT_EQ(zone.CornerHeight(2, 3), 0.0f);
}
