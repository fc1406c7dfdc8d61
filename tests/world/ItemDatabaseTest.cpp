// The item database and item files: category loading, item encodings with
// person data and attached items, zone objects files, and hostile files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

#include "core/TextFields.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/DemoWorld.h"
#include "tools/ItemFileWriter.h"
#include "world/CZone.h"
#include "world/CItemDatabase.h"
#include "world/ZoneObjects.h"

namespace {

// Makes a heap item ready to be attached or encoded. A name too long for the record's fixed array
// is cut and still terminated. The class id 77 is arbitrary for these tests; no category has to be
// loaded for it.
std::unique_ptr<ItemRecord> Item(const char* name, float x = 0) {
    auto item = std::make_unique<ItemRecord>();
    std::snprintf(item->name, sizeof item->name, "%s", name);
    item->position[0] = x;
    item->classId = 77;
    return item;
}

// EXPECT_TRUE marks the test as failed but does not stop it, so after a failed encoding the caller
// still gets whatever bytes were written.
std::vector<uint8_t> Encode(const ItemRecord& item) {
    std::vector<uint8_t> out;
    EXPECT_TRUE(EncodeItem(item, out));
    return out;
}

// Builds the bytes of a category file in memory, with one template per name in the given order, so
// a name's position is the template index the tests look up.
std::vector<uint8_t> Category(uint32_t classId, std::initializer_list<const char*> names) {
    std::vector<ClassTemplate> templates;
    for (const char* name : names) templates.push_back(datakit::MakeTemplate(name, "model\\tree.x", "script\\tree.c"));
    // The pointers are taken only once the template vector is complete; a push_back after that
    // could move the templates and leave them dangling.
    std::vector<const ClassTemplate*> pointers;
    for (const ClassTemplate& t : templates) pointers.push_back(&t);
    return datakit::CategoryFileBytes(classId, pointers);
}

// The name is not opened as a file. It is the label that the database puts in its error messages,
// so tests that check those texts pass their own.
uint32_t Load(CItemDatabase& db, const std::vector<uint8_t>& bytes, const char* name = "data\\trees.ent") {
    return db.LoadCategoryBytes(bytes.data(), bytes.size(), name);
}

// The working folder, for the one test that reads "data\" relative to it;
// put back when the test ends.
class WorkingFolder {
public:
    // The working folder belongs to the whole process, so an object of this class should live only
    // as long as the calls that need it. The checks are EXPECT because the ASSERT macros return
    // from the function, which a constructor does not allow.
    explicit WorkingFolder(const std::string& path) {
        EXPECT_NE(getcwd(m_saved, sizeof m_saved), nullptr);
        EXPECT_EQ(chdir(path.c_str()), 0);
    }
    ~WorkingFolder() { EXPECT_EQ(chdir(m_saved), 0); }

private:
    char m_saved[4096] = {};
};

}  // namespace

// Covers the whole life of an item tree: build, encode, read, clone and free. The root has both
// person data and two attached items, one of them nested again, so the reader must find its way
// back to the root's second child after the grandchild.
TEST(ItemRecord, NestedItemWithPersonDataRoundTrips) {
    auto root = Item("root", 1.5f);
    root->personData = std::make_unique<PersonData>();
    root->personData->word0 = 99;
    root->isStatic = 1;
    auto child = Item("child");
    child->AddAttached(Item("grandchild"));
    root->AddAttached(std::move(child));
    root->AddAttached(Item("second"));
    EXPECT_EQ(root->attachedCount, 2);
    const std::vector<uint8_t> bytes = Encode(*root);
    world::RecordReader reader(bytes);
    ItemRecord back;
    ASSERT_TRUE(ReadItem(back, reader));
    // Every byte must be used up; a wrong size for any nested part would leave some over or run
    // short.
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_STREQ(back.name, "root");
    EXPECT_FLOAT_EQ(back.position[0], 1.5f);
    EXPECT_EQ(back.isStatic, 1);
    ASSERT_TRUE(back.personData);
    EXPECT_EQ(back.personData->word0, 99u);
    // The test never sets word2, so 18 is the value a new PersonData starts with, carried through
    // the file.
    EXPECT_EQ(back.personData->word2, 18);
    ASSERT_EQ(back.attached.size(), 2u);
    EXPECT_EQ(back.attachedCount, 2);
    EXPECT_STREQ(back.attached[0]->name, "child");
    EXPECT_STREQ(back.attached[0]->attached[0]->name, "grandchild");
    EXPECT_STREQ(back.attached[1]->name, "second");
    // Encoding the result again compares all stored fields at once, including those not checked by
    // name above.
    EXPECT_EQ(Encode(back), bytes);

    std::unique_ptr<ItemRecord> copy = CloneItem(back);
    EXPECT_EQ(Encode(*copy), bytes);
    // Equal bytes do not prove a deep copy, so the pointers must differ too. Freeing the
    // original's attachments and then reading the clone's grandchild shows that the clone owns its
    // own tree.
    EXPECT_NE(copy->attached[0].get(), back.attached[0].get());
    EXPECT_NE(copy->personData.get(), back.personData.get());
    FreeItemAttachments(back);
    EXPECT_TRUE(back.attached.empty());
    EXPECT_FALSE(back.personData);
    EXPECT_STREQ(copy->attached[0]->attached[0]->name, "grandchild");
}

TEST(ItemRecord, ShortRecordKeepsDefaults) {
    ItemRecord stored;
    std::strcpy(stored.name, "short");
    stored.scale[0] = 5.0f;
    stored.isStatic = 1;
    std::vector<uint8_t> bytes;
    world::AppendU32(bytes, 60);
    world::AppendRecord(bytes, stored);
    // The size word says 60 and the record is cut to match, so this is a valid short record and
    // not a truncated file. The name lies within the 60 bytes; scale and isStatic do not, so their
    // stored 5 and 1 are lost and the defaults 1 and 0 must remain.
    bytes.resize(4 + 60);
    world::RecordReader reader(bytes);
    ItemRecord back;
    ASSERT_TRUE(ReadItem(back, reader));
    EXPECT_STREQ(back.name, "short");
    EXPECT_FLOAT_EQ(back.scale[0], 1.0f);
    EXPECT_FLOAT_EQ(back.direction, 0.0f);
    EXPECT_FALSE(back.personData);
    EXPECT_TRUE(back.attached.empty());
    EXPECT_EQ(back.isStatic, 0);
}

// Each block feeds ReadItem a different broken encoding and expects false plus a message. One log
// collects them all, so the texts looked for differ from case to case.
TEST(ItemRecord, HostileEncodingsAreRefusedWithoutReadingPastTheEnd) {
    // Nesting deeper than 64.
    std::vector<uint8_t> deep;
    // Each record is a 96 byte item that promises one more below it. With 70 of them the nesting
    // limit is reached well before the bytes run out, so the refusal comes from the depth and not
    // from the end of the data.
    for (int i = 0; i < 70; ++i) {
        ItemRecord link;
        link.attachedCount = 1;
        world::AppendU32(deep, 96);
        world::AppendRecord(deep, link);
    }
    LogCapture log;
    {
        world::RecordReader reader(deep);
        ItemRecord item;
        EXPECT_FALSE(ReadItem(item, reader));
        EXPECT_TRUE(log.Contains("nest deeper than 64, refused."));
    }
    // Attached count beyond the bytes left, negative sizes, cut records.
    ItemRecord many;
    // The count is checked against the bytes left before any child is made, which is why the
    // attached list must still be empty after the refusal.
    many.attachedCount = 1000000;
    std::vector<uint8_t> bytes;
    world::AppendU32(bytes, 96);
    world::AppendRecord(bytes, many);
    {
        world::RecordReader reader(bytes);
        ItemRecord item;
        EXPECT_FALSE(ReadItem(item, reader));
        EXPECT_TRUE(item.attached.empty());
        EXPECT_TRUE(log.Contains("has 1000000 attached items, more than the file holds."));
    }
    // Four 0xFF bytes are -1 as a signed size. Nothing may be copied into the item, so it keeps
    // its default name.
    const std::vector<uint8_t> negative = {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3};
    world::RecordReader r2(negative);
    ItemRecord item;
    EXPECT_FALSE(ReadItem(item, r2));
    EXPECT_STREQ(item.name, "Unnamed");
    EXPECT_TRUE(log.HasError("Error reading item"));
    ItemRecord person;
    // A nonzero word here announces a person data block after the record. The block claims 16
    // bytes but only one follows.
    person.personDataWord = 1;
    std::vector<uint8_t> cut;
    world::AppendU32(cut, 96);
    world::AppendRecord(cut, person);
    world::AppendU32(cut, 16);
    cut.push_back(1);
    world::RecordReader r3(cut);
    ItemRecord withPerson;
    EXPECT_FALSE(ReadItem(withPerson, r3));
    EXPECT_TRUE(log.HasError("Error reading person data in item Unnamed."));
}

// A chain of items each attached to the one before: 64 levels below the
// top item are read, 65 are refused.
TEST(ItemRecord, AttachedItemsNestSixtyFourLevelsDeep) {
    for (const int levels : {64, 65}) {
        std::vector<uint8_t> chain;
        // The loop runs to levels inclusive because the top item is not a level itself: 64 levels
        // take 65 records. The last one has a count of 0 and ends the chain cleanly.
        for (int i = 0; i <= levels; ++i) {
            ItemRecord link;
            link.attachedCount = i < levels ? 1 : 0;
            world::AppendU32(chain, 96);
            world::AppendRecord(chain, link);
        }
        LogCapture log;
        world::RecordReader reader(chain);
        ItemRecord item;
        const bool read = ReadItem(item, reader);
        EXPECT_EQ(read, levels == 64) << levels;
        EXPECT_EQ(log.Contains("nest deeper than 64, refused."), levels != 64) << levels;
        // The refused chain has no complete tree to measure, so only the 64 level case goes on.
        if (!read) continue;
        EXPECT_TRUE(reader.AtEnd());
        int depth = 0;
        // Follows the first attached item down to the leaf, counting one step for each level below
        // the top.
        for (const ItemRecord* at = &item; !at->attached.empty(); at = at->attached[0].get()) ++depth;
        EXPECT_EQ(depth, 64);
    }
}

// Writing through a FILE must give the same bytes as the in-memory encoder, and log each extra
// part as it is saved.
TEST(ItemRecord, WriteItemToAFileLogsTheSave) {
    TempFolder folder;
    auto root = Item("root");
    root->personData = std::make_unique<PersonData>();
    root->AddAttached(Item("hat"));
    FILE* file = std::fopen(folder.File("out.obj").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    LogCapture log;
    // The word 4 in front of an item marks it as an item in a zone objects file. WriteItem does
    // not write it, while AppendZoneObject does, so it is needed for the comparison below.
    EXPECT_TRUE(WriteInt(4, file));
    EXPECT_TRUE(WriteItem(*root, file));
    // Closing flushes the buffered bytes; reading the file back before this could find it short.
    std::fclose(file);
    EXPECT_TRUE(log.HasMessage("Saving extra person data .. (16 bytes)"));
    EXPECT_TRUE(log.HasMessage("Saving attached thing hat."));
    std::vector<uint8_t> expected;
    datakit::AppendZoneObject(expected, *root);
    const std::string written = folder.Read("out.obj");
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), expected);

    ItemRecord broken;
    // The count says 2 but the list is empty. Encoding it would promise items that never follow,
    // so EncodeItem refuses.
    broken.attachedCount = 2;
    std::vector<uint8_t> out;
    EXPECT_FALSE(EncodeItem(broken, out));
    EXPECT_TRUE(log.HasError("We should be saving 2 items but the p_list_attached struct is null?"));
}

TEST(ItemDatabase, LoadsTemplatesAndFindsThemByName) {
    CItemDatabase db;
    const uint32_t id = CItemDatabase::GetClassIdFromName("trees");
    EXPECT_EQ(id, static_cast<uint32_t>(HashString("trees")));
    // Oak and oak differ only in case. Both are kept, so the count is 3, but a lookup ignores case
    // and returns the first match: OAK gives 0, never 2.
    EXPECT_EQ(Load(db, Category(id, {"Oak", "Pine", "oak"})), id);
    ASSERT_TRUE(db.ClassExists(id));
    EXPECT_EQ(db.TemplateCount(id), 3);
    EXPECT_EQ(db.FindTemplateByName(id, "PINE"), 1);
    EXPECT_EQ(db.FindTemplateByName(id, "OAK"), 0);
    EXPECT_EQ(db.FindTemplateByName(id, "Birch"), -1);
    const ClassTemplate* pine = db.GetClassTemplate(id, 1);
    ASSERT_NE(pine, nullptr);
    EXPECT_EQ(pine->index, 1);
    EXPECT_STREQ(pine->modelPath, "model\\tree.x");
    EXPECT_STREQ(pine->script, "script\\tree.c");
    ASSERT_TRUE(pine->baseItem);
    // The base item must point back to its own class and slot, since placed items find their
    // template by this pair of class id and index.
    EXPECT_EQ(pine->baseItem->classId, id);
    EXPECT_EQ(pine->baseItem->templateIndex, 1);
    // An index outside the class is like an unknown class.
    EXPECT_EQ(db.GetClassTemplate(id, 3), nullptr);
    EXPECT_EQ(db.GetClassTemplate(id, -1), nullptr);
    EXPECT_EQ(db.GetClassTemplate(id + 1, 0), nullptr);
}

TEST(ItemDatabase, ZeroTemplatesDuplicatesAndMissingClasses) {
    CItemDatabase db;
    LogCapture log;
    EXPECT_EQ(Load(db, Category(5, {})), 5u);
    // A category without templates still registers its class, so existing and having templates are
    // separate questions.
    EXPECT_TRUE(db.ClassExists(5));
    EXPECT_EQ(db.FindTemplateByName(5, "Name me!"), -1);
    // The same id from another file replaces the class, with an error naming both.
    EXPECT_EQ(Load(db, Category(5, {"New"}), "data\\other.ent"), 5u);
    EXPECT_EQ(db.TemplateCount(5), 1);
    EXPECT_TRUE(log.HasError("Class id 5 of data\\other.ent was already loaded from data\\trees.ent; the new category "
                             "replaces it."));
    // Adding to an unknown class returns 0 and logs an error; it does not create the class on the
    // way.
    EXPECT_EQ(db.AddTemplate(9, std::make_unique<ClassTemplate>()), 0);
    EXPECT_TRUE(log.HasError("Class ID 9 doesn't exist yet, can't add base item."));
    EXPECT_FALSE(db.ClassExists(9));
    EXPECT_EQ(db.LoadCategoryFile("data\\none.ent"), 0u);
    EXPECT_TRUE(log.HasError("Unable to read category file data\\none.ent."));
    db.DeleteClass(5);
    // Asking for the count of a deleted class is allowed and gives 0.
    EXPECT_EQ(db.TemplateCount(5), 0);
}

// Damages one good two-template file in different ways. A bad header or count rejects the whole
// category with result 0, while damage in a later template keeps the complete ones before it and
// still returns the class id.
TEST(ItemDatabase, TruncatedAndHostileCategoryFiles) {
    const std::vector<uint8_t> good = Category(7, {"A", "B"});
    // Each part has a 4 byte size word in front: class header 176, template 608, base item 96. The
    // first template with its base item therefore ends at byte 892.
    const size_t firstTemplateEnd = 4 + 176 + 4 + 608 + 4 + 96;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t result;
        // Zero or more is the template count expected under result; a negative value means that no
        // class may exist under it.
        int templates;
        const char* error;
    };
    std::vector<uint8_t> negativeHeader = good;
    // Turns the header's size word into -1.
    std::memset(negativeHeader.data(), 0xFF, 4);
    std::vector<uint8_t> hugeCount = good;
    const int32_t count = 1000000;
    // The template count sits 160 bytes into the header, after the 4 byte size word. It is copied
    // bytewise because a byte vector gives no promise of alignment for an int.
    std::memcpy(&hugeCount[4 + 160], &count, 4);
    std::vector<uint8_t> negativeCount = good;
    const int32_t minus = -2;
    std::memcpy(&negativeCount[4 + 160], &minus, 4);
    // In the last two rows the cut falls inside the second template: 892 + 300 leaves 296 of its
    // 608 bytes, and dropping 50 from the end leaves 46 of the 96 bytes of its base item. Both
    // keep one template.
    const Case cases[] = {
        {"empty", {}, 0, 0, "Error reading category data\\x.ent."},
        {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 100), 0, 0, "Error reading category"},
        {"negative header size", negativeHeader, 0, -1, "Error reading category data\\x.ent."},
        {"count beyond the bytes", hugeCount, 0, -1, "promises 1000000 templates"},
        {"negative count", negativeCount, 0, -1, "promises -2 templates"},
        {"second template cut", std::vector<uint8_t>(good.begin(), good.begin() + firstTemplateEnd + 300), 7, 1,
         "Error reading class"},
        {"second base item cut", std::vector<uint8_t>(good.begin(), good.end() - 50), 7, 1, "Error reading item"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new database and log for each row, so that neither a class nor an error from an
        // earlier row can satisfy this one.
        CItemDatabase db;
        LogCapture log;
        EXPECT_EQ(Load(db, c.bytes, "data\\x.ent"), c.result);
        if (c.templates >= 0) EXPECT_EQ(db.TemplateCount(c.result), c.templates);
        if (c.templates < 0) EXPECT_FALSE(db.ClassExists(c.result));
        EXPECT_TRUE(log.Contains(c.error));
    }
}

TEST(ItemDatabase, LoadAllReadsEveryCategoryFileOfTheDataFolder) {
    TempFolder folder;
    const std::vector<uint8_t> a = Category(11, {"One"});
    const std::vector<uint8_t> b = Category(12, {"Two", "Three"});
    folder.Write("data/a.ent", std::string(a.begin(), a.end()));
    // The upper case extension must match the pattern *.ent as well; c.txt must not, which leaves
    // two categories.
    folder.Write("data/B.ENT", std::string(b.begin(), b.end()));
    folder.Write("data/c.txt", "not a category");
    CItemDatabase db;
    {
        WorkingFolder here(folder.Path());
        db.LoadAll("*.ent");
    }
    EXPECT_EQ(db.CategoryCount(), 2u);
    EXPECT_EQ(db.TemplateCount(12), 2);
    EXPECT_EQ(db.GetCategory(11)->file, "data\\a.ent");
}

TEST(ZoneObjects, ReadsItemsAndSkipsOtherWords) {
    TempFolder folder;
    std::vector<uint8_t> bytes;
    // A word other than 4 is no item. The reader passes over these four bytes alone and carries
    // on, so the tree right behind it must still be found.
    world::AppendU32(bytes, 7);
    auto tree = Item("tree", 3.0f);
    tree->AddAttached(Item("nest"));
    datakit::AppendZoneObject(bytes, *tree);
    datakit::AppendZoneObject(bytes, *Item("rock"));
    folder.Write("maps/town.objects.obj", std::string(bytes.begin(), bytes.end()));
    // Only the last extension changes; the .objects in the middle of the name stays.
    EXPECT_EQ(ZoneObjectsPath("maps\\town.objects.zon"), "maps\\town.objects.obj");
    std::vector<std::unique_ptr<ItemRecord>> items;
    LogCapture log;
    // The path mixes both slashes, while the file was written with forward ones, so loading also
    // depends on the backslash being taken as a folder separator.
    const std::string zone = folder.Path() + "/maps\\town.objects.zon";
    EXPECT_TRUE(LoadZoneObjects(zone.c_str(), [&](std::unique_ptr<ItemRecord> item) { items.push_back(std::move(item)); }));
    EXPECT_TRUE(log.HasError("Don't know how to handle item 7, skipping it."));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_STREQ(items[0]->name, "tree");
    EXPECT_STREQ(items[0]->attached[0]->name, "nest");
    EXPECT_STREQ(items[1]->name, "rock");

    // The registered entity maker receives the items of the scene-list load.
    static int made = 0;
    // Set again on each run, because a static keeps its value when the test is repeated in the
    // same process. It is static so that the lambda can reach it without a capture.
    made = 0;
    ItemEntityMaker old = SetItemEntityMaker([](CThingList*, std::unique_ptr<ItemRecord> item) { made += item ? 1 : 0; });
    // The cast picks the scene-list overload. A null list is enough here because the maker above
    // ignores it and only counts the items.
    EXPECT_TRUE(LoadZoneObjects(static_cast<CThingList*>(nullptr), zone.c_str()));
    // The maker is global, so the previous one goes back for the tests that follow.
    SetItemEntityMaker(old);
    EXPECT_EQ(made, 2);
}

TEST(ZoneObjects, EmptyMissingAndTruncatedFiles) {
    TempFolder folder;
    folder.Write("empty.obj", "");
    std::vector<std::unique_ptr<ItemRecord>> items;
    auto sink = [&](std::unique_ptr<ItemRecord> item) { items.push_back(std::move(item)); };
    // An empty file is a zone without objects and counts as success; only a file that cannot be
    // opened returns false.
    EXPECT_TRUE(LoadZoneObjects((folder.Path() + "/empty.zon").c_str(), sink));
    EXPECT_TRUE(items.empty());
    LogCapture log;
    EXPECT_FALSE(LoadZoneObjects((folder.Path() + "/none.zon").c_str(), sink));
    EXPECT_TRUE(log.HasError("Unable to open " + folder.Path() + "/none.obj."));
    // An item cut short is handed on with what was read, and reading stops.
    std::vector<uint8_t> bytes;
    datakit::AppendZoneObject(bytes, *Item("whole"));
    datakit::AppendZoneObject(bytes, *Item("cut"));
    // Takes 40 of the 96 record bytes from the second item. The word appended next brings the rest
    // to 60, still too few, and must not start a third item. The name is at the front and
    // survives.
    bytes.resize(bytes.size() - 40);
    world::AppendU32(bytes, 4);
    world::RecordReader reader(bytes);
    ReadZoneObjects(reader, sink);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_STREQ(items[1]->name, "cut");
    EXPECT_TRUE(log.HasError("Error reading item"));
}

// Loads the generated town from end to end, so that what the kit writes and what the loaders read
// cannot drift apart.
TEST(DemoWorld, TheDataKitsTownLoads) {
    TempFolder folder;
    std::string error;
    ASSERT_TRUE(datakit::WriteDemoWorld(folder.Path(), &error)) << error;
    CItemDatabase db;
    const uint32_t props = db.LoadCategoryFile((folder.Path() + "/data\\props.ent").c_str());
    EXPECT_EQ(props, CItemDatabase::GetClassIdFromName("props"));
    EXPECT_EQ(db.FindTemplateByName(props, "bush"), 1);
    // The creatures category, when the kit writes one.
    std::vector<uint8_t> creatures;
    const std::string creaturesPath = folder.Path() + "/data\\creatures.ent";
    // Reading the file first serves as a test for its presence, since LoadCategoryFile would log
    // an error for a missing one.
    if (world::ReadWholeFile(creaturesPath.c_str(), creatures)) db.LoadCategoryFile(creaturesPath.c_str());
    std::vector<std::unique_ptr<ItemRecord>> items;
    // Starts after the categories are loaded, so the error count at the end covers only the zone
    // objects and the zone.
    LogCapture log;
    EXPECT_TRUE(LoadZoneObjects((folder.Path() + "/data\\town.zon").c_str(),
                                [&](std::unique_ptr<ItemRecord> item) { items.push_back(std::move(item)); }));
    // Stops here if too few items came, since the loop below would pass without checking anything
    // on an empty list.
    ASSERT_GE(items.size(), 6u);
    // Every placed item names a template of a category the kit wrote.
    for (const auto& item : items) {
        SCOPED_TRACE(item->name);
        // Not null means both that the class is loaded and that the index lies within it.
        EXPECT_NE(db.GetClassTemplate(item->classId, item->templateIndex), nullptr);
    }
    CZone zone;
    EXPECT_TRUE(zone.Load((folder.Path() + "/data\\town.zon").c_str()));
    EXPECT_EQ(zone.Width(), 32);
    EXPECT_EQ(zone.SubManager()->Count(), 4);
    // One error is expected, as this test sets up no building manager. The count of 1 makes any
    // further error fail the test.
    EXPECT_TRUE(log.Errors().size() == 1 && log.HasError("p_building_manager doens't exist, can't create building"));
}
