// Zone, ground, file and program functions driven from scripts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/Random.h"
#include "tests/scriptlib/NativeHarness.h"
#include "tests/support/TempFolder.h"
#include "tools/ArchiveWriter.h"
#include "tools/ItemFileWriter.h"
#include "tools/ZoneFileWriter.h"
#include "world/CTerrain.h"
#include "world/CEntItem.h"
#include "world/CZone.h"
#include "world/ZoneObjects.h"
#include "world/ItemRecords.h"

namespace {

// A 2 by 2 zone of block size 5 and 3 tiles a side (tiles of 5/3), corner
// heights 2, one sub zone "Hut" on tiles (0,0) and (1,0), tile (1,0)
// blocked, and tile (0,1) blocked without a sub zone.
datakit::ZoneFileSpec HutZone() {
    datakit::ZoneFileSpec spec = datakit::MakeZoneSpec(2, 2, 5.0f, 3);
    for (float& h : spec.heights) h = 2.0f;
    world::SubZone hut;
    std::strcpy(hut.name, "Hut");
    spec.subZones.push_back(hut);
    const int columns = 6;
    spec.tiles[0].subZone = 0;
    spec.tiles[1].subZone = 0;
    spec.tiles[1].flags |= world::kTileBlocked;
    spec.tiles[columns].flags |= world::kTileBlocked;
    return spec;
}

class ZoneHarness : public NativeHarness {
public:
    ZoneHarness() {
        g_engine.zone = &zone;
        g_engine.terrain = terrain;
        List().AddThing(terrain);
        const std::vector<uint8_t> bytes = datakit::ZoneFileBytes(HutZone());
        loaded = zone.LoadFromBytes(bytes.data(), bytes.size(), "hut.zon");
        zone.NotifyTerrain();
    }
    CZone zone;
    CTerrain* terrain = new CTerrain();
    bool loaded = false;
};

TEST(SystemFunctions, PauseLevelAndHost) {
    NativeHarness h;
    g_engine.host = 1;
    const int s = h.RunMain("int p;\nint q;\nint host;\nSetPauseLevel(5);\np = GetPauseLevel();\n"
                            "SetPauseLevel(-3);\nq = GetPauseLevel();\nhost = GetHost();");
    EXPECT_EQ(h.Var(s, "P"), "5");
    EXPECT_EQ(h.Var(s, "Q"), "-3");
    EXPECT_EQ(h.Var(s, "HOST"), "1");
}

TEST(SystemFunctions, GroundHeightAndPositionValidity) {
    ZoneHarness h;
    ASSERT_TRUE(h.loaded);
    struct Case {
        const char* position;
        const char* subZone;
        int checkBlocked;
        const char* expected;
    } cases[] = {
        {"0.5, 0, 0.5", "Hut", 1, "1"},   // tile (0,0): in the hut, free
        {"2.0, 0, 0.5", "hut", 1, "0"},   // tile (1,0): in the hut, blocked
        {"2.0, 0, 0.5", "Hut", 2, "1"},   // 2 skips the blocked test
        {"4.0, 0, 0.5", "Hut", 1, "0"},   // tile (2,0): not the hut
        {"0.5, 0, 2.0", "all", 1, "0"},   // blocked, any sub zone
        {"0.5, 0, 2.0", "ALL", 0, "1"},
        {"50, 0, 50", "Hut", 0, "0"},     // outside the zone
        {"0.5, 0, 0.5", "Barn", 0, "0"},  // no such sub zone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.position) + " " + c.subZone);
        const int s = h.RunMain(std::string("int ok = 7;\nvector3 v;\nv = MakeVector3(") + c.position +
                                ");\nok = IsPositionValid(v, \"" + c.subZone + "\", " + std::to_string(c.checkBlocked) + ");");
        EXPECT_EQ(h.Var(s, "OK"), c.expected);
    }
    EXPECT_TRUE(h.log.HasError("IsPositionValid: unable to locate sub zone Barn."));
    const int s = h.RunMain("float g;\ng = GetGroundHeight(3.0, 4.0);");
    EXPECT_EQ(h.Var(s, "G"), "2.000000");
}

TEST(SystemFunctions, RandomPointInSubZoneUsesTheDrawsAndRetries) {
    ZoneHarness h;
    ASSERT_TRUE(h.loaded);
    // Each try draws z, then x over 0..10. The first try lands on the
    // blocked hut tile (x 2.5, z 0.3), the second on the free one.
    const int draws[] = {983, 8192, 983, 1638};
    ScriptedRandomSource source(draws, 4);
    SetRandomSourceForTesting(&source);
    const int s = h.RunMain("vector3 p;\np = GetRandomPointInSubZone(\"HUT\");");
    SetRandomSourceForTesting(nullptr);
    const float x = 10.0f * 1638 / 32767.0f, z = 10.0f * 983 / 32767.0f;
    char expected[128];
    std::snprintf(expected, sizeof expected, "X: %.4f Y: %.4f Z: %.4f", x, 2.0, z);
    EXPECT_EQ(h.Var(s, "P"), expected);
}

TEST(SystemFunctions, RandomPointFailuresWriteNoResult) {
    ZoneHarness h;
    ASSERT_TRUE(h.loaded);
    const int zero[] = {0};  // always (0, 0): the free hut tile, never a tile outside any sub zone...
    ScriptedRandomSource source(zero, 1);
    SetRandomSourceForTesting(&source);
    // ...so an empty name (tiles of no sub zone) never succeeds.
    const int s = h.RunMain("vector3 p;\np = MakeVector3(9.0, 9.0, 9.0);\np = GetRandomPointInSubZone(\"\");\n"
                            "p = GetRandomPointInSubZone(\"Barn\");");
    SetRandomSourceForTesting(nullptr);
    EXPECT_EQ(h.Var(s, "P"), "X: 9.0000 Y: 9.0000 Z: 9.0000");
    EXPECT_TRUE(h.log.HasError("GetRandomPointInSubZone couldn't find a random point. :( "));
    EXPECT_TRUE(h.log.HasError("Unable to locate sub zone Barn."));
}

TEST(SystemFunctions, FileExistsOnDiskInArchiveAndRefusesDotDot) {
    TempFolder folder;
    folder.Write("data/here.txt", "x");
    folder.Write("secret.txt", "x");
    WorkingFolderScope cwd(folder.Path());
    ASSERT_TRUE(cwd.Ok());
    ASSERT_TRUE(WriteArchive("data\\resource.dat", {{"script\\packed.c", "y", true}}));
    NativeHarness h;
    ASSERT_TRUE(h.engine.OpenZip("data\\resource.dat"));
    const int s = h.RunMain("int a;\nint b;\nint c;\nint d = 5;\na = FileExists(\"DATA\\\\HERE.TXT\");\n"
                            "b = FileExists(\"script\\\\packed.c\");\nc = FileExists(\"data\\\\none.txt\");\n"
                            "d = FileExists(\"data\\\\..\\\\secret.txt\");");
    EXPECT_EQ(h.Var(s, "A"), "1");
    EXPECT_EQ(h.Var(s, "B"), "1");
    EXPECT_EQ(h.Var(s, "C"), "0");
    EXPECT_EQ(h.Var(s, "D"), "0");
    EXPECT_TRUE(h.log.HasError("FileExist command refused, can't have .. in it."));
}

TEST(SystemFunctions, ZoneLoadReadsZoneAndObjectsAndFallsBackToTheEmptyZone) {
    TempFolder folder;
    ASSERT_TRUE(datakit::WriteZoneFile(folder.File("zones/hut.zon"), HutZone()));
    ItemRecord item;
    std::strcpy(item.name, "Barrel");
    ASSERT_TRUE(datakit::WriteZoneObjectsFile(folder.File("zones/hut.obj"), {&item}));
    WorkingFolderScope cwd(folder.Path());
    ASSERT_TRUE(cwd.Ok());
    ZoneHarness h;
    InstallItemEntityMaker();
    h.RunMain("ZoneLoad(\"zones\\\\hut.zon\");");
    EXPECT_EQ(h.zone.Width(), 2);
    EXPECT_NE(h.List().FindByName("Barrel"), nullptr);
    // A zone file that does not open: the empty 1 by 1 zone; the old items stay.
    h.RunMain("ZoneLoad(\"zones\\\\missing.zon\");");
    EXPECT_EQ(h.zone.Width(), 1);
    EXPECT_FLOAT_EQ(h.zone.BlockSize(), 5.0f);
    EXPECT_NE(h.List().FindByName("Barrel"), nullptr);
    // The empty name: the empty zone, no objects file read.
    h.log.Clear();
    h.RunMain("ZoneLoad(\"\");");
    EXPECT_EQ(h.zone.Width(), 1);
    EXPECT_FALSE(h.log.Contains("Unable to open"));
    g_engine.zone = nullptr;
    h.RunMain("ZoneLoad(\"zones\\\\hut.zon\");");
    EXPECT_TRUE(h.log.HasError("Can't load zone, map not initted."));
}

}  // namespace
