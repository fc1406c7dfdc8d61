// Entity creation, script-function calls, and placement and direction
// functions driven from scripts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "core/MathHelpers.h"
#include "platform/D3DXMathFunctions.h"
#include "tests/scriptlib/NativeHarness.h"
#include "tests/support/TempFolder.h"
#include "world/CCamera.h"
#include "world/CEntItem.h"
#include "world/CItemDatabase.h"
#include "world/ItemRecords.h"
#include "tools/ItemFileWriter.h"

namespace {

// Turns a thing's id into text that can be pasted into script source, since each script run has
// its own variables.
std::string N(int v) { return std::to_string(v); }

// A harness in a temporary working folder holding script files.
class FolderHarness {
public:
    // The working folder is switched to the temporary one here, so relative script paths resolve
    // inside it. This needs the folder member to be declared before cwd.
    FolderHarness() : cwd(folder.Path()) {}
    // Scripts are written here as UTF-8 and converted to the script file encoding on the way to
    // disk. The path is relative to the temporary folder.
    void Script(const char* relative, const std::string& utf8) {
        folder.Write(relative, datakit::Utf8ToScriptText(utf8));
    }
    TempFolder folder;
    WorkingFolderScope cwd;
};

TEST(EntityFunctions, CreateScriptFunctionRunsItsFunctionBeforeReturning) {
    // Declared before the native harness in these tests, so it is destroyed after it and the
    // script files outlast everything that runs them.
    FolderHarness f;
    // The function looks up its own id, so g_seen becomes 1 only if the new entity can already be
    // found while its function runs. The results go into globals because the function has a script
    // of its own.
    f.Script("script/fn.c",
             "void GO()\n{\nglobal int g_seen;\nglobal string g_name;\ng_seen = EntGetExist(i_my_id);\n"
             "g_name = \"ran\";\n}\nvoid ONCREATE()\n{\n}\nvoid MAIN()\n{\n}\n");
    NativeHarness h;
    // The variable bad starts at 5 so that the -1 checked below must have been written by the
    // failed call.
    const int s = h.RunMain("int id;\nint bad = 5;\nid = CreateScriptFunction(\"script\\\\fn.c\", \"go\");\n"
                            "bad = CreateScriptFunction(\"script\\\\none.c\", \"go\");");
    // Index 0 holds the global variables. No think pass has been run by the test, so the value
    // must have been set during the creating call.
    EXPECT_EQ(h.Var(0, "G_SEEN"), "1");
    const int id = std::stoi(h.Var(s, "ID"));
    CThing* entity = h.List().FindById(id);
    ASSERT_NE(entity, nullptr);
    EXPECT_STREQ(entity->GetName(), "FUNCTION");
    EXPECT_EQ(entity->GetType(), kThingItem);
    EXPECT_EQ(h.Var(s, "BAD"), "-1");
    // The failed call had already added its entity and used up the next id. The entity is marked
    // as killed but stays findable until the list drops it.
    CThing* failed = h.List().FindById(id + 1);
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(failed->IsKilled());
    // The next thing gets an id two above the one created before the call.
    EXPECT_EQ(h.List().AddThing(new CThing()), id + 2);
}

TEST(EntityFunctions, CreateEntScriptAndEntRunFunction) {
    FolderHarness f;
    f.Script("script/guard.c", "void POKE()\n{\nglobal int g_pokes;\ng_pokes += 1;\n}\n");
    NativeHarness h;
    const std::string longName(32, 'g');
    // The second creation has both an overlong name and a missing file, yet still gives back a
    // usable id. Of the four calls on a, the first two differ in case but both reach POKE, the int
    // 3 counts as no name, and the last names a function that does not exist.
    const int s = h.RunMain("int a;\nint b;\nint c;\na = CreateEntScript(\"Guard\", \"script\\\\guard.c\");\n"
                            "b = CreateEntScript(\"" + longName + "\", \"script\\\\missing.c\");\n"
                            "EntRunFunction(a, \"poke\");\nEntRunFunction(a, \"Poke\");\nEntRunFunction(a, 3);\n"
                            "EntRunFunction(a, \"nothere\");");
    // Two calls add up to 2, so declaring the global again on the second call does not reset it.
    EXPECT_EQ(h.Var(0, "G_POKES"), "2");
    CThing* guard = h.List().FindById(std::stoi(h.Var(s, "A")));
    ASSERT_NE(guard, nullptr);
    EXPECT_STREQ(guard->GetName(), "Guard");
    CThing* unnamed = h.List().FindById(std::stoi(h.Var(s, "B")));
    ASSERT_NE(unnamed, nullptr);
    EXPECT_TRUE(h.log.HasError(longName + " is too long a thing name. 32 is the max."));
    EXPECT_TRUE(h.log.HasError("EntRunFunction - Cannot run Guard's script, was sent NULL for the func name."));
    EXPECT_TRUE(h.log.Contains("Unable to locate function NOTHERE"));
    // A thing that is not an item entity has no script to run.
    auto* plain = new CThing();
    // The list takes the thing over and will delete it, so the test keeps a bare pointer just to
    // read its id.
    h.List().AddThing(plain);
    h.RunMain("EntRunFunction(" + N(plain->GetId()) + ", \"POKE\");");
    EXPECT_TRUE(h.log.HasError("EntRunFunction> thing " + N(plain->GetId()) + " is not a scripted item."));
}

TEST(EntityFunctions, CreateEntityFromTemplateCopiesTheRecord) {
    NativeHarness h;
    CItemDatabase database;
    g_engine.itemDatabase = &database;
    const uint32_t classId = CItemDatabase::GetClassIdFromName("Crates");
    ClassTemplate big = datakit::MakeTemplate("Big", "texture\\crate.dds");
    // The item's name is made different from the template's name, Big, to show which of the two
    // the new entity takes.
    std::strcpy(big.baseItem->name, "BigCrate");
    // The template goes through the category file format and back, so the test builds from a
    // record as the loader leaves it, not from the one in memory.
    const std::vector<uint8_t> bytes = datakit::CategoryFileBytes(classId, {&big});
    ASSERT_EQ(database.LoadCategoryBytes(bytes.data(), bytes.size(), "crates.ent"), classId);
    // A template without a base item has nothing to build from.
    auto hollow = std::make_unique<ClassTemplate>();
    std::strcpy(hollow->name, "Hollow");
    const int hollowIndex = database.AddTemplate(classId, std::move(hollow));
    // The database owns the template by now and hands it out as const, so the cast is needed to
    // take the base item away in place.
    const_cast<ClassTemplate*>(database.GetClassTemplate(classId, hollowIndex))->baseItem.reset();
    // The first two calls differ only in case and must both find the template. The other three
    // fail for an unknown class, an unknown template and a template without a base item, and each
    // gives -1.
    const int s = h.RunMain("int a;\nint b;\nint c;\nint d;\na = CreateEntityFromTemplate(\"crates\", \"big\");\n"
                            "b = CreateEntityFromTemplate(\"Crates\", \"Big\");\n"
                            "c = CreateEntityFromTemplate(\"Barrels\", \"Big\");\nd = CreateEntityFromTemplate(\"Crates\", \"Small\");\n"
                            "int e;\ne = CreateEntityFromTemplate(\"Crates\", \"Hollow\");");
    auto* a = dynamic_cast<CEntItem*>(h.List().FindById(std::stoi(h.Var(s, "A"))));
    auto* b = dynamic_cast<CEntItem*>(h.List().FindById(std::stoi(h.Var(s, "B"))));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(a->GetName(), "BigCrate");
    EXPECT_STREQ(b->GetName(), "BigCrate");
    // Each entity holds an item record of its own, so changing one crate's item does not touch the
    // other's.
    EXPECT_NE(a->GetItem(), b->GetItem());
    EXPECT_EQ(h.Var(s, "C"), "-1");
    EXPECT_EQ(h.Var(s, "D"), "-1");
    EXPECT_EQ(h.Var(s, "E"), "-1");
    // A template without a base item is reported in the same words as one that does not exist.
    EXPECT_TRUE(h.log.HasError("CreateEntityFromTemplate> No entity with a name of Hollow exists in class Crates."));
    EXPECT_TRUE(h.log.HasError("CreateEntityFromTemplate> No class of Barrels found."));
    EXPECT_TRUE(h.log.HasError("CreateEntityFromTemplate> No entity with a name of Small exists in class Crates."));
    // Locals are destroyed in reverse order, so the database would go before the harness and its
    // list. The entities are deleted here while the database they were built from still stands.
    h.List().DeleteAll();
}

TEST(PlacementFunctions, FaceHeadingsDistanceTruncationAndAngleReduction) {
    NativeHarness h;
    auto* self = new CEntItem();
    auto* other = new CEntItem();
    h.List().AddThing(self);
    h.List().AddThing(other);
    const std::string a = N(self->GetId()), b = N(other->GetId());
    // Distances drop their fraction but are still written as floats: 2.9 gives 2, and (1, 1, 1),
    // about 1.73 away, gives 1. Height counts here, as (0, 7, 0) gives 7, although it has no
    // effect on the heading.
    struct Case {
        float ox, oy, oz;
        const char* distance;
    } cases[] = {
        {0, 0, 5, "5.000000"}, {5, 0, 0, "5.000000"}, {0, 7, 0, "7.000000"},
        {0, 0, 2.9f, "2.000000"}, {3, 4, 0, "5.000000"}, {1, 1, 1, "1.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ox) + "," + std::to_string(c.oy) + "," + std::to_string(c.oz));
        other->position = D3DXVECTOR3(c.ox, c.oy, c.oz);
        // The other thing's coordinates serve directly as the offset because self is not moved in
        // this test.
        const float heading = AngleFromXZ(c.ox, c.oz);
        const int s = h.RunMain("float d;\nEntFace(" + a + ", " + b + ");");
        EXPECT_FLOAT_EQ(self->targetDirection, std::fmod(heading, 6.28318530718f));
        const int t = h.RunMain("float d;\nd = EntDistance(" + a + ", " + b + ");\nEntFaceAway(" + a + ", " + b + ");");
        EXPECT_EQ(h.Var(t, "D"), c.distance);
        // Facing away adds half a turn before the reduction: for (5, 0, 0) the heading 1.57
        // becomes about 4.71, which is below a full turn and stays as it is.
        EXPECT_FLOAT_EQ(self->targetDirection, std::fmod(heading + 3.1415927f, 6.28318530718f));
        (void)s;
    }
    // Straight ahead on +z is heading 0; at the same x and z too.
    EXPECT_FLOAT_EQ(AngleFromXZ(0, 5), 0.0f);
    EXPECT_FLOAT_EQ(AngleFromXZ(0, 0), 0.0f);
    // EntFace then read the target direction.
    other->position = D3DXVECTOR3(5, 0, 0);
    h.RunMain("EntFace(" + a + ", " + b + ");");
    // The quarter turn is exactly 1.57 here, not pi / 2; 1.5707963 would fail this comparison.
    EXPECT_FLOAT_EQ(self->targetDirection, 1.57f);
    // The reduction keeps the sign: 7.0 loses one full turn and becomes about 0.717, while -1.0 is
    // within a turn and stays negative instead of becoming about 5.28.
    const int s = h.RunMain("float p;\nfloat q;\nEntSetDirection(" + a + ", 7.0);\np = EntGetDirection(" + a +
                            ");\nEntSetDirection(" + a + ", -1.0);\nq = EntGetDirection(" + a + ");");
    EXPECT_NEAR(std::stof(h.Var(s, "P")), 7.0f - 6.2831853f, 1e-4f);
    EXPECT_EQ(h.Var(s, "Q"), "-1.000000");
    h.RunMain("EntFace(" + a + ", 999);");
    EXPECT_TRUE(h.log.HasError("EntFace> first parm " + a + " is invalid."));
}

TEST(PlacementFunctions, PositionScaleCameraAndRefusals) {
    NativeHarness h;
    auto* ent = new CEntItem();
    auto* camera = new CCamera();
    h.List().AddThing(ent);
    h.List().AddThing(camera);
    const std::string e = N(ent->GetId()), c = N(camera->GetId());
    // One script mixes accepted and refused calls, so it also shows that a refusal does not stop
    // the lines after it. The variable keep is filled beforehand so that a failed EntGetPosition
    // can be seen to leave it alone.
    const int s = h.RunMain("vector3 p;\nvector3 keep;\nvector3 v;\nkeep = MakeVector3(1.0, 1.0, 1.0);\n"
                            "v = MakeVector3(1.0, 2.0, 3.0);\nEntSetPosition(" + e + ", v);\np = EntGetPosition(" + e + ");\n"
                            "v = MakeVector3(9.0, 9.0, 9.0);\nEntSetTargetPosition(" + e + ", v);\n"
                            "v = MakeVector3(4.0, 5.0, 6.0);\nEntSetPosition(" + c + ", v);\n"
                            "v = MakeVector3(7.0, 8.0, 9.0);\nEntSetTargetPosition(" + c + ", v);\n"
                            "EntSetDirection(" + c + ", 1.5);\nEntSetTargetTilt(" + e + ", 1.0);\n"
                            "v = MakeVector3(2.0, 3.0, 4.0);\nEntSetScale(" + e + ", v);\nEntSetPosition(" + e + ", 5);\n"
                            "keep = EntGetPosition(12345);\nv = MakeVector3(0.0, 1.0, 0.0);\nEntSetDrawOffset(" + e + ", v);\n"
                            "EntSetFollow(" + e + ", 4242);");
    EXPECT_EQ(h.Var(s, "P"), "X: 1.0000 Y: 2.0000 Z: 3.0000");
    EXPECT_EQ(h.Var(s, "KEEP"), "X: 1.0000 Y: 1.0000 Z: 1.0000");
    // Still 1 after the refused target position of 9 and the refused int 5, so neither call moved
    // the entity.
    EXPECT_EQ(ent->position.x, 1.0f);
    EXPECT_EQ(camera->position.x, 4.0f);
    EXPECT_EQ(camera->targetPosition.z, 9.0f);
    // For a camera, EntSetDirection writes the drawn and the target heading together, so there is
    // nothing left to ease between them. The general direction field stays at 0.
    EXPECT_EQ(camera->drawnHeading, 1.5f);
    EXPECT_EQ(camera->targetHeading, 1.5f);
    EXPECT_EQ(camera->direction, 0.0f);
    EXPECT_EQ(ent->scale.y, 3.0f);
    EXPECT_EQ(ent->drawOffset.y, 1.0f);
    EXPECT_TRUE(h.log.HasError("EntSetTargetPosition> Don't know how to set this object."));
    EXPECT_TRUE(h.log.HasError("EntSetTargetTilt> Don't know how to tilt this object."));
    EXPECT_TRUE(h.log.HasError("EntSetPosition> parm 2 is not a vector3."));
    EXPECT_TRUE(h.log.HasError("EntGetPosition> Int 12345 is invalid."));
    EXPECT_TRUE(h.log.HasError("EntSetFollow> second parm 4242 is invalid."));
    // A plain thing has no place.
    auto* plain = new CThing();
    h.List().AddThing(plain);
    h.RunMain("vector3 v;\nv = MakeVector3(1.0, 1.0, 1.0);\nEntSetPosition(" + N(plain->GetId()) + ", v);");
    // Here the id is valid and the thing exists, so the message is about its kind, unlike the
    // invalid id reported above.
    EXPECT_TRUE(h.log.HasError("EntSetPosition> thing " + N(plain->GetId()) + " is not a visual."));
}

// Tilt, target direction, scale by class, base rotation and follow, as each
// kind of thing takes them.
TEST(PlacementFunctions, TiltTurnScaleBaseFrameAndFollowByKind) {
    NativeHarness h;
    CItemDatabase database;
    g_engine.itemDatabase = &database;
    const uint32_t classId = CItemDatabase::GetClassIdFromName("Rocks");
    ClassTemplate rock = datakit::MakeTemplate("Rock", "texture\\rock.dds");
    // A class scale other than 1 is needed to tell item scaling, which multiplies by it, from that
    // of other things.
    for (float& f : rock.baseScale) f = 2.0f;
    const std::vector<uint8_t> bytes = datakit::CategoryFileBytes(classId, {&rock});
    ASSERT_EQ(database.LoadCategoryBytes(bytes.data(), bytes.size(), "rocks.ent"), classId);
    auto* camera = new CCamera();
    auto* walker = new CEnt();  // an entity that is not an item
    h.List().AddThing(camera);
    h.List().AddThing(walker);
    const std::string c = N(camera->GetId()), w = N(walker->GetId());
    const int s = h.RunMain("int r;\nvector3 one;\none = MakeVector3(1.0, 1.0, 1.0);\n"
                            "r = CreateEntityFromTemplate(\"Rocks\", \"Rock\");\nEntSetUniformScale(r, 1.5);\n");
    auto* item = dynamic_cast<CEntItem*>(h.List().FindById(std::stoi(h.Var(s, "R"))));
    ASSERT_NE(item, nullptr);
    const std::string r = N(item->GetId());
    // The script's 1.5 times the class scale of 2.
    EXPECT_FLOAT_EQ(item->scale.x, 3.0f);
    h.RunMain("vector3 one;\none = MakeVector3(1.0, 1.0, 1.0);\nEntSetScale(" + r + ", one);\nEntSetScale(" + w +
              ", one);\nEntSetUniformScale(" + w + ", 1.5);\nEntSetTilt(" + c + ", 0.25);\nEntSetTilt(" + r +
              ", 0.5);\nEntSetTargetTilt(" + c + ", 0.75);\nEntSetTargetDirection(" + c + ", 2.0);\n"
              "EntSetTargetDirection(" + r + ", 7.0);\nEntSetTargetDirection(" + w + ", 1.0);\n"
              "EntRotateBaseFrameYX(" + r + ", 3.1415927, 1.5707963);");
    // A script scale of 1 gives 2, not 2 times the earlier 3: each call starts from the class
    // scale and does not build on the current one.
    EXPECT_FLOAT_EQ(item->scale.y, 2.0f);
    EXPECT_FLOAT_EQ(item->size, 2.0f) << "an item's size follows its class scale";
    // The walker has no class to scale by, so the script's 1.5 is taken as it is and replaces the
    // 1 set just before.
    EXPECT_FLOAT_EQ(walker->scale.z, 1.5f);
    EXPECT_FLOAT_EQ(walker->size, 0.0f) << "other things keep their size";
    // A camera takes a tilt in both fields, while an item takes it in altTilt alone and leaves
    // tilt at 0.
    EXPECT_FLOAT_EQ(camera->tilt, 0.25f);
    EXPECT_FLOAT_EQ(camera->altTilt, 0.25f);
    EXPECT_FLOAT_EQ(camera->targetTilt, 0.75f);
    EXPECT_FLOAT_EQ(camera->targetHeading, 2.0f);
    EXPECT_FLOAT_EQ(item->altTilt, 0.5f);
    EXPECT_FLOAT_EQ(item->tilt, 0.0f);
    EXPECT_NEAR(item->targetDirection, 7.0f - 6.2831853f, 1e-4f);
    EXPECT_FLOAT_EQ(walker->targetDirection, 0.0f);
    EXPECT_TRUE(h.log.HasError("EntSetTargetDirection> Don't know how to turn this object."));
    // Half a turn about y, then a quarter turn about x: +x goes to -x, +y to +z.
    D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0), out;
    // The +y check below is the one that fixes the order of the turns. With x first, +y would go
    // to +z and the half turn would then carry it to -z, while +x ends at -x either way.
    D3DXVec3TransformCoord(&out, &x, &item->baseMatrix);
    EXPECT_NEAR(out.x, -1.0f, 1e-5f);
    D3DXVec3TransformCoord(&out, &y, &item->baseMatrix);
    EXPECT_NEAR(out.z, 1.0f, 1e-5f);
    // A follower takes its leader; both directions are reduced.
    walker->direction = 7.0f;
    // One value lies beyond a full turn on each side. They reduce to about 0.717 and -0.717, so
    // the leader's direction is changed by the call as well as the follower's.
    item->direction = -7.0f;
    h.RunMain("EntSetFollow(" + w + ", " + r + ");");
    // Both sides are cast to the same base class so that the comparison is between pointers of one
    // type.
    EXPECT_EQ(static_cast<CVisual*>(walker->follow), static_cast<CVisual*>(item));
    EXPECT_NEAR(walker->direction, 7.0f - 6.2831853f, 1e-4f);
    EXPECT_NEAR(item->direction, -7.0f + 6.2831853f, 1e-4f);
    // Headings measured from +z toward +x; heights do not count.
    struct Heading {
        float x, y, z;
        const char* function;
        float expected;
    } headings[] = {
        {0, 3, 5, "EntFace", 0.0f}, {4, -2, 0, "EntFace", 1.57f},
        {0, 9, 0, "EntFace", 0.0f}, {0, 3, 5, "EntFaceAway", 3.1415927f},
    };
    for (const Heading& hd : headings) {
        SCOPED_TRACE(hd.function);
        // The item is put at the origin so that the walker's position is also the offset that the
        // heading is measured from.
        item->position = D3DXVECTOR3(0, 0, 0);
        walker->position = D3DXVECTOR3(hd.x, hd.y, hd.z);
        h.RunMain(std::string(hd.function) + "(" + r + ", " + w + ");");
        EXPECT_FLOAT_EQ(item->targetDirection, hd.expected);
    }
    // The entities go while the database still exists, and the global pointer is cleared before
    // the local database is destroyed at the end of the test.
    h.List().DeleteAll();
    g_engine.itemDatabase = nullptr;
}

}  // namespace
