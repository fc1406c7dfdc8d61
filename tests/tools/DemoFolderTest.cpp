// The demo folder as the build makes it from demo/: its models read back
// through the engine's own readers with the animations the scripts name, and
// the real program, run headless on it with -DEBUG for a bounded number of
// frames, loads the town and runs every creature's script without an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "resources/CBvmModelData.h"
#include "resources/CMd2Reader.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempFolder.h"
#include "tools/DemoBuilder.h"
#include "tools/DemoWorldModels.h"
#include "tools/RulvanModel.h"

namespace {

#ifndef RULVAN_PROGRAM
#define RULVAN_PROGRAM ""
#endif

void BuildDemo(const TempFolder& folder) {
  std::string error;
  ASSERT_TRUE(datakit::BuildDemoFolder(std::string(ENGINE_SOURCE_DIR) + "/demo", folder.Path(), &error)) << error;
}

std::vector<std::string> AnimNames(const Md2Model& m) {
  std::vector<std::string> names;
  for (const Md2Anim& a : m.anims) names.push_back(a.name);
  return names;
}

TEST(DemoFolderTest, TheWalkerModelHasTheAnimationsItsScriptsUse) {
  const std::vector<uint8_t> bytes = EncodeMd2(datakit::MakeWalkerModel());
  Md2Model model;
  std::string why;
  ASSERT_TRUE(CMd2Reader::Parse(bytes.data(), bytes.size(), model, why)) << why;
  EXPECT_EQ(AnimNames(model), (std::vector<std::string>{"stand", "walk", "wave"}));
  // Stands on its origin, about two units tall, whatever the frame.
  for (const std::vector<float>& frame : model.framePoints) {
    float lowest = 1e9f, highest = -1e9f;
    for (size_t i = 1; i < frame.size(); i += 3) {
      lowest = std::min(lowest, frame[i]);
      highest = std::max(highest, frame[i]);
    }
    EXPECT_NEAR(lowest, 0.0f, 0.02f);
    EXPECT_GT(highest, 1.8f);
    EXPECT_LT(highest, 2.2f);
  }
  // The walk frames move the legs: the first and third walk frames differ.
  ASSERT_GE(model.framePoints.size(), 6u);
  EXPECT_NE(model.framePoints[2], model.framePoints[4]);
}

TEST(DemoFolderTest, TheBoxModelReadsBackWithItsAnimations) {
  const std::vector<uint8_t> bytes = EncodeBvm(datakit::MakeBoxModel());
  CBvmModelData data;
  ASSERT_TRUE(data.Parse(bytes.data(), bytes.size(), "model\\box.bvm"));
  EXPECT_EQ(data.header.frameCount, 5);
  ASSERT_EQ(data.anims.size(), 2u);
  EXPECT_EQ(data.FindAnim("IDLE"), 0);
  EXPECT_EQ(data.FindAnim("BOUNCE"), 1);
  EXPECT_EQ(data.anims[1].frameCount, 4);
}

TEST(DemoFolderTest, TheGreeterAndRulvanAreTintableModelsWithTheirAnimations) {
  CBvmModelData greeter;
  const std::vector<uint8_t> g = EncodeBvm(datakit::MakeGreeterModel());
  ASSERT_TRUE(greeter.Parse(g.data(), g.size(), "model\\greeter.bvm"));
  for (const char* anim : {"STAND", "WAVE", "BOW"}) EXPECT_GE(greeter.FindAnim(anim), 0) << anim;
  // The player picks its animations by index: 4 pee, 5 idle, 6 walk.
  CBvmModelData dog;
  const std::vector<uint8_t> d = EncodeBvm(datakit::MakeRulvanModel());
  ASSERT_TRUE(dog.Parse(d.data(), d.size(), "rulvan\\rulvan.bvm"));
  ASSERT_GE(dog.anims.size(), 7u);
  EXPECT_EQ(dog.FindAnim("PEE"), 4);
  EXPECT_EQ(dog.FindAnim("IDLE"), 5);
  EXPECT_EQ(dog.FindAnim("WALK"), 6);
  EXPECT_GT(dog.anims[6].frameCount, 4);
  // In the axes of the player's base rotation: z up from 0, the nose toward -y.
  float lowest = 1e9f, highest = -1e9f, front = 1e9f;
  for (size_t i = 0; i + 2 < dog.frames[0].points.size(); i += 3) {
    lowest = std::min(lowest, dog.frames[0].points[i + 2]);
    highest = std::max(highest, dog.frames[0].points[i + 2]);
    front = std::min(front, dog.frames[0].points[i + 1]);
  }
  EXPECT_NEAR(lowest, 0.0f, 0.01f);
  EXPECT_GT(highest, 1.2f);
  EXPECT_LT(front, -1.4f);
}

TEST(DemoFolderTest, TheBuildWritesTheTownItsCategoriesModelsAndScripts) {
  TempFolder folder;
  BuildDemo(folder);
  for (const char* file :
       {"data/town.zon", "data/town.obj", "data/creatures.ent", "data/props.ent", "model/walker.md2",
        "model/box.bvm", "model/greeter.bvm", "model/tree.x", "model/bark.dds", "model/leaves.dds",
        "model/bowl.bvm", "model/bone.bvm", "texture/walker.dds", "texture/box.dds", "texture/greeter.dds",
        "script/init.c", "script/walker.c", "script/bouncer.c", "script/greeter.c", "script/tree.c",
        "script/bowl.c", "script/bone.c", "data/resource.dat", "data/textures.txt", "script/hud.c",
        "script/button.c", "interface/textbox.dds", "interface/pointer.dds", "sound/howl.wav", "sound/chime.wav",
        "sound/gulp.wav"}) {
    EXPECT_TRUE(folder.Exists(file)) << file;
  }
  // The player's files in the folder "rulvan", beside where the program goes.
  for (const char* file : {"rulvan/rulvan.bvm", "rulvan/rulvan.dds", "rulvan/walk.wav", "rulvan/rulvan_pee.pss",
                           "rulvan/rulvan_pee_red.pss", "rulvan/rulvan_bar_b.dds", "rulvan/rulvan_bar_f.dds"}) {
    EXPECT_TRUE(folder.Exists(file)) << file;
  }
  // Scripts ship as UTF-16 LE with the byte-order mark and CR LF.
  const std::string init = folder.Read("script/init.c");
  ASSERT_GE(init.size(), 2u);
  EXPECT_EQ(init.substr(0, 2), std::string("\xFF\xFE", 2));
  EXPECT_NE(init.find(std::string("\r\0\n\0", 4)), std::string::npos);
}

// Runs the program copied into the folder, with the arguments and a bound of
// frames; false when it did not end by itself within the time bound.
bool RunProgram(const TempFolder& folder, int frames, int* status) {
  const ChildResult run =
      RunChild(CopyProgramInto(RULVAN_PROGRAM, folder), {"-DEBUG"}, HeadlessEnvironment(frames), 150);
  *status = run.status;
  return run.finished;
}

// How many texts begin with `start` and end with `end`.
size_t CountStarting(const std::vector<std::string>& texts, const std::string& start, const std::string& end = "") {
  return static_cast<size_t>(std::count_if(texts.begin(), texts.end(), [&](const std::string& t) {
    const bool ends = t.size() >= end.size() && t.compare(t.size() - end.size(), end.size(), end) == 0;
    return t.rfind(start, 0) == 0 && ends;
  }));
}

TEST(DemoFolderTest, TheProgramRunsTheDemoTownAndEveryCreaturesScript) {
  if (std::string(RULVAN_PROGRAM).empty()) GTEST_SKIP() << "the program is not built";
  TempFolder folder;
  BuildDemo(folder);
  int status = -1;
  ASSERT_TRUE(RunProgram(folder, 150, &status)) << "the program did not end by itself";
  EXPECT_EQ(status, 0);
  const std::string log = folder.Read("debug.txt");
  const std::vector<std::string> texts = LogTexts(log);
  // The zone and its objects loaded, then the start script went on.
  const auto loaded = std::find(texts.begin(), texts.end(), "Demo town loaded.");
  ASSERT_NE(loaded, texts.end()) << log;
  EXPECT_EQ(CountStarting(texts, "Loading Zone data\\town.zon."), 1u) << log;
  EXPECT_EQ(CountStarting(texts, "Rulvan (thing ", ") is in town."), 1u) << log;
  // Each creature's own lines: the walker set out, the greeter waited, the
  // three bouncers dropped in.
  EXPECT_EQ(CountStarting(texts, "Walker ", " sets out."), 1u) << log;
  EXPECT_EQ(CountStarting(texts, "Greeter ", " waits by the road."), 1u) << log;
  EXPECT_EQ(CountStarting(texts, "Bouncer ", " drops in."), 3u) << log;
  EXPECT_EQ(CountStarting(texts, "The screen shows the banner, the bladder, the marks and the Howl button."), 1u)
      << log;
  // The weatherman set the fair weather; the fountain and the fire started.
  EXPECT_EQ(CountStarting(texts, "Fair weather over the town (thing "), 1u) << log;
  EXPECT_EQ(CountStarting(texts, "The fountain ("), 1u) << log;
  // The walker's and the bone's "ONKILL" ran when the scene was cleared.
  EXPECT_EQ(CountStarting(texts, "Walker ", " leaves."), 1u) << log;
  EXPECT_EQ(CountStarting(texts, "The bone is gone: Rulvan ate it."), 1u) << log;
  // Every model, skin, animation and function the scripts name was found.
  EXPECT_EQ(log.find("Unable to"), std::string::npos) << log;
  EXPECT_EQ(log.find("Can't"), std::string::npos) << log;
  // Timed lines: the bouncers hop after 1.5 s of their own time, so once the
  // run has lasted 3 s of ticks beyond the zone's catch-up all three have.
  const std::string bound = "Bounded run: closing after 150 frames and ";
  const size_t at = CountStarting(texts, bound);
  ASSERT_EQ(at, 1u) << log;
  const auto line =
      std::find_if(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(bound, 0) == 0; });
  const int ticks = std::stoi(line->substr(bound.size()));
  if (ticks >= 101 + 300) EXPECT_EQ(CountStarting(texts, "Bouncer ", " hops."), 3u) << log;
  // Nothing went to the error log.
  EXPECT_TRUE(!folder.Exists("errors.txt") || folder.Read("errors.txt").empty()) << folder.Read("errors.txt");
}

}  // namespace
