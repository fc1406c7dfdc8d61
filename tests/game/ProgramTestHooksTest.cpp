// The program's test switches: reading them from the environment, the input
// script's parser, and its replay through the input manager.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "core/CInput.h"
#include "core/KeyNames.h"
#include "game/ProgramTestHooks.h"
#include "game/ScriptedInput.h"
#include "platform/InputDevices.h"

namespace {

// The fake environment. Assigning a whole new map drops the switches of the previous case, so none
// leaks into the next one.
std::map<std::string, std::string> g_env;
// Answers as getenv does, with null for a name that is not set. The returned pointer belongs to
// the map's string and is valid only until g_env is assigned again.
const char* Lookup(const char* name) {
    const auto it = g_env.find(name);
    return it == g_env.end() ? nullptr : it->second.c_str();
}

TEST(ProgramTestHooksTest, SwitchesAreReadAndBadValuesLeaveThemOff) {
    g_env = {{"RULVAN_EXIT_AFTER_FRAMES", "40"},
             {"RULVAN_FIXED_CLOCK", "1"},
             {"RULVAN_INPUT_SCRIPT", "/tmp/keys.txt"},
             {"RULVAN_SCREENSHOT", "120:/tmp/shot.png"}};
    ProgramTestHooks hooks = ReadProgramTestHooks(&Lookup);
    EXPECT_EQ(hooks.exitAfterFrames, 40);
    EXPECT_TRUE(hooks.fixedClock);
    EXPECT_EQ(hooks.inputScript, "/tmp/keys.txt");
    EXPECT_EQ(hooks.screenshotFrame, 120);
    EXPECT_EQ(hooks.screenshotFile, "/tmp/shot.png");
    // Malformed values: digits with trailing text, a word instead of 1, and a frame number without
    // the colon and file name. A partly readable number such as "40x" must not count as 40.
    g_env = {{"RULVAN_EXIT_AFTER_FRAMES", "40x"}, {"RULVAN_FIXED_CLOCK", "yes"}, {"RULVAN_SCREENSHOT", "120"}};
    hooks = ReadProgramTestHooks(&Lookup);
    EXPECT_EQ(hooks.exitAfterFrames, 0);
    EXPECT_FALSE(hooks.fixedClock);
    EXPECT_EQ(hooks.screenshotFrame, 0);
    // Well-formed numbers outside the range: a negative count and frame 0 are refused, and both
    // fields stay at 0, which stands for off.
    g_env = {{"RULVAN_EXIT_AFTER_FRAMES", "-3"}, {"RULVAN_SCREENSHOT", "0:/tmp/x.png"}};
    hooks = ReadProgramTestHooks(&Lookup);
    EXPECT_EQ(hooks.exitAfterFrames, 0);
    EXPECT_EQ(hooks.screenshotFrame, 0);
}

TEST(InputScriptTest, ParsesEveryKindOfLineInTickOrder) {
    std::vector<InputScriptEvent> events;
    std::string error;
    // The lines are out of tick order on purpose, with a comment, a blank line, a CRLF ending and
    // leading spaces among them. Keys may be given by name or by number.
    ASSERT_TRUE(ParseInputScript("# walk, then look around\r\n"
                                 "200 hold w 100\n"
                                 "\n"
                                 "150 move -40 12\n"
                                 "  150 down space\n"
                                 "160 up 57\n"
                                 "170 down mouse0\n",
                                 &events, &error))
        << error;
    // Five event lines give six events, because hold becomes a press at 200 and a release at 200 +
    // 100 = 300. Sorted, the ticks are 150, 150, 160, 170, 200, 300; the two events at 150 keep
    // their order in the text, so the move comes first.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].kind, InputScriptEvent::kMove);
    EXPECT_EQ(events[0].dx, -40);
    EXPECT_EQ(events[1].code, KEY_SPACE);
    EXPECT_TRUE(events[1].down);
    EXPECT_EQ(events[2].tick, 160);
    EXPECT_FALSE(events[2].down);
    EXPECT_EQ(events[3].kind, InputScriptEvent::kButton);
    EXPECT_EQ(events[4].code, KEY_W);
    EXPECT_EQ(events[4].tick, 200);
    EXPECT_EQ(events[5].tick, 300);
    EXPECT_FALSE(events[5].down);
}

TEST(InputScriptTest, ABadLineIsNamed) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"x down w", "line 1: bad tick \"x\""},
        {"1 down w\n2 jump w", "line 2: unknown event \"jump\""},
        {"1 down nosuchkey", "line 1: unknown key \"nosuchkey\""},
        {"1 down 256", "line 1: unknown key \"256\""},
        {"1 down mouse3", "line 1: unknown key \"mouse3\""},
        {"1 move 4", "line 1: move needs two whole numbers"},
        {"1 hold w", "line 1: hold needs a key and a number of ticks"},
        {"1 up w w", "line 1: too many words"},
        {"-1 up w", "line 1: bad tick \"-1\""},
    };
    for (const auto& c : cases) {
        std::vector<InputScriptEvent> events;
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, &events, &error)) << c.text;
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(events.empty());
    }
}

TEST(InputScriptTest, TheInputManagerSeesTheEventsAtTheirTicks) {
    std::vector<InputScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseInputScript("2 hold w 2\n3 move 7 -2\n3 move 1 0\n4 down mouse0\n", &events, &error));
    // The replay reads this variable through the lambda, so the test moves the clock by setting it
    // before an Update.
    int tick = 0;
    CInput input;
    input.SetExclusiveMouse(true);
    ASSERT_EQ(input.InitWithSystem(MakeScriptedInputSystem(events, [&] { return tick; }), nullptr), S_OK);
    tick = 1;
    input.Update();  // the first poll reports no movement
    EXPECT_FALSE(input.IsKeyDown(KEY_W));
    tick = 2;
    input.Update();
    // The press at tick 2 counts as a fresh hit of the key, and also reaches the virtual key for
    // walking forward without any binding being set here.
    EXPECT_TRUE(input.IsKeyHit(KEY_W));
    EXPECT_TRUE(input.IsVKHeld(VK_FORWARD));
    tick = 3;
    input.Update();
    EXPECT_TRUE(input.IsKeyDown(KEY_W));
    // Two moves on the same tick are added up: 7 + 1 = 8 across and -2 + 0 = -2 down.
    EXPECT_EQ(input.GetMouseDX(), 8);
    EXPECT_EQ(input.GetMouseDY(), -2);
    tick = 4;
    input.Update();
    // A hold of 2 from tick 2 covers ticks 2 and 3, with the release on tick 4. Mouse movement
    // belongs to a single tick, so it is back to 0 here.
    EXPECT_FALSE(input.IsKeyDown(KEY_W));
    EXPECT_EQ(input.GetMouseDX(), 0);
    EXPECT_TRUE(input.IsMouseButtonDown(0));
    input.Shutdown();
}

}  // namespace
