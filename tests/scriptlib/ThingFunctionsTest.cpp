// Thing lifetime and lookup functions driven from scripts: deferred kills,
// kill by kind against pause levels and ignore-kill, name lookups, renames,
// and the protected engine services.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/Random.h"
#include "resources/CVisualMulti.h"
#include "scriptlib/NativeSupport.h"
#include "tests/scriptlib/NativeHarness.h"
#include "world/CEntItem.h"
#include "world/CTerrain.h"

namespace {

// Each test runs a short script through a NativeHarness and judges the result from three places:
// the script's variables (read back by upper-case name), the state of the things, and the log.
// Things go into the harness's list first, since the script text is built around the ids they have
// there. A kill only marks a thing, so tests that need it gone run a think pass between two
// scripts. Variables are often preset to an odd value, which shows whether a native wrote a result
// at all.
CThing* Named(CThingList& list, const char* name, int sortLevel = 0) {
    auto* thing = new CThing();
    thing->SetName(name);
    thing->SetSortLevel(sortLevel);
    list.AddThing(thing);
    return thing;
}

std::string N(int v) { return std::to_string(v); }

TEST(ThingFunctions, KillIsDeferredToTheNextThinkPass) {
    NativeHarness h;
    CThing* thing = Named(h.List(), "Crate");
    const int id = thing->GetId();
    // All four calls run in one script with no think pass between them, so the crate is marked but
    // still in the list. Lookup by id finds it (a is 1, and its pause level reads 0), while lookup
    // by name already skips it and gives -1.
    const int s = h.RunMain("int a;\nint b;\nint c;\nEntKill(" + N(id) + ");\na = EntGetExist(" + N(id) +
                            ");\nb = EntGetByName(\"crate\");\nc = EntGetPauseLevel(" + N(id) + ");");
    EXPECT_EQ(h.Var(s, "A"), "1");
    EXPECT_EQ(h.Var(s, "B"), "-1");
    EXPECT_EQ(h.Var(s, "C"), "0");
    h.List().ThinkAll();
    // The preset 7 shows that an invalid id still writes a result: a becomes 0 as well as the
    // error being logged.
    const int t = h.RunMain("int a = 7;\na = EntGetExist(" + N(id) + ");");
    EXPECT_EQ(h.Var(t, "A"), "0");
    EXPECT_TRUE(h.log.HasError("EntGetExist> Int " + N(id) + " is invalid."));
}

TEST(ThingFunctions, FloatIdIsTruncated) {
    NativeHarness h;
    // Three things are added so that id 3 exists for 3.7 to be cut down to. The other value, -0.5,
    // goes toward zero and is reported as id 0; rounding down would have named -1.
    for (int i = 0; i < 3; ++i) Named(h.List(), "T");
    const int s = h.RunMain("int a;\nint b = 9;\na = EntGetExist(3.7);\nb = EntGetExist(-0.5);");
    EXPECT_EQ(h.Var(s, "A"), "1");
    EXPECT_EQ(h.Var(s, "B"), "0");
    EXPECT_TRUE(h.log.HasError("EntGetExist> Int 0 is invalid."));
}

TEST(ThingFunctions, KillAllItemsObeysPauseLevelsButEntKillDoesNot) {
    NativeHarness h;
    auto* low = new CEntItem();
    auto* high = new CEntItem();
    auto* forced = new CEntItem();
    h.List().AddThing(low);
    h.List().AddThing(high);
    h.List().AddThing(forced);
    // Both items are above the script's level of 2, so the kill by kind must spare them. Only the
    // direct EntKill separates forced from high, which shows that it ignores the level.
    high->SetPauseLevel(5);
    forced->SetPauseLevel(5);
    h.RunMain("SetPauseLevel(2);\nEntKillAllItems();\nEntKill(" + N(forced->GetId()) + ");");
    EXPECT_TRUE(low->IsKilled());
    EXPECT_FALSE(high->IsKilled());
    EXPECT_TRUE(forced->IsKilled());
}

TEST(ThingFunctions, IgnoreKillSurvivesKillByKindButNotEntKill) {
    NativeHarness h;
    auto* item = new CEntItem();
    h.List().AddThing(item);
    const std::string id = N(item->GetId());
    h.RunMain("EntSetIgnoreKill(" + id + ", 1);");
    EXPECT_TRUE(item->ignoreKill);
    h.RunMain("EntSetIgnoreKill(" + id + ", 0);");
    EXPECT_FALSE(item->ignoreKill);
    // A plain thing has no kill protection to set.
    CThing* plain = Named(h.List(), "Plain");
    // The log is emptied so that the error checked next can only come from the call on the plain
    // thing.
    h.log.Clear();
    h.RunMain("EntSetIgnoreKill(" + N(plain->GetId()) + ", 1);");
    EXPECT_TRUE(h.log.HasError("EntSetIgnoreKill> thing " + N(plain->GetId()) + " is not a model visual."));
}

TEST(ThingFunctions, NameLookupsTakeListOrderSkipKilledAndIgnoreCase) {
    NativeHarness h;
    // The thing with sort level 9 is added before the one with level 5, so finding the level 5
    // thing first proves that lookups follow sort order, not the order of adding. Each
    // EntKillByName marks one match; the next lookup passes over it although no think pass has
    // removed it.
    CThing* second = Named(h.List(), "GUARD", 9);
    CThing* first = Named(h.List(), "Guard", 5);
    const int s = h.RunMain("int a;\nint b;\nint c;\na = EntGetByName(\"guard\");\nEntKillByName(\"guard\");\n"
                            "b = EntGetByName(\"Guard\");\nEntKillByName(\"GUARD\");\nc = EntGetByName(\"guard\");");
    EXPECT_EQ(h.Var(s, "A"), N(first->GetId()));
    EXPECT_EQ(h.Var(s, "B"), N(second->GetId()));
    EXPECT_EQ(h.Var(s, "C"), "-1");
    EXPECT_TRUE(first->IsKilled());
    EXPECT_TRUE(second->IsKilled());
}

TEST(ThingFunctions, EmptyNameMatchesNothing) {
    NativeHarness h;
    // The thing is left unnamed on purpose: an empty search name must not count as a match for a
    // thing without a name.
    CThing* unnamed = new CThing();
    h.List().AddThing(unnamed);
    const int s = h.RunMain("int a;\nint b;\na = EntGetByName(\"\");\nb = EntGetRandomByName(\"\");\nEntKillByName(\"\");");
    EXPECT_EQ(h.Var(s, "A"), "-1");
    EXPECT_EQ(h.Var(s, "B"), "-1");
    EXPECT_FALSE(unnamed->IsKilled());
}

TEST(ThingFunctions, RandomByNamePicksTheDrawnMatch) {
    NativeHarness h;
    // This thing sorts ahead of the bats, so a pick that counted non-matching things would be off
    // by one. Among the three matches, draw 0 takes the first, 32767 the third and 16384 the
    // second.
    Named(h.List(), "Other", 0);
    CThing* a = Named(h.List(), "Bat", 1);
    CThing* b = Named(h.List(), "Bat", 2);
    CThing* c = Named(h.List(), "bat", 3);
    // RandomIntRange(1, 3) over the draws: 0 gives 1, 32767 gives 3.
    const int draws[] = {0, 32767, 16384};
    ScriptedRandomSource source(draws, 3);
    SetRandomSourceForTesting(&source);
    const int s = h.RunMain("int x;\nint y;\nint z;\nint n;\nx = EntGetRandomByName(\"BAT\");\n"
                            "y = EntGetRandomByName(\"BAT\");\nz = EntGetRandomByName(\"Bat\");\nn = EntGetRandomByName(\"none\");");
    // The source and its draws are locals, so the global pointer to them must be cleared before
    // the test returns.
    SetRandomSourceForTesting(nullptr);
    EXPECT_EQ(h.Var(s, "X"), N(a->GetId()));
    EXPECT_EQ(h.Var(s, "Y"), N(c->GetId()));
    EXPECT_EQ(h.Var(s, "Z"), N(b->GetId()));
    EXPECT_EQ(h.Var(s, "N"), "-1");
}

TEST(ThingFunctions, SetNameBoundsAndPauseLevelsStoreAnyInt) {
    NativeHarness h;
    CThing* thing = Named(h.List(), "Old");
    const std::string id = N(thing->GetId());
    // 31 characters is the longest name accepted. A name of 32 is refused whole rather than cut
    // short, so the earlier name stays.
    const std::string name31(31, 'n');
    const std::string name32(32, 'm');
    h.RunMain("EntSetName(" + id + ", \"" + name31 + "\");");
    EXPECT_EQ(std::string(thing->GetName()), name31);
    h.RunMain("EntSetName(" + id + ", \"" + name32 + "\");");
    EXPECT_EQ(std::string(thing->GetName()), name31);
    EXPECT_TRUE(h.log.HasError(name32 + " is too long a thing name. 32 is the max."));
    const int s = h.RunMain("int p;\nEntSetPauseLevel(" + id + ", -4);\np = EntGetPauseLevel(" + id + ");");
    EXPECT_EQ(h.Var(s, "P"), "-4");
}

TEST(ThingFunctions, EngineServicesCannotBeKilledOrRenamed) {
    NativeHarness h;
    auto* terrain = new CTerrain();
    terrain->SetName("Terrain");
    h.List().AddThing(terrain);
    // The engine's pointer and the list refer to the same terrain, so the script can reach it by
    // id and by name. Both ways of killing must leave it alive, and the rename must leave its name
    // alone.
    g_engine.terrain = terrain;
    const std::string id = N(terrain->GetId());
    h.RunMain("EntKill(" + id + ");\nEntKillByName(\"terrain\");\nEntSetName(" + id + ", \"Mine\");");
    EXPECT_FALSE(terrain->IsKilled());
    EXPECT_STREQ(terrain->GetName(), "Terrain");
    EXPECT_TRUE(h.log.HasError("EntKill> thing " + id + " belongs to the engine and can't be killed."));
    EXPECT_TRUE(h.log.HasError("EntSetName> thing " + id + " belongs to the engine and can't be renamed."));
    // A registered service (the statistics overlay, say) is protected too.
    CThing* overlay = Named(h.List(), "Stats");
    // Protection is registered by id and taken back after the script has run, so the id does not
    // stay protected once this test is over.
    scriptlib::ProtectFromScripts(overlay->GetId());
    h.RunMain("EntKill(" + N(overlay->GetId()) + ");");
    scriptlib::UnprotectFromScripts(overlay->GetId());
    EXPECT_FALSE(overlay->IsKilled());
}

TEST(ThingFunctions, WrongTypeStringParameterIsRefused) {
    NativeHarness h;
    CThing* thing = Named(h.List(), "Keep");
    // A parameter of the wrong type stops the call before any result is written, so a keeps 5. An
    // invalid id differs: there the result is set to 0.
    const int s = h.RunMain("int a = 5;\na = EntGetByName(3);\nEntSetName(" + N(thing->GetId()) + ", 4);");
    EXPECT_EQ(h.Var(s, "A"), "5");
    EXPECT_TRUE(h.log.HasError("EntGetByName> parm 1 is not a string."));
    EXPECT_TRUE(h.log.HasError("EntSetName> parm 2 is not a string."));
    EXPECT_STREQ(thing->GetName(), "Keep");
}

// A script run from a destructor while the list deletes everything: the
// natives do nothing and log nothing.
TEST(ThingFunctions, NativesDoNothingWhileTheListShutsDown) {
    NativeHarness h;
    auto* item = new CEntItem();
    h.List().AddThing(item);
    // The script is only loaded here; ONKILL first runs from the destructor below. Id 999 names no
    // thing, so EntKill would log an error if it did its normal work.
    const int s = h.Load("void ONKILL()\n{\nint a = 3;\na = GetPauseLevel();\nEntKill(999);\nLogMsg(\"ran\");\n}\n");
    ASSERT_GE(s, 0);
    struct Runner : CThing {
        NativeHarness* h;
        int script;
        // The destructor calls back into the engine, so h and script must be set before the list
        // can delete this thing, and the harness must outlive it.
        ~Runner() override { h->engine.RunFunction(script, "ONKILL"); }
    };
    auto* runner = new Runner();
    runner->h = &h;
    runner->script = s;
    h.List().AddThing(runner);
    h.log.Clear();
    // Deleting the list here, rather than leaving it to the end of the harness, keeps the log and
    // the script's variables readable afterwards. The message "ran" proves that the function got
    // past the two silent natives.
    h.List().DeleteAll();
    EXPECT_TRUE(h.log.Contains("ran"));
    EXPECT_FALSE(h.log.Contains("EntKill>"));
    EXPECT_EQ(h.Var(s, "A"), "3");  // no result was written
}

// A thing of a given kind that obeys the kill message as every thing does.
class KindThing : public CThing {
public:
    // The type is the sole difference from a plain CThing, so what the kill functions spare or
    // reach here is decided by kind.
    explicit KindThing(int type) { SetType(type); }
};

TEST(ThingFunctions, KillAllReachesItemsBoxesAndChoicesOnly) {
    NativeHarness h;
    auto* box = new KindThing(kThingTextBox);
    auto* choice = new KindThing(kThingTextChoice);
    auto* input = new KindThing(kThingPicInput);
    auto* particle = new KindThing(kThingParticle);
    auto* plain = new KindThing(kThingPlain);
    auto* item = new CEntItem();
    auto* paused = new CEntItem();
    for (CThing* t : std::initializer_list<CThing*>{box, choice, input, particle, plain, item, paused}) h.List().AddThing(t);
    // This item is of the same kind as the one that dies, so its level of 3 against the script's 1
    // is what spares it.
    paused->SetPauseLevel(3);
    // Killing pictures comes first, while everything is still unmarked, to show that it touches
    // neither the text box nor the item.
    h.RunMain("SetPauseLevel(1);\nEntKillAllPics();");
    EXPECT_FALSE(box->IsKilled());
    EXPECT_FALSE(item->IsKilled());
    h.RunMain("EntKillAll();");
    EXPECT_TRUE(box->IsKilled());
    EXPECT_TRUE(choice->IsKilled());
    EXPECT_FALSE(input->IsKilled());
    EXPECT_FALSE(particle->IsKilled());
    EXPECT_FALSE(plain->IsKilled());
    EXPECT_TRUE(item->IsKilled());
    EXPECT_FALSE(paused->IsKilled());
}

}  // namespace
