// The resource manager: sharing by type and exact name, reference counts,
// ids, the texture list and the shut-down pass.
#include <gtest/gtest.h>

#include "core/EngineGlobals.h"
#include "resources/CManager.h"
#include "resources/CResourceTex.h"
#include "tests/resources/ResourceTestScope.h"
#include "resources/ResourceType.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

// Each successful load counts as a reference, so asking twice for the same type and name gives the
// same id with a count of 2 and adds no second entry.
TEST(ResourceManager, SharesByTypeAndExactName) {
    CManager m;
    const int a = m.LoadResource(kResource3DS, "model\\a.3ds");
    // Generated ids begin at 10001, just above the highest id a texture list may use (10000), so
    // the two ranges cannot collide.
    EXPECT_EQ(a, 10001);
    EXPECT_EQ(m.LoadResource(kResource3DS, "model\\a.3ds"), a);
    EXPECT_EQ(m.Get(a)->GetRefCount(), 2);
    EXPECT_EQ(m.LoadResource(kResource3DS, "model\\A.3ds"), 10002);  // case differs: another
    EXPECT_EQ(m.LoadResource(kResource3DS, ""), 10003);              // empty never matches
    EXPECT_EQ(m.LoadResource(kResource3DS, ""), 10004);
    EXPECT_EQ(m.FindByName(kResource3DS, "model\\a.3ds"), a);
    // The type is part of the key, and 0 is the answer for no match.
    EXPECT_EQ(m.FindByName(kResourceTexture, "model\\a.3ds"), 0);
    // A name past the 255 kept characters is still shared.
    const std::string longName(300, 'n');
    const int l = m.LoadResource(kResource3DS, longName.c_str());
    // The kept name is shorter than the requested one. Comparing all 300 characters with the 255
    // kept would never match, and each load would add another entry.
    EXPECT_EQ(m.LoadResource(kResource3DS, longName.c_str()), l);
    EXPECT_EQ(m.Get(l)->GetRefCount(), 2);
}

TEST(ResourceManager, UnknownTypeUsesUpAnId) {
    CManager m;
    LogCapture log;
    EXPECT_EQ(m.LoadResource(kResourceCalCore, "x"), 0);
    EXPECT_EQ(m.LoadResource(77, "x"), 0);
    EXPECT_EQ(log.CountContaining("Unknown resource type."), 2);
    // The two refused requests took 10001 and 10002, so the first good one gets 10003, although
    // only one resource exists.
    EXPECT_EQ(m.LoadResource(kResource3DS, "x"), 10003);
    EXPECT_EQ(m.ResourceCount(), 1);
}

TEST(ResourceManager, LastReleaseDeletesAndIdsAreNotReused) {
    CManager m;
    const int a = m.LoadResource(kResource3DS, "a");
    m.AddRef(a);
    // Release returns the references left. The load gave one and AddRef a second, so the results
    // are 1, then 0, and reaching 0 deletes the resource.
    EXPECT_EQ(m.Release(a), 1);
    EXPECT_TRUE(m.Exists(a));
    EXPECT_EQ(m.Release(a), 0);
    EXPECT_FALSE(m.Exists(a));
    // The same name gets a new id, so an old id kept by a caller cannot come to mean a later
    // resource.
    EXPECT_EQ(m.LoadResource(kResource3DS, "a"), a + 1);
}

TEST(ResourceManager, ZeroAndUnknownIdsAreIgnored) {
    CManager m;
    const int a = m.LoadResource(kResource3DS, "a");
    // The ids cover zero, one inside the list range, one above the generated ids and a negative
    // one. None is registered, and the entry made above must keep its single reference.
    for (int id : {0, 5, 99999, -1}) {
        m.AddRef(id);
        EXPECT_EQ(m.Release(id), 0);
        EXPECT_FALSE(m.EnsureLoaded(id));
        EXPECT_FALSE(m.Exists(id));
    }
    EXPECT_EQ(m.ResourceCount(), 1);
    EXPECT_EQ(m.Get(a)->GetRefCount(), 1);
}

TEST(ResourceManager, DumpListShowsLabelsAndLoadState) {
    CManager m;
    m.LoadResource(kResource3DS, "a.3ds");
    LogCapture log;
    m.DumpList();
    EXPECT_TRUE(log.HasMessage("Listing resources..."));
    EXPECT_TRUE(log.HasMessage("10001 (3ds mesh) - Name: a.3ds "));
}

TEST(ResourceManager, ReadsTheTextureListWithDuplicatesAndBadLines) {
    TempFolder dir;
    // Only two entries survive these five lines. Id 5 occurs twice and the later line wins, the
    // capital S spoils the keyword for 6, x is no id, and the last line counts although no line
    // end follows it.
    const std::string path = dir.Write("textures.txt",
                                       "set_texture|5|texture\\a.dds\r\n"
                                       "Set_texture|6|texture\\b.dds\r\n"
                                       "set_texture|x|texture\\c.dds\r\n"
                                       "set_texture|5|texture\\d.dds\r\n"
                                       "set_texture|7|texture\\e.dds");
    CManager m;
    LogCapture log;
    ASSERT_TRUE(m.LoadResourceList(path.c_str()));
    EXPECT_TRUE(m.Exists(5));
    EXPECT_FALSE(m.Exists(6));
    EXPECT_TRUE(m.Exists(7));
    EXPECT_STREQ(m.Get(5)->GetName(), "texture\\d.dds");
    EXPECT_STREQ(m.Get(7)->GetName(), "texture\\e.dds");
    EXPECT_EQ(m.Get(5)->GetType(), kResourceTexture);
    EXPECT_FALSE(m.Get(5)->IsOnDemand());
    // The message names the new file first and the replaced one second.
    EXPECT_TRUE(log.HasError("Resource texture\\d.dds is overwriting resource texture\\a.dds!"));
    EXPECT_EQ(m.ResourceCount(), 2);
}

TEST(ResourceManager, MissingTextureListIsLogged) {
    CManager m;
    LogCapture log;
    EXPECT_FALSE(m.LoadResourceList("no\\such\\textures.txt"));
    EXPECT_TRUE(log.HasError("Couldn't open resource list no\\such\\textures.txt."));
}

TEST(ResourceManager, DestructionClearsTheEnginePointer) {
    auto* m = new CManager;
    g_engine.resourceManager = m;
    m->LoadResource(kResource3DS, "a");
    // The resource still has a reference here, and the manager has to go all the same. It also
    // clears the global pointer, which would otherwise point at freed memory.
    delete m;
    EXPECT_EQ(g_engine.resourceManager, nullptr);
}

TEST(ResourceManager, DumpListShowsReferencesOfLoadedResources) {
    ResourceTestScope s;
    const int id = s.manager->LoadResource(kResourceTexture, "rt\\dump");
    // A render target needs no image file, so the load below can succeed although nothing called
    // rt\dump is on disk.
    static_cast<CResourceTex*>(s.manager->Get(id))->SetRenderTarget(4, 4, 0);
    s.manager->AddRef(id);
    EXPECT_TRUE(s.manager->EnsureLoaded(id));
    // True means that this call did the loading. A resource already loaded gives false, just as an
    // unknown id does, so false alone does not mean failure.
    EXPECT_FALSE(s.manager->EnsureLoaded(id));
    LogCapture log;
    s.manager->DumpList();
    EXPECT_TRUE(log.HasMessage("10001 (texture) - Name: rt\\dump (loaded) (2 refs)"));
}
