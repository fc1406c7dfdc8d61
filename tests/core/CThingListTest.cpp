// The scene list: order, ids, deferred deletion, passes that survive things
// added, killed or removed meanwhile, broadcasts, the iterator, DeleteAll.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <random>

#include "core/EngineGlobals.h"
#include "tests/core/ThingTestKit.h"
#include "tests/support/LogCapture.h"

namespace {

// A journalled test thing at the level, added to the list.
TestThing* AddJournalled(CThingList& list, ThingJournal& journal, int level) {
    // The list owns the thing from AddThing on and deletes it, so the returned pointer is good
    // only until then.
    auto* thing = new TestThing(&journal, level);
    list.AddThing(thing);
    return thing;
}

TEST(CThing, StartValuesNameAndSortLevel) {
    const int savedPause = g_engine.pauseLevel;
    // The constructor takes its pause level from this global. It is changed just around the
    // construction and put back before the checks, so a failing check can't leave the value 4
    // behind for other tests.
    g_engine.pauseLevel = 4;
    CThing thing;
    g_engine.pauseLevel = savedPause;
    EXPECT_EQ(thing.GetSortLevel(), 0);
    EXPECT_EQ(thing.GetId(), 0);
    EXPECT_EQ(thing.GetType(), kThingPlain);
    EXPECT_STREQ(thing.GetName(), "");
    EXPECT_FALSE(thing.IsKilled());
    // A new thing counts as waiting for a place until AddThing puts it into a list and clears the
    // mark, as the owned thing below shows.
    EXPECT_TRUE(thing.NeedsResort());
    EXPECT_EQ(thing.GetPauseLevel(), 4);
    EXPECT_EQ(thing.GetOwner(), nullptr);

    thing.SetName(std::string(40, 'n').c_str());
    // A name is cut to 31 characters, here from 40. A null name is accepted and clears the old
    // one.
    EXPECT_EQ(std::strlen(thing.GetName()), 31u);
    thing.SetName(nullptr);
    EXPECT_STREQ(thing.GetName(), "");

    CThingList list;
    auto* owned = new CThing;
    owned->SetSortLevel(7);
    list.AddThing(owned);
    EXPECT_FALSE(owned->NeedsResort());
    owned->SetSortLevel(7);  // the same level changes nothing
    EXPECT_FALSE(owned->NeedsResort());
    owned->SetSortLevel(8);
    EXPECT_TRUE(owned->NeedsResort());
}

TEST(CThing, BaseObeysOnlyTheKillMessage) {
    CThing thing;
    // None of these numbers may kill the base thing, which leaves kMsgKill below as the one that
    // does.
    for (int number : {0, 1, 3, 4, 5, 99}) {
        ThingMessage message;
        message.number = number;
        thing.HandleMessage(message, nullptr);
        EXPECT_FALSE(thing.IsKilled()) << number;
    }
    ThingMessage kill;
    kill.number = kMsgKill;
    thing.HandleMessage(kill, nullptr);
    EXPECT_TRUE(thing.IsKilled());
}

TEST(CThingList, InsertionOrderTable) {
    struct Case {
        std::vector<int> levels;      // added in this order (ids 1, 2, ...)
        std::vector<int> expectedIds; // list order
    };
    // A new thing goes before the first one of an equal or higher level, so equal levels end up
    // newest first. In the last row id 3 goes before id 1, id 4 to the end, id 5 to the front, and
    // id 6 before id 3, which gives 5, 2, 6, 3, 1, 4.
    const Case cases[] = {
        {{5, 5, 5}, {3, 2, 1}},
        {{1, 2, 3}, {1, 2, 3}},
        {{3, 2, 1}, {3, 2, 1}},
        {{0, -5, 0, 100000, -3000, 0}, {5, 2, 6, 3, 1, 4}},
    };
    for (const Case& c : cases) {
        CThingList list;
        for (int level : c.levels) list.AddThing(new TestThing(nullptr, level));
        EXPECT_EQ(IdsInOrder(list), std::vector<int>(c.expectedIds.begin(), c.expectedIds.end()));
    }
}

TEST(CThingList, AddGivesIdsAndOwnership) {
    CThingList list;
    LogCapture log;
    auto* a = new TestThing(nullptr);
    EXPECT_EQ(list.AddThing(a), 1);
    EXPECT_EQ(a->GetOwner(), &list);
    EXPECT_EQ(list.AddThing(new TestThing(nullptr)), 2);
    // Both refused calls return -1 and log the same error. They leave the count at 2 and id 1
    // still leading to the first thing.
    EXPECT_EQ(list.AddThing(nullptr), -1);
    EXPECT_EQ(list.AddThing(a), -1);  // already owned: not added twice
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Error creating new thing.", "Error creating new thing."}));
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.FindById(1), a);
}

TEST(CThingList, KilledThingsStayUntilTheNextThinkAndIdsAreNotReused) {
    ThingJournal journal;
    CThingList list;
    auto* a = new TestThing(&journal, 1);
    auto* b = new TestThing(&journal, 2);
    list.AddThing(a);
    list.AddThing(b);
    a->SetKill();
    // Still found, still messaged and drawn.
    EXPECT_EQ(list.FindById(1), a);
    ThingMessage ping;
    ping.number = 77;
    // Being killed is just a mark until the next removal, so the broadcast and the render pass
    // still call the thing. The journal entry holds the message number, then the id.
    list.BroadcastMessage(ping, nullptr, kThingTypeAll);
    list.RenderAll();
    EXPECT_EQ(journal.CountOf("msg 77 1"), 1);
    EXPECT_EQ(journal.CountOf("render 1"), 1);
    journal.calls.clear();
    list.ThinkAll();
    // ThinkAll removes killed things before it lets any thing think, so id 1 is deleted without a
    // last think.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"delete 1", "think 2"}));
    EXPECT_EQ(list.FindById(1), nullptr);
    // Id 1 is free by now, yet the next number is 3. An id kept by other code therefore finds
    // nothing rather than a stranger.
    EXPECT_EQ(list.AddThing(new TestThing(nullptr)), 3);
    EXPECT_EQ(list.FindById(1), nullptr);
    // Zero, negative ids and ids beyond the last one given are legal arguments and find nothing.
    EXPECT_EQ(list.FindById(0), nullptr);
    EXPECT_EQ(list.FindById(-1), nullptr);
    EXPECT_EQ(list.FindById(1000), nullptr);
}

TEST(CThingList, ThingKilledDuringThinkPassStillThinksWhenItsTurnComes) {
    ThingJournal journal;
    CThingList list;
    auto* first = new TestThing(&journal, 1);
    auto* second = new TestThing(&journal, 2);
    list.AddThing(first);
    list.AddThing(second);
    // The kill falls after this pass has done its removal, so the second thing is marked but still
    // in the list when its turn comes.
    first->onThink = [&](TestThing&) { second->SetKill(); };
    list.ThinkAll();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"think 1", "think 2"}));
    journal.calls.clear();
    // The closure uses the second thing, which the next pass deletes before the first one thinks.
    // Left in place, it would call SetKill on freed memory.
    first->onThink = nullptr;
    list.ThinkAll();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"delete 2", "think 1"}));
}

TEST(CThingList, ThingAddedBehindTheCurrentOneThinksInTheSamePass) {
    ThingJournal journal;
    CThingList list;
    auto* spawner = new TestThing(&journal, 10);
    list.AddThing(spawner);
    int added = 0;
    spawner->onThink = [&](TestThing&) {
        // The counter lets the first think add things and makes the one in the second pass do
        // nothing, so the ids stay at 1, 2 and 3.
        if (added++ > 0) return;
        list.AddThing(new TestThing(&journal, 20));  // behind: thinks now
        list.AddThing(new TestThing(&journal, 0));   // in front: waits for the next pass
    };
    list.ThinkAll();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"think 1", "think 2"}));
    journal.calls.clear();
    list.ThinkAll();
    // Id 3 has level 0 and stands before the spawner, so the first pass had already gone by its
    // place. This pass starts with it.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"think 3", "think 1", "think 2"}));
}

TEST(CThingList, DestructorsMayLookUpAddAndKillDuringDeletion) {
    ThingJournal journal;
    CThingList list;
    auto* a = AddJournalled(list, journal, 1);
    AddJournalled(list, journal, 2);
    auto* c = AddJournalled(list, journal, 3);
    // The start value is a dummy that is not null, so the null found later proves that the
    // destructor ran the lookup and got nothing. It is compared but not dereferenced.
    CThing* seenSelf = reinterpret_cast<CThing*>(1);
    a->onDelete = [&](TestThing& self) {
        seenSelf = list.FindById(self.GetId());
        // The new thing gets id 4 and, with level 0, the first place in the list. It was not
        // killed, so it survives the removal and is the first to think.
        list.AddThing(new TestThing(&journal, 0));  // like an "ONKILL" script creating a thing
        c->SetKill();
    };
    a->SetKill();
    list.ThinkAll();
    EXPECT_EQ(seenSelf, nullptr);
    // c was killed by a's destructor behind the cursor, so it goes in the same pass.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"delete 1", "delete 3", "think 4", "think 2"}));
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(CThingList, RemoveDuringAPassNeverTouchesTheFreedNode) {
    ThingJournal journal;
    CThingList list;
    auto* a = new TestThing(&journal, 1);
    auto* b = new TestThing(&journal, 2);
    auto* c = new TestThing(&journal, 3);
    list.AddThing(a);
    list.AddThing(b);
    list.AddThing(c);
    // b removes itself and its predecessor directly while thinking.
    b->onThink = [&](TestThing&) {
        ThingListNode* node = nullptr;
        list.GetFirst(&node);
        ThingListNode* const nodeA = node;
        // Both nodes are fetched before anything is removed, because the first removal frees nodeA
        // and the second frees nodeB along with the thing that is thinking.
        ThingListNode* const nodeB = node->next;
        CThingList* const owner = &list;  // the closure dies with b: keep what is needed
        owner->Remove(nodeA);
        owner->Remove(nodeB);
    };
    list.ThinkAll();
    // Remove deletes the thing at once instead of waiting for the next pass. The pass still has to
    // reach id 3, although the node it stood on and the one before it are both gone.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"think 1", "think 2", "delete 1", "delete 2", "think 3"}));
    EXPECT_EQ(IdsInOrder(list), std::vector<int>{3});
}

TEST(CThingList, ThingDeletedBehindTheListsBackLeavesIt) {
    ThingJournal journal;
    CThingList list;
    auto* a = new TestThing(&journal, 1);
    auto* b = new TestThing(&journal, 2);
    auto* c = new TestThing(&journal, 3);
    list.AddThing(a);
    list.AddThing(b);
    list.AddThing(c);
    // Destroying a thing has to take it out of its owner's list and of the id lookup, as the next
    // two checks ask.
    delete a;  // nobody should, but the list must not keep it
    EXPECT_EQ(list.FindById(1), nullptr);
    EXPECT_EQ(list.GetCount(), 2);
    CThing* const victim = c;
    // This deletes the thing right after the one now thinking, so the pass must not go on to a
    // next node it noted earlier. The journal has no "think 3".
    b->onThink = [victim](TestThing&) { delete victim; };
    list.ThinkAll();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"delete 1", "think 2", "delete 3"}));
    EXPECT_EQ(IdsInOrder(list), std::vector<int>{2});
}

// A pass loads things ahead of the one it calls; deleting those things
// behind the list's back meanwhile, and adding others in their place, must
// leave it calling exactly the things still in the list.
TEST(CThingList, PassCallsTheRightThingsWhenThoseAheadAreDeleted) {
    ThingJournal journal;
    CThingList list;
    std::vector<TestThing*> things;
    // Levels run from 1 to 12 in the order of adding, so each id equals its level, and things[i]
    // has id i + 1.
    for (int level = 1; level <= 12; ++level) things.push_back(AddJournalled(list, journal, level));
    things[2]->onThink = [&](TestThing&) {
        // Indexes 3, 4 and 6 are ids 4, 5 and 7, with id 6 left standing between them. The added
        // thing gets id 13 and level 6 and so comes just before id 6, which is why "think 13"
        // stands before "think 6".
        for (int i : {3, 4, 6}) delete things[i];
        AddJournalled(list, journal, 6);  // behind the cursor: thinks in this pass
    };
    list.ThinkAll();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"think 1", "think 2", "think 3", "delete 4", "delete 5",
                                                      "delete 7", "think 13", "think 6", "think 8", "think 9",
                                                      "think 10", "think 11", "think 12"}));
}

TEST(CThingList, ThingDeletedByAnotherDestructorDuringDeleteAllGoesOnce) {
    ThingJournal journal;
    CThingList list;
    auto* a = new TestThing(&journal, 1);
    auto* b = new TestThing(&journal, 2);
    list.AddThing(a);
    list.AddThing(b);
    CThing* const victim = b;
    // The first destructor deletes the second thing while DeleteAll still has it to do. DeleteAll
    // must notice that it is gone, as a second deletion would be a double free.
    a->onDelete = [victim](TestThing&) { delete victim; };
    list.DeleteAll();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"delete 1", "delete 2"}));
}

TEST(CThingList, DeleteAllDuringAPassEndsThePass) {
    ThingJournal journal;
    CThingList list;
    auto* a = new TestThing(&journal, 1);
    list.AddThing(a);
    list.AddThing(new TestThing(&journal, 2));
    // The thing deletes itself and the rest of the list from its own think. The closure is
    // destroyed by this call and touches nothing afterwards, and the pass must end without "think
    // 2".
    a->onThink = [&](TestThing&) { list.DeleteAll(); };
    list.ThinkAll();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"think 1", "delete 1", "delete 2"}));
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(CThingList, RemoveOfAForeignNodeLogsAndChangesNothing) {
    CThingList list;
    list.AddThing(new TestThing(nullptr));
    // This node was not made by the list. It and a null pointer are handled alike: false, one
    // logged message and an unchanged list.
    ThingListNode stranger;
    LogCapture log;
    EXPECT_FALSE(list.Remove(&stranger));
    EXPECT_FALSE(list.Remove(nullptr));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Unable to find parent", "Unable to find parent"}));
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(CThingList, FindByNameIgnoresCaseIncludesKilledFirstInOrder) {
    CThingList list;
    auto* late = new TestThing(nullptr, 5, kThingPlain, "Gate");
    auto* early = new TestThing(nullptr, 1, kThingPlain, "gATE");
    list.AddThing(late);
    list.AddThing(early);
    early->SetKill();
    // Both names match when case is ignored. The second thing added has the lower level and so
    // stands first, and its being killed doesn't hide it.
    EXPECT_EQ(list.FindByName("GATE"), early);
    EXPECT_EQ(list.FindByName("gate2"), nullptr);
    EXPECT_EQ(list.FindByName(nullptr), nullptr);
}

TEST(CThingList, BroadcastByTypeReachesKilledToo) {
    ThingJournal journal;
    CThingList list;
    list.AddThing(new TestThing(&journal, 0, kThingPic));
    list.AddThing(new TestThing(&journal, 1, kThingItem));
    auto* killed = new TestThing(&journal, 2, kThingPic);
    list.AddThing(killed);
    killed->SetKill();
    ThingMessage message;
    message.number = 40;
    // Ids 1 and 3 have the asked type and get the message, the killed one included. Id 2 is passed
    // over.
    list.BroadcastMessage(message, nullptr, kThingPic);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"msg 40 1", "msg 40 3"}));
    journal.calls.clear();
    list.BroadcastMessage(message, nullptr, kThingTypeAll);
    EXPECT_EQ(journal.calls.size(), 3u);
    journal.calls.clear();
    list.BroadcastMessage(message, nullptr, kThingCamera);
    EXPECT_TRUE(journal.calls.empty());
}

// Its empty handler swallows the kill message too, so a kill sent as a message doesn't take
// effect, while one set directly on the thing does.
class StubbornThing : public TestThing {
public:
    using TestThing::TestThing;
    void HandleMessage(const ThingMessage&, void*) override {}
};

TEST(CThingList, MarkTypeKilledBypassesMessagesKillAllOfTypeAsksEachThing) {
    CThingList list;
    auto* stubborn = new StubbornThing(nullptr, 0, kThingPic);
    auto* plain = new TestThing(nullptr, 0, kThingPic);
    auto* other = new TestThing(nullptr, 0, kThingItem);
    list.AddThing(stubborn);
    list.AddThing(plain);
    list.AddThing(other);
    // The result is true although the stubborn thing ignored the request, so true does not mean
    // that every thing of the type is now killed.
    EXPECT_TRUE(KillAllOfType(&list, kThingPic));
    EXPECT_FALSE(stubborn->IsKilled());
    EXPECT_TRUE(plain->IsKilled());
    EXPECT_FALSE(other->IsKilled());
    // The count covers the things of the type, not the fresh kills: the plain one was killed
    // already and is still counted, which makes 2.
    EXPECT_EQ(list.MarkTypeKilled(kThingPic), 2);
    EXPECT_TRUE(stubborn->IsKilled());
    EXPECT_FALSE(other->IsKilled());
    EXPECT_EQ(list.MarkTypeKilled(kThingCamera), 0);
    list.RemoveKilled();
    EXPECT_EQ(IdsInOrder(list), std::vector<int>{3});
}

TEST(CThingList, SharedIteratorWalksRestartsAndSurvivesRemoval) {
    CThingList list;
    EXPECT_EQ(list.GetNext(), nullptr);
    for (int level : {1, 2, 3}) list.AddThing(new TestThing(nullptr, level));
    list.ResetIterator();
    EXPECT_EQ(list.GetNext()->GetId(), 1);
    EXPECT_EQ(list.GetNext()->GetId(), 2);
    EXPECT_EQ(list.GetNext()->GetId(), 3);
    EXPECT_EQ(list.GetNext(), nullptr);
    // The null returned above marks the end of one round. A caller that goes on after it starts
    // again at the first thing.
    EXPECT_EQ(list.GetNext()->GetId(), 1);  // started over by itself
    // The thing under the iterator goes away: the walk goes on with the next one.
    ThingListNode* first = nullptr;
    list.GetFirst(&first);
    // The walk has just returned id 1 and stands on this node. Removing it must move the iterator
    // along, or the next call would read freed memory.
    list.Remove(first);
    EXPECT_EQ(list.GetNext()->GetId(), 2);
    list.FindById(2)->SetKill();
    // The same has to hold when the current thing goes through the kill mark and the removal walk
    // instead of a direct Remove.
    list.RemoveKilled();
    EXPECT_EQ(list.GetNext()->GetId(), 3);
    EXPECT_EQ(list.GetNext(), nullptr);
}

TEST(CThingList, DeleteAllSetsBusyDeletesInOrderAndCatchesLateAdditions) {
    ThingJournal journal;
    // The list lives on the heap so that the test can destroy it at a chosen moment and still read
    // the journal afterwards.
    auto list = std::make_unique<CThingList>();
    std::vector<bool> busySeen;
    auto* a = new TestThing(&journal, 1);
    auto* b = new TestThing(&journal, 2);
    a->onDelete = [&](TestThing&) {
        busySeen.push_back(list->IsBusy());
        // Id 2 is not deleted until later, yet it can't be found any more: DeleteAll empties the
        // lookup before the first destructor runs.
        EXPECT_EQ(list->FindById(2), nullptr);  // nothing dangles while the list goes
        // This thing gets id 3 during the deletion. DeleteAll has to go on until it is gone as
        // well, and it goes last in spite of its level 0.
        list->AddThing(new TestThing(&journal, 0));
    };
    b->onDelete = [&](TestThing&) { busySeen.push_back(list->IsBusy()); };
    list->AddThing(a);
    list->AddThing(b);
    list->DeleteAll();
    EXPECT_FALSE(list->IsBusy());
    // There are two entries because the thing added late has no onDelete hook. The flag is set
    // during both deletions and cleared once DeleteAll is done.
    EXPECT_EQ(busySeen, (std::vector<bool>{true, true}));
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"delete 1", "delete 2", "delete 3"}));
    ThingListNode* node = nullptr;
    EXPECT_FALSE(list->GetFirst(&node));
    EXPECT_EQ(node, nullptr);
    list->AddThing(new TestThing(&journal, 0));
    journal.calls.clear();
    list.reset();  // the destructor deletes what is left
    EXPECT_EQ(journal.calls, std::vector<std::string>{"delete 4"});
}

TEST(CThingList, DumpListLogsNameAndLevel) {
    CThingList list;
    list.AddThing(new TestThing(nullptr, -3000, kThingPlain, "Manager"));
    // A thing without a name is logged as "Unknown".
    list.AddThing(new TestThing(nullptr, 30000));
    LogCapture log;
    list.DumpList();
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Manager at sort level -3000", "Unknown at sort level 30000"}));
}

TEST(CThingList, DevicePassesReachEveryThingInOrder) {
    ThingJournal journal;
    CThingList list;
    // The higher level is added first, so the list order is id 2, then id 1. The journal thus
    // shows that the passes follow the list and not the order of adding.
    list.AddThing(new TestThing(&journal, 2));
    list.AddThing(new TestThing(&journal, 1));
    list.InitDeviceObjects();
    list.RestoreDeviceObjects();
    list.InvalidateDeviceObjects();
    list.DeleteDeviceObjects();
    list.RenderAll();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"init 2", "init 1", "restore 2", "restore 1", "invalidate 2",
                                                       "invalidate 1", "deletedev 2", "deletedev 1", "render 2",
                                                       "render 1"}));
}

TEST(CThingList, LevelChangedDuringTheTickIsInPlaceForTheFrame) {
    ThingJournal journal;
    CThingList list;
    auto* mover = new TestThing(&journal, 10);
    list.AddThing(mover);
    list.AddThing(new TestThing(&journal, 0));
    // The new level marks the thing as waiting but does not move it. The Resort call after the
    // pass gives it its new place.
    mover->onThink = [](TestThing& self) { self.SetSortLevel(0); };
    list.ThinkAll();
    list.Resort();
    journal.calls.clear();
    list.RenderAll();
    // Re-sorted into level 0, it comes before the older thing of level 0.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"render 1", "render 2"}));
}

// The order Resort must give: each waiting thing taken out in list order and
// put back before the first thing of an equal or higher level that is not
// itself waiting, walking on from the node before it.
struct Model {
    // One thing of the list as plain data; the flag stands for the thing's NeedsResort mark.
    struct Entry {
        int id, level;
        bool resort;
    };
    std::list<Entry> entries;

    // A waiting entry still stands where its old level put it, so its new level says nothing about
    // its place and the search steps over it. With entries of level 1, 9 (waiting) and 4, a new
    // level 3 passes the first two and goes before the 4.
    void Insert(Entry e) {
        e.resort = false;
        auto it = entries.begin();
        while (it != entries.end() && (it->level < e.level || it->resort)) ++it;
        entries.insert(it, e);
    }
    void Resort() {
        auto it = entries.begin();
        while (it != entries.end()) {
            if (!it->resort) {
                ++it;
                continue;
            }
            const bool wasFirst = it == entries.begin();
            // The neighbour is noted before the erase, because erasing ends the life of the
            // iterator itself while std::list keeps the others valid. The first entry has no
            // neighbour, which wasFirst stands for.
            auto before = wasFirst ? entries.end() : std::prev(it);
            Entry e = *it;
            entries.erase(it);
            Insert(e);
            // The walk may meet the entry it has just put back, but Insert cleared its flag, so it
            // is stepped over. Each reinsertion clears one flag, and so the loop ends.
            it = wasFirst ? entries.begin() : std::next(before);
        }
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const Entry& e : entries) ids.push_back(e.id);
        return ids;
    }
};

TEST(CThingList, ResortMatchesOneByOneReinsertion) {
    // The seed is fixed and the results are used directly, so each run gets the same lists and a
    // failing round can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 200; ++round) {
        CThingList list;
        Model model;
        std::vector<CThing*> things;
        // This gives 1 to 40 things on 1 to 8 levels, so many levels are shared and the order
        // among equals is tested as well.
        const int count = 1 + static_cast<int>(random() % 40);
        const int levels = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < count; ++i) {
            const int level = static_cast<int>(random() % levels);
            auto* thing = new TestThing(nullptr, level);
            const int id = list.AddThing(thing);
            things.push_back(thing);
            model.Insert({id, level, false});
        }
        for (int tick = 0; tick < 4; ++tick) {
            for (CThing* thing : things) {
                // About one thing in three goes on to get a level.
                if (random() % 3 != 0) continue;
                const int level = static_cast<int>(random() % levels);
                thing->SetSortLevel(level);
                // The drawn level may be the one the thing already has. SetSortLevel then leaves
                // the mark alone, so the model must not set its flag either.
                for (auto& e : model.entries)
                    if (e.id == thing->GetId() && e.level != level) e = {e.id, level, true};
            }
            list.Resort();
            model.Resort();
            ASSERT_EQ(IdsInOrder(list), model.Ids()) << "round " << round << " tick " << tick;
        }
    }
}


// Long lists, whole ranges of levels, and things added and killed between
// resorts: the order stays the one-by-one reinsertion's, and the lookups and
// waiting marks follow the things.
TEST(CThingList, LongResortsMatchOneByOneReinsertion) {
    struct Case {
        int count;
        // The 64-bit bounds hold the whole range of int, and both ends can be drawn.
        int64_t low, high;  // levels drawn from [low, high]
        int moverShare;     // one in moverShare things changes level each tick
    };
    const Case cases[] = {
        {64, 0, 3, 1},                    // the shortest radix-ordered resort, many ties
        {300, 17000, 20000, 1},           // distance levels, every thing moving
        {500, INT32_MIN, INT32_MAX, 2},   // every byte of the level differs
        {400, -40, 40, 5},                // negative levels, a few movers
        {1000, 0, 100000, 1},
    };
    std::mt19937 random(777);
    for (const Case& c : cases) {
        std::uniform_int_distribution<int64_t> pick(c.low, c.high);
        CThingList list;
        Model model;
        std::vector<CThing*> things;
        // Adds one thing to the list and the model alike; the model takes over the id that
        // AddThing returns.
        const auto add = [&] {
            const int level = static_cast<int>(pick(random));
            auto* thing = new TestThing(nullptr, level);
            model.Insert({list.AddThing(thing), level, false});
            things.push_back(thing);
        };
        // Finds the model's entry by id. The result is used without a check for the end, which
        // holds because a killed thing leaves both the vector and the model before the next
        // lookup.
        const auto entryOf = [&](const CThing* thing) {
            return std::find_if(model.entries.begin(), model.entries.end(),
                                [&](const Model::Entry& e) { return e.id == thing->GetId(); });
        };
        for (int i = 0; i < c.count; ++i) add();
        for (int tick = 0; tick < 6; ++tick) {
            for (CThing* thing : things) {
                // A share of 1 leaves no remainder, so every thing draws a new level; a share of 5
                // picks about one in five.
                if (static_cast<int>(random() % c.moverShare) != 0) continue;
                const int level = static_cast<int>(pick(random));
                thing->SetSortLevel(level);
                const auto e = entryOf(thing);
                if (e->level != level) *e = {e->id, level, true};
            }
            // Things added while others wait, and one killed, before the resort.
            for (int i = 0; i < 3; ++i) add();
            const auto victim = things.begin() + static_cast<std::ptrdiff_t>(random() % things.size());
            // The id is read now because RemoveKilled deletes the thing, while the model still
            // needs the number to drop its entry.
            const int victimId = (*victim)->GetId();
            (*victim)->SetKill();
            // The pointer leaves the vector before the removal, so the loops below don't touch a
            // deleted thing.
            things.erase(victim);
            list.RemoveKilled();
            model.entries.remove_if([&](const Model::Entry& e) { return e.id == victimId; });
            // Checked before the resort: adding and removing others must leave the waiting marks
            // of the remaining things as they were.
            for (const CThing* thing : things) ASSERT_EQ(thing->NeedsResort(), entryOf(thing)->resort);
            list.Resort();
            model.Resort();
            ASSERT_EQ(IdsInOrder(list), model.Ids()) << c.count << " tick " << tick;
            for (CThing* thing : things) {
                ASSERT_EQ(list.FindById(thing->GetId()), thing);
                ASSERT_FALSE(thing->NeedsResort());
            }
        }
    }
}

// A resort from inside a pass keeps the pass's cursor valid and gives the
// same order.
TEST(CThingList, ResortDuringAPassMatchesOneByOneReinsertion) {
    CThingList list;
    Model model;
    std::vector<TestThing*> things;
    for (int i = 0; i < 200; ++i) {
        // The levels 0 to 6 repeat, so each is shared by 28 or 29 things.
        auto* thing = new TestThing(nullptr, i % 7);
        model.Insert({list.AddThing(thing), i % 7, false});
        things.push_back(thing);
    }
    int thinks = 0;
    things[50]->onThink = [&](TestThing&) {
        // The steps of 3 miss index 50, so the thing that is thinking keeps its own level. The new
        // levels run from 0 to 10, for example 15 % 11 = 4 for index 3, and send things both
        // forward and back.
        for (int i = 0; i < 200; i += 3) {
            const int level = (i * 5) % 11;
            things[i]->SetSortLevel(level);
            for (auto& e : model.entries)
                if (e.id == things[i]->GetId() && e.level != level) e = {e.id, level, true};
        }
        list.Resort();
        model.Resort();
    };
    for (TestThing* thing : things)
        if (thing != things[50]) thing->onThink = [&](TestThing&) { ++thinks; };
    list.ThinkAll();
    // This asks just that other things were called in the pass and fixes no exact number.
    EXPECT_GT(thinks, 0);
    EXPECT_EQ(IdsInOrder(list), model.Ids());
    for (TestThing* thing : things) EXPECT_EQ(list.FindById(thing->GetId()), thing);
}

// The shared iterator goes on from the thing it stood on when a resort lays
// the list out again.
TEST(CThingList, SharedIteratorGoesOnAcrossAResort) {
    CThingList list;
    std::vector<CThing*> things;
    for (int i = 0; i < 100; ++i) {
        things.push_back(new TestThing(nullptr, i));
        list.AddThing(things.back());
    }
    list.ResetIterator();
    for (int i = 0; i < 10; ++i) list.GetNext();  // stands on id 10 (level 9)
    // Id 10 goes from level 9 to 991 and id 9 from level 8 to 992, so id 9 now follows the thing
    // the iterator stands on, and id 8 follows that.
    for (CThing* thing : things) thing->SetSortLevel(1000 - thing->GetSortLevel());  // reverses the order
    list.Resort();
    EXPECT_EQ(list.GetNext()->GetId(), 9);
    EXPECT_EQ(list.GetNext()->GetId(), 8);
}

// Killed things are removed by the next removal however they were killed:
// before they were added, by message, by type, or behind the removal walk.
TEST(CThingList, EveryKillReachesTheNextRemoval) {
    ThingJournal journal;
    CThingList list;
    auto* early = AddJournalled(list, journal, 1);
    auto* late = AddJournalled(list, journal, 2);
    auto* preKilled = new TestThing(&journal, 3);
    // The thing has no list yet, so the kill can't be reported to one. AddThing has to notice the
    // mark, or the next removal would miss it.
    preKilled->SetKill();
    list.AddThing(preKilled);
    list.RemoveKilled();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"delete 3"}));

    // late's deletion kills early, which the walk has passed: it goes with
    // the next removal.
    journal.calls.clear();
    // Level 1 stands before level 2, so the removal walk is already past the first thing when this
    // kill happens. The kill must still be remembered after the walk ends.
    late->onDelete = [&](TestThing&) { early->SetKill(); };
    late->SetKill();
    list.RemoveKilled();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"delete 2"}));
    journal.calls.clear();
    // The removal at the start of the pass takes the last thing, so nothing is left to think.
    list.ThinkAll();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"delete 1"}));

    auto* byMessage = new TestThing(&journal, 4);
    list.AddThing(byMessage);
    ThingMessage kill;
    kill.number = kMsgKill;
    // The message goes straight to the thing and not through the list, and the list still has to
    // learn of the kill.
    byMessage->HandleMessage(kill, nullptr);
    journal.calls.clear();
    list.ThinkAll();
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"delete 4"}));
    EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
