// Item entities: building from records and templates, scripts in order,
// "i_my_id", waits, touches and hits, kills under pause levels, saving.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Clock.h"
#include "resources/CManager.h"
#include "resources/ResourceType.h"
#include "script/CScriptEngine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/world/CEntTestZone.h"
#include "world/CEntItem.h"
#include "world/CItemDatabase.h"
#include "world/ItemRecords.h"
#include "world/ZoneObjects.h"

namespace {

// ASCII text as the engine's script files: UTF-16 LE with BOM, CR LF.
std::string ScriptBytes(const std::string& text) {
    // The script files start with the byte order mark FF FE, the little-endian form, so the low
    // byte of each character comes first below.
    std::string out = "\xFF\xFE";
    for (char c : text) {
        // The length of 2 keeps the zero byte that the literal would otherwise lose, since a plain
        // C string ends at the first zero. One lost byte would shift every later character out of
        // its pair. "a\n" becomes FF FE, then 61 00 0D 00 0A 00.
        if (c == '\n') out += std::string("\r\0", 2);
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

// Each function appends its own digit to order, so the value spells out which parts ran and in
// what sequence: 0 becomes 1 in ONCREATE, 12 in MAIN before the wait and 123 after it. This relies
// on the repeated "int order;" keeping the value from the function before. Hits and touches have
// separate counters so the tests can tell which handler ran.
const char* kScript =
    "void ONCREATE()\n{\nint order;\nint seen;\norder *= 10;\norder += 1;\nseen = i_my_id;\n}\n"
    "void MAIN()\n{\nint order;\norder *= 10;\norder += 2;\nWait(100);\norder *= 10;\norder += 3;\n}\n"
    "void ONHIT()\n{\nint hits;\nhits += 1;\n}\n"
    "void ONTOUCH()\n{\nint touches;\ntouches += 1;\n}\n";

// Everything an item entity needs to be built and run, with the global engine pointers set to this
// object's own script engine and database. The two script files are written up front, so a test
// only passes a path on.
struct ItemWorld {
    ItemWorld() : clockOverride(clock) {
        g_engine.scriptEngine = &scripts;
        g_engine.itemDatabase = &db;
        scriptPath = folder.Write("ent.c", ScriptBytes(kScript));
        killPath = folder.Write("kill.c", ScriptBytes("void ONKILL()\n{\nKillCount();\n}\n"));
    }
    // world is declared before scripts, so plain member destruction would take the script engine
    // first and leave the entities to free their scripts in an engine already gone. Emptying the
    // list here reverses that.
    ~ItemWorld() {
        // Entities go before the script engine they run in.
        world.scope.List().DeleteAll();
        // db dies with this object, so the global pointer must not outlive it.
        g_engine.itemDatabase = nullptr;
    }
    // A class with one template; answers the class id.
    uint32_t AddClass(const char* model, int facing, float base, const std::string& script) {
        std::vector<uint8_t> bytes;
        CategoryHeader header;
        header.templateCount = 1;
        // The class id comes from one fixed name, so all calls within a test share a class and
        // each call adds one more template to it.
        header.classId = CItemDatabase::GetClassIdFromName("test class");
        auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i))); };
        (void)put32;
        const uint32_t id = header.classId;
        // Only the first call loads the category. A later one finds the class there and goes
        // straight to adding its template.
        if (!db.ClassExists(id)) {
            // An empty category first, then the template.
            std::vector<uint8_t> cat;
            auto w32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) cat.push_back(uint8_t(v >> (8 * i))); };
            // The image is preceded by its own size as four little-endian bytes.
            w32(CategoryHeader::kDiskSize);
            std::vector<uint8_t> image(CategoryHeader::kDiskSize, 0);
            // The id is the one field filled in, at byte 172 of an otherwise zero image, so the
            // category arrives with the right class and a template count of zero.
            std::memcpy(&image[172], &id, 4);
            cat.insert(cat.end(), image.begin(), image.end());
            db.LoadCategoryBytes(cat.data(), cat.size(), "test.ent");
        }
        auto tpl = std::make_unique<ClassTemplate>();
        std::snprintf(tpl->modelPath, sizeof tpl->modelPath, "%s", model);
        tpl->facing = facing;
        tpl->baseScale[0] = tpl->baseScale[1] = tpl->baseScale[2] = base;
        std::snprintf(tpl->script, sizeof tpl->script, "%s", script.c_str());
        // Record() reads this index, so a record belongs to the template added last. Build the
        // records for one template before adding the next, or they will point at the wrong one.
        templateIndex = db.AddTemplate(id, std::move(tpl));
        return id;
    }
    // Makes a record for the latest template, named "crate" and placed on the ground plane. The
    // height stays at the record's default, and tests that need a drop set position[1] themselves.
    std::unique_ptr<ItemRecord> Record(uint32_t classId, float x = 10, float z = 10) {
        auto r = std::make_unique<ItemRecord>();
        r->classId = classId;
        r->templateIndex = templateIndex;
        std::snprintf(r->name, sizeof r->name, "crate");
        r->position[0] = x;
        r->position[2] = z;
        return r;
    }
    // Reads a script variable by its upper case name, though the script text declares it in lower
    // case. A missing script or variable gives -999, which cannot be mistaken for a counter that
    // is still 0.
    int Var(const CEntItem* e, const char* name) {
        CScript* s = scripts.PeekScript(e->GetScriptIndex());
        const int i = s ? s->FindVarIndex(name) : -1;
        return i >= 0 ? s->GetVar(i)->GetInt() : -999;
    }

    // The clock has to be declared before the override that refers to it, so that it is built
    // first and destroyed last.
    platform::ManualClock clock;
    platform::ScopedClockOverride clockOverride;
    TempFolder folder;
    EntTestZone world;
    CScriptEngine scripts;
    CItemDatabase db;
    int templateIndex = 0;
    std::string scriptPath, killPath;
};

// AddClass is not called, so the database knows no class at all. Creation still answers an entity,
// drawn as an unlit sprite at its own scale (0.5 in the record ends up as 6), and only the log
// tells of the failed lookup.
TEST(CEntItem, UnknownClassShowsTheUnknownSpriteWithoutScript) {
    ItemWorld w;
    LogCapture log;
    auto r = w.Record(12345);
    r->scale[0] = 0.5f;
    CEntItem* e = CreateItemEntity(w.world.scope.List(), std::move(r));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(log.CountContaining("Unable to locate class_id 12345, skipping item crate."), 1);
    EXPECT_EQ(e->GetScriptIndex(), -1);
    EXPECT_FLOAT_EQ(e->scale.x, 6.0f);
    EXPECT_EQ(e->displayMode, 1);
    EXPECT_TRUE(e->unlit);
    EXPECT_STREQ(e->GetName(), "crate");
}

// The first think runs ONCREATE and MAIN up to its Wait, giving 0 * 10 + 1 = 1 and then 1 * 10 + 2
// = 12. The wait is polled by later thinks, so after 100 ms on the manual clock the next one
// resumes MAIN and gives 12 * 10 + 3 = 123.
TEST(CEntItem, ScriptsRunInOrderWithTheEntityIdAndWaitsArePolled) {
    ItemWorld w;
    const uint32_t id = w.AddClass("model\\box.x", 0, 1.0f, w.scriptPath);
    CEntItem* e = CreateItemEntity(w.world.scope.List(), w.Record(id));
    ASSERT_NE(e, nullptr);
    ASSERT_GE(e->GetScriptIndex(), 1);
    EXPECT_TRUE(e->noDraw) << "hidden until its first think";
    e->Think();
    EXPECT_FALSE(e->noDraw);
    EXPECT_EQ(w.Var(e, "ORDER"), 12);
    // ONCREATE copied i_my_id, so the id must already be known to the script when its very first
    // function runs.
    EXPECT_EQ(w.Var(e, "SEEN"), e->GetId());
    w.clock.AdvanceMs(100);
    e->Think();
    EXPECT_EQ(w.Var(e, "ORDER"), 123);
}

TEST(CEntItem, PausedEntityNeitherThinksNorResumes) {
    ItemWorld w;
    const uint32_t id = w.AddClass("model\\box.x", 0, 1.0f, w.scriptPath);
    CEntItem* e = CreateItemEntity(w.world.scope.List(), w.Record(id));
    g_engine.pauseLevel = 1;
    e->Think();
    // The value is 0 and not 1, so even ONCREATE waits for the first think that is not paused. It
    // is also not -999: the script is loaded and its variable can be read.
    EXPECT_EQ(w.Var(e, "ORDER"), 0);
    // A kill while paused (own level 0 below the global 1) is obeyed
    // (0 <= 1); one from a level below the entity's is not.
    ThingMessage kill;
    kill.number = kMsgKill;
    // The entity's own level is 0, and 0 <= -1 fails, so the kill is ignored.
    g_engine.pauseLevel = -1;
    e->HandleMessage(kill, nullptr);
    EXPECT_FALSE(e->IsKilled());
    // 0 <= 0 holds, so equal levels are enough for the kill to be obeyed.
    g_engine.pauseLevel = 0;
    e->HandleMessage(kill, nullptr);
    EXPECT_TRUE(e->IsKilled());
}

TEST(CEntItem, ScaleByBaseAndSavingDividesOnlyNonZeroAxes) {
    ItemWorld w;
    const uint32_t id = w.AddClass("model\\box.md2", 0, 0.5f, "");
    auto r = w.Record(id);
    // The record's scale is multiplied by the template's base: 4 * 0.5 = 2 on the entity. Saving
    // divides again, 2 / 0.5 = 4, so repeated loading and saving does not shrink the item.
    r->scale[0] = r->scale[1] = r->scale[2] = 4.0f;
    CEntItem* e = CreateItemEntity(w.world.scope.List(), std::move(r));
    EXPECT_FLOAT_EQ(e->scale.x, 2.0f);
    e->SaveToItem();
    EXPECT_FLOAT_EQ(e->GetItem()->scale[0], 4.0f);

    const uint32_t zeroId = w.AddClass("model\\flat.x", 0, 0.0f, "");
    CEntItem* flat = CreateItemEntity(w.world.scope.List(), w.Record(zeroId));
    // With a base of 0 the built scale is 0 too, so a scale is set by hand to have something to
    // save. It is stored as it stands, 3, since no division can undo a zero base.
    flat->SetScale(3, 3, 3);
    flat->SaveToItem();
    EXPECT_FLOAT_EQ(flat->GetItem()->scale[0], 3.0f) << "a zero base is not divided by";
    (void)zeroId;
}

TEST(CEntItem, FacingModesAndStatic) {
    ItemWorld w;
    const uint32_t billboard = w.AddClass("model\\tree.x", 2, 1.0f, "");
    auto r = w.Record(billboard);
    // High above the ground, so any gravity would show within a few thinks.
    r->position[1] = 20;
    CEntItem* e = CreateItemEntity(w.world.scope.List(), std::move(r));
    // The height is taken after creation because building already runs one step. Comparing with 20
    // would test that step as well.
    const float built = e->position.y;  // the building step ran once
    for (int i = 0; i < 10; ++i) e->Think();
    EXPECT_FLOAT_EQ(e->position.y, built) << "a billboard never falls";

    const uint32_t phys = w.AddClass("model\\rock.x", 0, 1.0f, "");
    auto s = w.Record(phys);
    s->position[1] = 20;
    // The static flag is in the record before the entity is built, so not even the building step
    // moves it and the height stays exactly 20.
    s->isStatic = 1;
    CEntItem* st = CreateItemEntity(w.world.scope.List(), std::move(s));
    for (int i = 0; i < 10; ++i) st->Think();
    EXPECT_FLOAT_EQ(st->position.y, 20.0f);
    EXPECT_TRUE(st->IsStatic());
    st->SetStatic(false);
    // SetStatic writes through to the record, so a later save carries the change.
    EXPECT_EQ(st->GetItem()->isStatic, 0);
    // The mode is set by hand for this entity, which was built static. The one below is built
    // free, and its mode must come back by itself.
    st->physicsMode = 1;
    st->Think();
    EXPECT_LT(st->position.y, 20.0f);

    // Made static and freed again later, an entity keeps its physics mode.
    auto m = w.Record(phys);
    m->position[1] = 20;
    CEntItem* moving = CreateItemEntity(w.world.scope.List(), std::move(m));
    moving->SetStatic(true);
    // Measured after SetStatic, since the building step may already have lowered the entity a
    // little.
    const float held = moving->position.y;
    moving->Think();
    EXPECT_FLOAT_EQ(moving->position.y, held);
    EXPECT_EQ(moving->GetItem()->isStatic, 1);
    moving->SetStatic(false);
    moving->Think();
    EXPECT_EQ(moving->physicsMode, 1);
    EXPECT_LT(moving->position.y, held) << "falls again once no longer static";
}

TEST(CEntItem, TouchAndHitRules) {
    ItemWorld w;
    const uint32_t id = w.AddClass("model\\box.x", 0, 1.0f, w.scriptPath);
    CEntItem* e = CreateItemEntity(w.world.scope.List(), w.Record(id));
    // Gives the script its first run before any handler is called. The entity may move in it, so
    // the points below are taken relative to its position.
    e->Think();
    e->resourceType = kResourceXMesh;  // no manager in the test: as if the mesh loaded
    e->size = 1.0f;
    D3DXVECTOR3 point = e->position + D3DXVECTOR3{0.5f, 0, 0};
    TouchQuery q;
    // The query holds a pointer, so assigning to point later changes what the next message sees
    // without touching q.
    q.point = &point;
    q.radiusScale = 1.0f;
    ThingMessage touch;
    touch.number = kMsgTouch;

    e->SetOnHit(true);
    e->HandleMessage(touch, &q);  // strength 0, only on-hit: nothing
    EXPECT_EQ(w.Var(e, "HITS"), 0);
    // A strength above 0 makes the contact a hit, and with on-hit set ONHIT runs.
    q.strength = 1.0f;
    e->HandleMessage(touch, &q);
    EXPECT_EQ(w.Var(e, "HITS"), 1);
    e->SetOnTouch(true);
    // Both switches are on now, and strength alone decides: 0 runs ONTOUCH and leaves the hit
    // count at 1.
    q.strength = 0;
    e->HandleMessage(touch, &q);
    EXPECT_EQ(w.Var(e, "HITS"), 1);
    EXPECT_EQ(w.Var(e, "TOUCHES"), 1);
    // The reach is size * radiusScale = 1 * 1, and a distance of exactly 1 is outside it, so the
    // comparison is strict.
    point = e->position + D3DXVECTOR3{1.0f, 0, 0};  // exactly on the radius
    e->HandleMessage(touch, &q);
    EXPECT_EQ(w.Var(e, "TOUCHES"), 1);
    e->resourceType = kResourceSprite;
    point = e->position;
    e->HandleMessage(touch, &q);
    EXPECT_EQ(w.Var(e, "TOUCHES"), 1) << "sprites are never touched";

    // Mode 1 counts a point above the entity as level with it (not one
    // below); the radius add widens the reach.
    e->resourceType = kResourceXMesh;
    // The full distance is sqrt(0.25 + 9), about 3.04, against a reach of 1. In mode 1 the 3 units
    // of height drop out and 0.5 is left, which is inside.
    point = e->position + D3DXVECTOR3{0.5f, 3.0f, 0};
    e->HandleMessage(touch, &q);
    EXPECT_EQ(w.Var(e, "TOUCHES"), 1) << "mode 0: three units above is out of reach";
    q.mode = 1;
    e->HandleMessage(touch, &q);
    EXPECT_EQ(w.Var(e, "TOUCHES"), 2);
    point = e->position + D3DXVECTOR3{0.5f, -3.0f, 0};
    e->HandleMessage(touch, &q);
    EXPECT_EQ(w.Var(e, "TOUCHES"), 2) << "below still counts its height";
    q.mode = 0;
    // At 1.5 the point lies outside the plain reach of 1, but inside 1 + 0.6 = 1.6.
    point = e->position + D3DXVECTOR3{1.5f, 0, 0};
    q.radiusAdd = 0.6f;
    e->HandleMessage(touch, &q);
    EXPECT_EQ(w.Var(e, "TOUCHES"), 3);
    // Functions are looked up in upper case.
    e->RunFunction("onTouch");
    EXPECT_EQ(w.Var(e, "TOUCHES"), 4);
}

// A global counter, since the native function is a plain function pointer with no object of its
// own. The test sets it to 0 before use.
int g_kills = 0;
void KillCountFn(CScriptPassVars*) { ++g_kills; }

TEST(CEntItem, DeletionRunsOnKillOnceAndFreesTheScript) {
    ItemWorld w;
    // Registered in the global script, where the entity's own script finds it when ONKILL calls it
    // by name.
    w.scripts.GetGlobalScript()->AddFunction("KillCount", KillCountFn, nullptr);
    g_kills = 0;
    CEntItem* e = CreateScriptEntity(w.world.scope.List(), w.killPath.c_str());
    ASSERT_NE(e, nullptr);
    // Taken now because e is deleted by RemoveKilled and may not be read afterwards.
    const int index = e->GetScriptIndex();
    ASSERT_GE(index, 1);
    e->Think();
    // SetKill only marks the entity. The destructor, and ONKILL with it, runs in RemoveKilled.
    e->SetKill();
    w.world.scope.List().RemoveKilled();
    EXPECT_EQ(g_kills, 1);
    EXPECT_EQ(w.scripts.PeekScript(index), nullptr);
}

TEST(CEntItem, MissingScriptLeavesAVisibleEntityWithoutScript) {
    ItemWorld w;
    LogCapture log;
    CEntItem* e = CreateScriptEntity(w.world.scope.List(), w.folder.File("none.c").c_str());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetScriptIndex(), -1);
    // An entity with a script stays hidden until its first think. Without one there is nothing to
    // wait for, so it is visible at once.
    EXPECT_FALSE(e->noDraw);
    // Running a function without a script is harmless: it logs a line naming the function and
    // returns.
    e->RunFunction("main");
    EXPECT_TRUE(log.Contains("doesn't have a script loaded, why would it run main?"));
    e->InitFromItem(nullptr);
    EXPECT_TRUE(log.Contains("Can't reinit item, item not set!"));
}

TEST(CEntItem, ScriptOnlyEntityFacesTheCameraAndRunsNoPhysics) {
    ItemWorld w;
    CEntItem* e = CreateScriptEntity(w.world.scope.List(), w.scriptPath.c_str());
    ASSERT_NE(e, nullptr);
    // CreateScriptEntity takes no position, so it is set afterwards. At height 20 ten thinks of
    // gravity would be plain to see.
    e->position = {5, 20, 9};
    for (int i = 0; i < 10; ++i) e->Think();
    EXPECT_FLOAT_EQ(e->position.y, 20.0f) << "no template: no gravity";
    EXPECT_EQ(w.Var(e, "ORDER"), 12);
    // _42 is the height in the world matrix, and _12 is how far the model's x axis rises. A turn
    // about y alone leaves _12 at 0.
    EXPECT_NEAR(e->world._42, 20.0f, 1e-5f);
    EXPECT_NEAR(e->world._12, 0.0f, 1e-5f) << "turned about y only";
}

TEST(CEntItem, SaveWritesTypeAndRecord) {
    ItemWorld w;
    const uint32_t id = w.AddClass("model\\box.x", 0, 0.5f, "");
    CEntItem* e = CreateItemEntity(w.world.scope.List(), w.Record(id, 7, 8));
    // A scale of 1 over the template's base of 0.5 must reach the file as 2, which shows that
    // saving goes through the same division as SaveToItem.
    e->SetScale(1, 1, 1);
    const std::string path = w.folder.File("save.obj");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ThingMessage save;
    save.number = kMsgSave;
    // The second argument's type depends on the message number: an open file for a save, a
    // TouchQuery for a touch. The two must be kept in step by the caller.
    e->HandleMessage(save, f);
    std::fclose(f);
    const std::string bytes = w.folder.Read("save.obj");
    // Two four-byte numbers come before the record, the object type 4 and then the record size.
    ASSERT_GE(bytes.size(), 8u + ItemRecord::kDiskSize);
    EXPECT_EQ(bytes[0], 4);
    EXPECT_EQ(static_cast<uint8_t>(bytes[4]), ItemRecord::kDiskSize);
    float sx = 0;
    // The x scale lies 64 bytes into the record, after the 8 bytes in front. Copying it out avoids
    // reading a float from an address that may not be aligned.
    std::memcpy(&sx, bytes.data() + 8 + 64, 4);
    EXPECT_FLOAT_EQ(sx, 2.0f);
}

TEST(CEntItem, AReusedScriptIndexIsNotTakenForItsOwn) {
    ItemWorld w;
    CEntItem* e = CreateScriptEntity(w.world.scope.List(), w.scriptPath.c_str());
    const int index = e->GetScriptIndex();
    ASSERT_GE(index, 1);
    w.scripts.DeleteScript(index);        // someone else frees it
    // The engine hands out freed slots again, so an index alone does not prove that a script still
    // belongs to the entity.
    ASSERT_EQ(w.scripts.NewScript(), index);  // and the slot is reused
    e->Think();                            // must not run the stranger's functions
    e->SetKill();
    w.world.scope.List().RemoveKilled();
    // Deleting an entity frees its script, but only if the slot still holds the one it loaded.
    // Otherwise another owner would lose its script here.
    EXPECT_NE(w.scripts.PeekScript(index), nullptr) << "the new script survives";
}

TEST(CEntItem, SeeThroughEntitiesSortByCameraDistance) {
    ItemWorld w;
    const uint32_t id = w.AddClass("model\\glass.x", 1, 1.0f, "");
    CEntItem* e = CreateItemEntity(w.world.scope.List(), w.Record(id, 13, 14));
    e->alphaState = 1;  // as if its texture had alpha
    e->Think();         // the published camera is at the origin: distance 19.1
    // The level falls by 10 for each unit of distance, so farther entities get lower levels. Here
    // sqrt(169 + 196) is about 19.105, and 20000 - 191.05 is cut to 19808.
    EXPECT_EQ(e->GetSortLevel(), static_cast<int>(20000.0f - 10.0f * std::sqrt(13.0f * 13 + 14.0f * 14)));
    EXPECT_TRUE(e->NeedsResort());
    // Facing mode 1 turns the model toward the camera about y only.
    EXPECT_NEAR(e->world._42, e->position.y, 1e-5f);
    EXPECT_NEAR(e->world._12, 0.0f, 1e-5f);
}

TEST(CEntItem, ZoneObjectsCreateItemEntities) {
    ItemWorld w;
    const uint32_t id = w.AddClass("model\\box.x", 0, 1.0f, w.scriptPath);
    std::vector<uint8_t> bytes;
    for (float x : {3.0f, 6.0f}) {
        // Each object starts with its type, 4, as four little-endian bytes, and EncodeItem appends
        // the rest to the same buffer.
        for (uint8_t b : {4, 0, 0, 0}) bytes.push_back(b);
        auto r = w.Record(id, x, 4);
        EncodeItem(*r, bytes);
    }
    w.folder.Write("zone.obj", std::string(bytes.begin(), bytes.end()));
    // The maker is a global hook through which the loader creates item entities. It is taken out
    // again right after loading so that later tests start without it.
    InstallItemEntityMaker();
    const int before = w.world.scope.List().GetCount();
    // The loader is given the zone's path and reads the .obj file of the same name beside it. No
    // zone.zon is written here.
    EXPECT_TRUE(LoadZoneObjects(&w.world.scope.List(), w.folder.File("zone.zon").c_str()));
    SetItemEntityMaker(nullptr);
    EXPECT_EQ(w.world.scope.List().GetCount(), before + 2);
    // Both entities are called "crate", so either would do. The cast checks that the hook made
    // real item entities.
    auto* e = dynamic_cast<CEntItem*>(w.world.scope.List().FindByName("crate"));
    ASSERT_NE(e, nullptr);
    EXPECT_GE(e->GetScriptIndex(), 1);
    e->Think();
    EXPECT_EQ(w.Var(e, "SEEN"), e->GetId());
}

TEST(CEntItem, ZoneObjectsMadeWhileTheEngineRunsLoadTheirModels) {
    ItemWorld w;
    auto* manager = new CManager();
    // The scene list owns the manager from here on, so it is deleted with the entities and must
    // not be deleted by the test.
    w.world.scope.List().AddThing(manager);
    g_engine.resourceManager = manager;
    const uint32_t id = w.AddClass("model\\tree.x", 0, 1.0f, "");
    std::vector<uint8_t> bytes = {4, 0, 0, 0};
    EncodeItem(*w.Record(id, 3, 4), bytes);
    w.folder.Write("zone.obj", std::string(bytes.begin(), bytes.end()));
    InstallItemEntityMaker();
    LogCapture log;
    // With the engine running, a new entity loads its model during creation instead of leaving it
    // for later. The flag is cleared straight after so that nothing else acts on it.
    g_engine.engineRunning = true;
    EXPECT_TRUE(LoadZoneObjects(&w.world.scope.List(), w.folder.File("zone.zon").c_str()));
    g_engine.engineRunning = false;
    SetItemEntityMaker(nullptr);
    // The mesh was asked for at once (there is no such file here).
    EXPECT_TRUE(log.HasError("Could not find model model\\tree.x."));
}

}  // namespace
