// The engine-record test scope restores the record and deletes its list.
#include <gtest/gtest.h>

#include "tests/core/ThingTestKit.h"
#include "tests/support/EngineScope.h"

namespace {

// Opens an EngineScope in an inner block so that its destructor runs before the final checks. By
// then the list's thing must have been deleted exactly once, and the changed pause level and list
// pointer must be back.
TEST(EngineScope, RestoresTheRecordAndDeletesTheFreshList) {
    CThingList* const before = g_engine.thingList;
    const int pause = g_engine.pauseLevel;
    ThingJournal journal;
    {
        EngineScope engine(EngineScope::kFreshSceneList);
        EXPECT_EQ(g_engine.thingList, &engine.List());
        engine.List().AddThing(new TestThing(&journal));
        g_engine.pauseLevel = pause + 3;
    }
    EXPECT_EQ(journal.calls, std::vector<std::string>{"delete 1"});
    EXPECT_EQ(g_engine.thingList, before);
    EXPECT_EQ(g_engine.pauseLevel, pause);
}

}  // namespace
