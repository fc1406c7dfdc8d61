// The engine record's start values and reset, the vectors, the 800 by 600
// recentring, and the ordered start-up and shut-down.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "core/EngineStatics.h"
#include "tests/core/ThingTestKit.h"

namespace {

// Checks the engine record's defaults and Reset, the recentring that reads the back buffer size
// from the shared g_engine, and the start and stop order of the engine's parts. The start and stop
// functions append a word to g_events, and the order of those words is what the test compares. The
// record and the registered parts outlive a single test, so the recentring test restores the sizes
// it changed and the start-up test clears the registrations before and after itself.
TEST(EngineGlobals, StartValuesAndReset) {
    const EngineGlobals fresh;
    EXPECT_EQ(fresh.meshDetailLevel, 10);
    EXPECT_EQ(fresh.device, nullptr);
    EXPECT_EQ(fresh.thingList, nullptr);
    EXPECT_FALSE(fresh.engineRunning);
    EngineGlobals record;
    record.tickCount = 5;
    record.timeAccumulator = 1.01f;
    // The pointer is never followed. Any address that is not null will do to show that Reset
    // clears the field.
    record.camera = reinterpret_cast<CCamera*>(&record);
    record.meshDetailLevel = 3;
    record.engineRunning = true;
    record.resetAverage = true;
    record.pauseLevel = 2;
    record.Reset();
    EXPECT_EQ(record.tickCount, 0);
    EXPECT_EQ(record.timeAccumulator, 0);
    EXPECT_EQ(record.camera, nullptr);
    EXPECT_EQ(record.meshDetailLevel, 10);
    EXPECT_FALSE(record.engineRunning);
    EXPECT_FALSE(record.resetAverage);
    EXPECT_EQ(record.pauseLevel, 2);  // not the reset's business
    EXPECT_EQ(g_vZero, D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(g_vUp, D3DXVECTOR3(0, 1, 0));
}

TEST(EngineGlobals, RecenterFor800x600Table) {
    struct Case {
        int width, height;
        bool moved;
        float x, y;
    };
    // The shift is half the difference from 800 by 600, so a width of 1024 moves x by 224 / 2 =
    // 112. The moved flag reports that the size differs, not that the position changed: 801 by 601
    // gives true with a shift of 0.
    const Case cases[] = {
        {800, 600, false, 10, 20},
        {1024, 768, true, 10 + 112, 20 + 84},
        {801, 601, true, 10, 20},          // halves rounded toward zero
        {803, 600, true, 11, 20},
        {640, 480, true, 10 - 80, 20 - 60},
        {799, 599, true, 10, 20},          // -1 / 2 is 0 toward zero
    };
    const int savedW = g_engine.backBufferWidth, savedH = g_engine.backBufferHeight;
    for (const Case& c : cases) {
        g_engine.backBufferWidth = c.width;
        g_engine.backBufferHeight = c.height;
        D3DXVECTOR2 position(10, 20);
        EXPECT_EQ(RecenterFor800x600(&position, 800, 600), c.moved) << c.width;
        EXPECT_EQ(position.x, c.x) << c.width;
        EXPECT_EQ(position.y, c.y) << c.height;
    }
    // The back buffer is still 799 by 599 from the last case, so this false comes from the null
    // pointer and not from a matching size.
    EXPECT_FALSE(RecenterFor800x600(static_cast<D3DXVECTOR2*>(nullptr)));
    g_engine.backBufferWidth = savedW;
    g_engine.backBufferHeight = savedH;
}

// Being at namespace scope, this can be reached from lambdas without captures, such as those
// registered below.
std::vector<std::string> g_events;

TEST(EngineStatics, BuiltInSlotOrderAndShutDownInReverseOnce) {
    char savedFolder[4096];
    // Starting the engine's parts can change the working directory, so it is saved here and put
    // back after a start to keep later tests unaffected.
    ASSERT_NE(getcwd(savedFolder, sizeof savedFolder), nullptr);
    g_events.clear();
    ResetEngineStaticsForTesting();  // a start earlier in this process is forgotten
    // The parts are registered in a different order from the expected one, so the result shows
    // that the slot decides the order and not the registration. Settings has no stop function and
    // so adds nothing at shut-down.
    ProvideEngineStatic(EngineStaticSlot::SoundManager, [] { g_events.push_back("+sound"); }, [] { g_events.push_back("-sound"); });
    ProvideEngineStatic(EngineStaticSlot::Input, [] { g_events.push_back("+input"); }, [] { g_events.push_back("-input"); });
    ProvideEngineStatic(EngineStaticSlot::Settings, [] { g_events.push_back("+settings"); }, nullptr);
    ProvideEngineStatic(EngineStaticSlot::Zone, [] { g_events.push_back("+zone"); }, [] { g_events.push_back("-zone"); });
    g_engine.tickCount = 9;
    StartEngineStatics();
    EXPECT_EQ(chdir(savedFolder), 0);
    EXPECT_EQ(g_engine.tickCount, 0);
    EXPECT_EQ(g_events, (std::vector<std::string>{"+input", "+zone", "+settings", "+sound"}));
    StartEngineStatics();  // once only
    EXPECT_EQ(g_events.size(), 4u);

    ThingJournal journal;
    auto* thing = new TestThing(&journal);
    thing->onDelete = [](TestThing&) { g_events.push_back("-thing"); };
    // The list takes over the thing and deletes it during shut-down, so the test does not delete
    // it.
    g_thingList.AddThing(thing);
    AddShutdownStep([](void*) { g_events.push_back("step1"); }, nullptr);
    // The step keeps only a raw pointer to this string, which must still be valid when shut-down
    // runs. Static storage guarantees that.
    static std::string second = "step2";
    AddShutdownStep([](void* c) { g_events.push_back(*static_cast<std::string*>(c)); }, &second);
    g_events.clear();
    ShutdownEngine();
    // The added steps run first, newest before oldest, and then the parts stop in reverse slot
    // order. The things are deleted after the zone stops and before the input does, so input is
    // still there while they go.
    EXPECT_EQ(g_events, (std::vector<std::string>{"step2", "step1", "-sound", "-zone", "-thing", "-input"}));
    g_events.clear();
    ShutdownEngine();  // nothing is torn down twice
    EXPECT_TRUE(g_events.empty());
    ResetEngineStaticsForTesting();  // the slots above are not left behind
    StartEngineStatics();
    EXPECT_EQ(chdir(savedFolder), 0);
    EXPECT_TRUE(g_events.empty());
    ResetEngineStaticsForTesting();
}

}  // namespace
