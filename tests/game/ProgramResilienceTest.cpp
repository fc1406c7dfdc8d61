// The real program, headless, under what a game maker or a player may throw
// at it: a script that never waits, a shut-down signal (and a second one
// while the shut-down hangs), and no display at all.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/SdlDisplay.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempFolder.h"
#include "tools/DemoBuilder.h"

namespace {

#ifndef RULVAN_PROGRAM
#define RULVAN_PROGRAM ""
#endif

// A folder with one texture and "script\init.c" of the given text.
void BuildFixture(const TempFolder& folder, const std::string& init) {
  TempFolder source;
  source.Write("textures.kit", "1|texture\\grass.dds|noise|16|FF00A000|FF006000\n");
  source.Write("script/init.c", init);
  std::string error;
  ASSERT_TRUE(datakit::BuildDemoFolder(source.Path(), folder.Path(), &error)) << error;
}

bool HasText(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Logs "running" on its first tick, then waits for ever in small steps.
const char* const kPatientInit =
    "void MAIN()\n{\nLogMsg(\"running\");\nidle:\nWait(50);\ngoto idle;\n}\n"
    "void ONKILL()\n{\nLogMsg(\"init entity deleted\");\n}\n";

TEST(ProgramResilienceTest, AScriptThatNeverWaitsIsStoppedAndTheGameGoesOn) {
  TempFolder folder;
  BuildFixture(folder,
               "void MAIN()\n{\nint legs;\nloop:\nlegs += 1;\ngoto loop;\n}\n"
               "void ONKILL()\n{\nLogMsg(\"init entity deleted after $legs$ legs\");\n}\n");
  const ChildResult run = RunChild(CopyProgramInto(RULVAN_PROGRAM, folder), {"-DEBUG"}, HeadlessEnvironment(30), 180);
  ASSERT_TRUE(run.finished) << "the program did not end by itself";
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> errors = LogTexts(folder.Read("errors.txt"));
  EXPECT_TRUE(HasText(errors, "Script script\\init.c stopped in function MAIN: it ran 100000000 ops without a wait."))
      << folder.Read("errors.txt");
  const std::vector<std::string> texts = LogTexts(folder.Read("debug.txt"));
  ASSERT_FALSE(texts.empty());
  // The game kept drawing its frames and closed when asked; the script's
  // entity lived on until the scene was cleared (the label, then two ops a
  // leg: the budget's last op was the 50000000th leg's addition).
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                          [](const std::string& t) { return t.rfind("Bounded run: closing after 30 frames", 0) == 0; }),
            1)
      << folder.Read("debug.txt");
  EXPECT_TRUE(HasText(texts, "init entity deleted after 50000000 legs")) << folder.Read("debug.txt");
  EXPECT_TRUE(folder.Exists("defaults.dat"));
}

class ShutdownSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(ShutdownSignalTest, ClosesTheGameAsTheWindowsCloseDoes) {
  TempFolder folder;
  BuildFixture(folder, kPatientInit);
  RunningChild child;
  ASSERT_TRUE(child.Start(CopyProgramInto(RULVAN_PROGRAM, folder), {"-DEBUG"}, HeadlessEnvironment(0)));
  ASSERT_TRUE(WaitForLogLine(folder, "debug.txt", "running", 120)) << folder.Read("debug.txt");
  ASSERT_TRUE(child.Signal(GetParam()));
  const ChildResult run = child.Wait(120);
  ASSERT_TRUE(run.finished) << "ended by signal " << run.signal;
  EXPECT_EQ(run.status, 0);
  // The ordered shut-down: settings saved, every thing deleted.
  EXPECT_TRUE(folder.Exists("defaults.dat"));
  EXPECT_TRUE(HasText(LogTexts(folder.Read("debug.txt")), "init entity deleted")) << folder.Read("debug.txt");
}

INSTANTIATE_TEST_SUITE_P(TermAndInt, ShutdownSignalTest, ::testing::Values(SIGTERM, SIGINT));

TEST(ProgramResilienceTest, ASecondSignalWhileTheShutDownHangsEndsTheProgramAtOnce) {
  TempFolder folder;
  // The entity's "ONKILL" keeps the shut-down busy for minutes (long string
  // expansions, well inside the op budget).
  BuildFixture(folder,
               "void MAIN()\n{\nLogMsg(\"running\");\nidle:\nWait(50);\ngoto idle;\n}\n"
               "void ONKILL()\n{\nstring s;\ns = \"0123456789\";\nLogMsg(\"shutting down\");\n"
               "spin:\ns = StringExpand(\"$s$$s$\");\ngoto spin;\n}\n");
  RunningChild child;
  ASSERT_TRUE(child.Start(CopyProgramInto(RULVAN_PROGRAM, folder), {"-DEBUG"}, HeadlessEnvironment(0)));
  ASSERT_TRUE(WaitForLogLine(folder, "debug.txt", "running", 120)) << folder.Read("debug.txt");
  ASSERT_TRUE(child.Signal(SIGTERM));
  ASSERT_TRUE(WaitForLogLine(folder, "debug.txt", "shutting down", 120)) << folder.Read("debug.txt");
  EXPECT_TRUE(folder.Exists("defaults.dat"));  // saved before the things were deleted
  const auto sent = std::chrono::steady_clock::now();
  ASSERT_TRUE(child.Signal(SIGTERM));
  const ChildResult run = child.Wait(60);
  EXPECT_EQ(run.signal, SIGTERM);
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(10));
}

TEST(ProgramResilienceTest, AStalledProcessDoesNotReplayTheStall) {
  TempFolder folder;
  // One lap a tick (a wait of 0 ms ends at the next think); the laps are the
  // game's ticks since its first one.
  BuildFixture(folder,
               "void MAIN()\n{\nint laps;\nLogMsg(\"running\");\nlap:\nlaps += 1;\nWait(0);\ngoto lap;\n}\n"
               "void ONKILL()\n{\nLogMsg(\"laps $laps$\");\n}\n");
  RunningChild child;
  ASSERT_TRUE(child.Start(CopyProgramInto(RULVAN_PROGRAM, folder), {"-DEBUG"}, HeadlessEnvironment(0)));
  ASSERT_TRUE(WaitForLogLine(folder, "debug.txt", "running", 120)) << folder.Read("debug.txt");
  const auto started = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto stall = std::chrono::seconds(6);
  ASSERT_TRUE(child.Signal(SIGSTOP));
  std::this_thread::sleep_for(stall);
  ASSERT_TRUE(child.Signal(SIGCONT));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_TRUE(child.Signal(SIGTERM));
  const std::chrono::duration<double> ran = std::chrono::steady_clock::now() - started;
  const ChildResult run = child.Wait(120);
  ASSERT_TRUE(run.finished);
  const std::vector<std::string> texts = LogTexts(folder.Read("debug.txt"));
  const auto laps = std::find_if(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("laps ", 0) == 0; });
  ASSERT_NE(laps, texts.end()) << folder.Read("debug.txt");
  const double gameSeconds = std::stoi(laps->substr(5)) / 100.0;
  // The game time is the time it ran, plus its first second of catch-up and
  // at most a quarter second for the stall: never the stall itself. A loaded
  // machine may see the first lap late and the closing run long, so the
  // bound allows 2.5 s of such slack; a replayed stall would add 6 s.
  const double awake = ran.count() - std::chrono::duration<double>(stall).count();
  EXPECT_LT(gameSeconds, awake + 1.01 + 0.25 + 2.5) << "ran " << ran.count() << " s";
  EXPECT_GT(gameSeconds, 1.0);
}

TEST(ProgramResilienceTest, AnEmptySkinFileIsLoggedOnceOverAHundredFrames) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(datakit::BuildDemoFolder(std::string(ENGINE_SOURCE_DIR) + "/demo", folder.Path(), &error)) << error;
  ASSERT_TRUE(folder.Exists("texture/walker.dds"));
  folder.Write("texture/walker.dds", "");
  const ChildResult run = RunChild(CopyProgramInto(RULVAN_PROGRAM, folder), {"-DEBUG"}, HeadlessEnvironment(100), 180);
  ASSERT_TRUE(run.finished) << "the program did not end by itself";
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> errors = LogTexts(folder.Read("errors.txt"));
  EXPECT_EQ(std::count(errors.begin(), errors.end(),
                       "CResourceTex: Unable to load texture texture\\walker.dds. (D3DXERR_INVALIDDATA)"),
            1)
      << folder.Read("errors.txt");
  EXPECT_LT(errors.size(), 10u) << folder.Read("errors.txt");
}

bool HasTextStarting(const std::vector<std::string>& texts, const std::string& start) {
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(start, 0) == 0; });
}

TEST(ProgramResilienceTest, DamagedDataFilesAreNamedInTheErrorLog) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(datakit::BuildDemoFolder(std::string(ENGINE_SOURCE_DIR) + "/demo", folder.Path(), &error)) << error;
  // The category loses the end of its last template, the zone objects get a
  // word of no known type and an item cut short, the texture list a bad id.
  const std::string category = folder.Read("data/creatures.ent");
  ASSERT_GT(category.size(), 40u);
  folder.Write("data/creatures.ent", category.substr(0, category.size() - 40));
  const std::string tail("\x07\0\0\0\x04\0\0\0\x60\0\0\0\0\0\0\0", 16);
  folder.Write("data/town.obj", folder.Read("data/town.obj") + tail);
  const std::string list = folder.Read("data/textures.txt");
  const long lines = std::count(list.begin(), list.end(), '\n') + 1;
  folder.Write("data/textures.txt", list + "set_texture|abc|texture\\none.dds\r\n");
  const ChildResult run = RunChild(CopyProgramInto(RULVAN_PROGRAM, folder), {"-DEBUG"}, HeadlessEnvironment(10), 180);
  ASSERT_TRUE(run.finished) << "the program did not end by itself";
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> errors = LogTexts(folder.Read("errors.txt"));
  const std::string log = folder.Read("errors.txt");
  // The readers' own lines, each followed by the one that says where.
  EXPECT_TRUE(HasText(errors, "Error reading item")) << log;
  EXPECT_TRUE(HasTextStarting(errors, "Category data\\creatures.ent (class ")) << log;
  EXPECT_TRUE(HasText(errors, "Don't know how to handle item 7, skipping it.")) << log;
  EXPECT_TRUE(HasText(errors, "Zone objects file data\\town.obj: skipped 1 type words it does not know.")) << log;
  EXPECT_TRUE(HasTextStarting(errors, "Zone objects file data\\town.obj: item ")) << log;
  EXPECT_TRUE(HasText(errors, "Texture list data\\textures.txt line " + std::to_string(lines) +
                                  " has a bad id \"abc\"; skipped."))
      << log;
}

TEST(ProgramResilienceTest, WithoutADisplayItSaysSoAndEndsWithStatusOne) {
  TempFolder folder;
  BuildFixture(folder, kPatientInit);
  std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy"};
  for (const std::string& e : EnvironmentWithout({"SDL_", "RULVAN_", "DISPLAY=", "WAYLAND_DISPLAY="})) env.push_back(e);
  const std::string errorOutput = folder.File("stderr.txt");
  const ChildResult run = RunChild(CopyProgramInto(RULVAN_PROGRAM, folder), {"-DEBUG"}, env, 60, errorOutput);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(folder.Read("stderr.txt").find(kNoDisplayText), std::string::npos) << folder.Read("stderr.txt");
  EXPECT_FALSE(HasText(LogTexts(folder.Read("debug.txt")), "running"));  // the game never ran
}

}  // namespace
