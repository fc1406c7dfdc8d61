// The demo game played headless by the real program: a fixed clock (one
// tick a frame) and keys and mouse moves replayed from an input script, so
// each run repeats exactly. Rulvan starts at (82, 50) facing +z, the old oak
// 8 units ahead, the greeter 12 units to his left (west).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempFolder.h"
#include "tools/DemoBuilder.h"

namespace {

#ifndef RULVAN_PROGRAM
#define RULVAN_PROGRAM ""
#endif

namespace fs = std::filesystem;

// A probe that logs Rulvan's place every half second of game time.
constexpr const char* kProbe =
    "void ONCREATE()\n{\nreturn;\n}\nvoid ONKILL()\n{\nreturn;\n}\n"
    "void MAIN()\n{\nint rulvan;\nvector3 p;\nrulvan = EntGetByName(\"Rulvan\");\nloop:\n"
    "p = EntGetPosition(rulvan);\nLogMsg(\"Probe: $p$\");\nWait(500);\ngoto loop;\n}\n";

// The demo folder from demo/; with the probe its start script also starts
// script\probe.c.
void BuildDemo(const TempFolder& out, bool probe) {
  TempFolder source;
  fs::copy(std::string(ENGINE_SOURCE_DIR) + "/demo", source.Path(), fs::copy_options::recursive);
  if (probe) {
    source.Write("script/probe.c", kProbe);
    std::string init = source.Read("script/init.c");
    const std::string hud = "CreateEntScript(\"Hud\", \"script\\\\hud.c\");\n";
    const size_t at = init.find(hud);
    ASSERT_NE(at, std::string::npos) << "the start script no longer starts the screen";
    init.insert(at + hud.size(), "CreateEntScript(\"Probe\", \"script\\\\probe.c\");\n");
    source.Write("script/init.c", init);
  }
  std::string error;
  ASSERT_TRUE(datakit::BuildDemoFolder(source.Path(), out.Path(), &error)) << error;
}

// Plays the folder's game for the frames with the input script; answers the
// texts of its debug log.
std::vector<std::string> Play(const TempFolder& folder, const std::string& keys, int frames) {
  const std::string script = folder.Write("keys.txt", keys);
  const ChildResult run =
      RunChild(CopyProgramInto(RULVAN_PROGRAM, folder), {"-DEBUG"}, ReplayEnvironment(frames, script), 240);
  EXPECT_TRUE(run.finished) << "the program did not end by itself";
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(!folder.Exists("errors.txt") || folder.Read("errors.txt").empty()) << folder.Read("errors.txt");
  return LogTexts(folder.Read("debug.txt"));
}

bool Has(const std::vector<std::string>& texts, const std::string& text) {
  for (const std::string& t : texts) {
    if (t == text) return true;
  }
  return false;
}

// The probe's places, in order.
std::vector<std::array<float, 3>> Places(const std::vector<std::string>& texts) {
  std::vector<std::array<float, 3>> places;
  for (const std::string& t : texts) {
    std::array<float, 3> p{};
    if (std::sscanf(t.c_str(), "Probe: X: %f Y: %f Z: %f", &p[0], &p[1], &p[2]) == 3) places.push_back(p);
  }
  return places;
}

// A quarter turn left and a walk up to the greeter, which then talks.
constexpr const char* kToTheGreeter = "150 move -785 0\n200 hold w 90\n";

class DemoGame : public ::testing::Test {
protected:
  void SetUp() override {
    if (std::string(RULVAN_PROGRAM).empty()) GTEST_SKIP() << "the program is not built";
  }
};

TEST_F(DemoGame, TurningRightWithTheMouseAndWalkingASecondGoesTwelveUnitsEast) {
  TempFolder folder;
  BuildDemo(folder, true);
  // 785 counts of 0.002 turn him a quarter right (heading pi/2, +x); then W
  // for 100 ticks, a second at 12 units a second.
  const std::vector<std::string> texts = Play(folder, "150 move 785 0\n200 hold w 100\n", 600);
  const std::vector<std::array<float, 3>> places = Places(texts);
  ASSERT_GE(places.size(), 4u);
  const std::array<float, 3>& start = places.front();
  const std::array<float, 3>& end = places.back();
  EXPECT_NEAR(start[0], 82.0f, 0.05f);
  EXPECT_NEAR(start[2], 50.0f, 0.05f);
  // He speeds up over 15 ticks and eases his push toward it, then stops the
  // same way: about a second's walk in all.
  EXPECT_GT(end[0] - start[0], 10.5f);
  EXPECT_LT(end[0] - start[0], 13.5f);
  EXPECT_NEAR(end[2], start[2], 0.3f);
  // He came to rest: the last two places are the same.
  const std::array<float, 3>& before = places[places.size() - 2];
  EXPECT_NEAR(before[0], end[0], 0.01f);
}

TEST_F(DemoGame, TheGreeterTalksAndItsAnswerTurnsTheStreamRed) {
  TempFolder folder;
  BuildDemo(folder, false);
  // Up to the greeter; Enter takes the first answer (the red berry). The town holds still while they talk, Rulvan too.
  const std::vector<std::string> texts = Play(folder, std::string(kToTheGreeter) + "450 hold 28 3\n", 520);
  EXPECT_TRUE(Has(texts, "Greeter was touched (1), waves and turns gold."));
  EXPECT_TRUE(Has(texts, "Greeter heard answer 1."));
  EXPECT_TRUE(Has(texts, "Rulvan ate the red berry: his marks are red now."));
}

TEST_F(DemoGame, TheGreeterTellsOfTheTreesInADialogThatWaitsForOk) {
  TempFolder folder;
  BuildDemo(folder, false);
  // Down to the second answer, Enter; the story's dialog closes with Enter.
  const std::vector<std::string> texts =
      Play(folder, std::string(kToTheGreeter) + "420 hold down 3\n440 hold 28 3\n500 hold 28 3\n", 560);
  EXPECT_TRUE(Has(texts, "Greeter heard answer 2."));
  EXPECT_TRUE(Has(texts, "Greeter told of the trees."));
}

TEST_F(DemoGame, PeeingOnTheOldOakMarksIt) {
  TempFolder folder;
  BuildDemo(folder, false);
  // Right Ctrl from where he stands: the stream's hit 9 units ahead lands on
  // the oak 8 units ahead, whose "ONHIT" marks it once.
  const std::vector<std::string> texts = Play(folder, "150 hold 157 100\n", 300);
  int marks = 0;
  for (const std::string& t : texts) marks += t.rfind("Rulvan marks tree ", 0) == 0;
  EXPECT_EQ(marks, 1);
}

}  // namespace
