// The game's application object on a fake Direct3D object and a scripted
// window: the set-up, the tick loop, the catch-up after a restore, the
// missing texture list and the final clean-up.
#include "game/CMyD3DApplication.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "core/EngineStatics.h"
#include "core/InputStatics.h"
#include "game/MainCallbacks.h"
#include "platform/MessageBoxSink.h"
#include "tests/support/FrameTestRig.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

// Drives the application through its public calls and reads the results back from shared state:
// the engine globals, the global thing list, the fake device's call log and this event list. Think
// passes, deletions and main callbacks append here, so one comparison proves their order. Some
// tests set the accumulator or the elapsed time by hand, others create the application and move a
// fake clock. As the state is process-wide, the fixture clears it before and after each test.
std::vector<std::string> g_events;

// Records its think pass into the shared event list.
std::string g_watchedFile;  // a file whose presence each deletion notes

// A deletion normally adds one event; a second one appears only if g_watchedFile is named and
// absent at that moment. A test can therefore prove that a file was written before the first
// deletion just by counting events.
class RecordingThing : public CThing {
 public:
  // The tag is kept as a bare pointer, so pass a string literal or text that outlives the thing.
  explicit RecordingThing(int type = kThingPlain, const char* tag = "think") : tag_(tag) { SetType(type); }
  ~RecordingThing() override {
    g_events.push_back(std::string("delete ") + tag_);
    if (!g_watchedFile.empty() && access(g_watchedFile.c_str(), F_OK) != 0) {
      g_events.push_back("watched file missing");
    }
  }
  void Think() override { g_events.push_back(tag_); }

 private:
  const char* tag_;
};

void RecordStart() { g_events.push_back("start"); }
void RecordUpdate() { g_events.push_back("update"); }

// Enters a folder for one test and goes back afterwards.
class ScopedWorkingFolder {
 public:
  explicit ScopedWorkingFolder(const std::string& folder) {
    char buffer[4096];
    previous_ = getcwd(buffer, sizeof buffer) != nullptr ? buffer : ".";
    EXPECT_EQ(chdir(folder.c_str()), 0);
  }
  ~ScopedWorkingFolder() { EXPECT_EQ(chdir(previous_.c_str()), 0); }

 private:
  std::string previous_;
};

class CMyD3DApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events.clear();
    ClearMainCallbacks();
    g_thingList.DeleteAll();
    g_engine.Reset();
    g_engine.thingList = &g_thingList;
    g_engine.input = nullptr;
    // Several tests call FrameMove without Create, so the ring is allocated here. An unallocated
    // ring averages to 0, and FrameMove would then add no time and run no tick.
    app.FrameTimes().Allocate();
  }
  void TearDown() override {
    g_thingList.DeleteAll();
    ClearMainCallbacks();
    g_engine.Reset();
    g_engine.resourceManager = nullptr;
  }
  // Creates the application in a folder holding a texture list (or not).
  void CreateIn(bool withTextureList) {
    if (withTextureList) {
      folder.Write("data/textures.txt", "set_texture|1|texture\\grass.dds\r\n");
    }
    ScopedWorkingFolder inFolder(folder.Path());
    app.SetPreferredMode(true, 800, 600, D3DFMT_X8R8G8B8);
    // A fatal failure here ends only this helper and not the test that called it.
    ASSERT_EQ(app.Create(), S_OK);
  }

  // Members are destroyed in reverse order, so the application goes first, while the rig, the
  // message box capture and the folder still exist.
  FrameTestRig rig;
  MessageBoxCapture boxes;
  TempFolder folder;
  CMyD3DApplication app;
};

TEST_F(CMyD3DApplicationTest, ConfirmDeviceNeedsBlendFactorOneBothWays) {
  D3DCAPS8 caps;
  caps.SrcBlendCaps = D3DPBLENDCAPS_ONE;
  caps.DestBlendCaps = D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_ZERO;
  EXPECT_EQ(app.ConfirmDevice(&caps, 0, D3DFMT_X8R8G8B8), S_OK);
  // The source side still has ONE, so the refusal comes from the destination side alone.
  caps.DestBlendCaps = D3DPBLENDCAPS_ZERO;
  EXPECT_EQ(app.ConfirmDevice(&caps, 0, D3DFMT_X8R8G8B8), E_FAIL);
}

TEST_F(CMyD3DApplicationTest, AnAccumulatorOfOneStepRunsExactlyOneTick) {
  // The accumulator equals the step exactly: the tick must run on equal, not only on greater, and
  // leave exactly 0. At 0.0099 nothing runs.
  g_engine.timeAccumulator = 0.01f;
  EXPECT_EQ(app.RunLogicTicks(), 1);
  EXPECT_EQ(g_engine.timeAccumulator, 0.0f);
  EXPECT_EQ(g_engine.tickCount, 1);
  g_engine.timeAccumulator = 0.0099f;
  EXPECT_EQ(app.RunLogicTicks(), 0);
}

TEST_F(CMyD3DApplicationTest, FrameMoveDoesNothingWhileTheEngineIsNotRunning) {
  app.SetElapsedTimeForTesting(0.5f);
  EXPECT_EQ(app.FrameMove(), S_OK);
  EXPECT_EQ(g_engine.tickCount, 0);
  EXPECT_EQ(app.FrameTimes().WritePosition(), 0);
}

TEST_F(CMyD3DApplicationTest, FrameMoveAddsTheRingAverage) {
  g_engine.engineRunning = true;
  // The ring's averages after each push are 0.02, 0.02 and 0.09 / 3 = 0.03, so the 0.05 frame adds
  // only 0.03. The raw times would sum to 0.09 and give about nine ticks.
  for (float t : {0.02f, 0.02f, 0.05f}) {
    app.SetElapsedTimeForTesting(t);
    app.FrameMove();
  }
  // 0.02 + 0.02 + 0.03 = 0.07: seven ticks in all.
  EXPECT_EQ(g_engine.tickCount, 7);
  EXPECT_NEAR(g_engine.timeAccumulator, 0.0f, 1e-5f);
}

TEST_F(CMyD3DApplicationTest, StartRunsBeforeTheFirstThinkAndUpdateEndsEveryTick) {
  g_thingList.AddThing(new RecordingThing());
  SetMainCallbacks(RecordStart, nullptr, RecordUpdate, nullptr);
  g_engine.timeAccumulator = 0.02f;
  EXPECT_EQ(app.RunLogicTicks(), 2);
  EXPECT_EQ(g_events, (std::vector<std::string>{"start", "think", "update", "think", "update"}));
}

// Moves itself from the back of the list to the front on its first think.
class LevelChangingThing : public RecordingThing {
 public:
  LevelChangingThing() : RecordingThing(kThingPlain, "mover") { SetSortLevel(10); }
  void Think() override {
    RecordingThing::Think();
    SetSortLevel(-5);
  }
};

TEST_F(CMyD3DApplicationTest, ATickLeavesAThingWhoseLevelChangedInItsNewPlace) {
  g_thingList.AddThing(new RecordingThing(kThingPlain, "a"));
  g_thingList.AddThing(new RecordingThing(kThingPlain, "b"));
  auto* mover = new LevelChangingThing();
  g_thingList.AddThing(mover);
  g_thingList.ResetIterator();
  // Level 10 puts the mover behind the two plain things, so it is not first yet. Its think then
  // sets -5, and the list must have moved it by the end of the tick for the next walk to meet it
  // at the front.
  ASSERT_NE(g_thingList.GetNext(), mover);
  g_engine.timeAccumulator = 0.01f;
  ASSERT_EQ(app.RunLogicTicks(), 1);
  // The frame drawn after this tick meets the thing first.
  g_thingList.ResetIterator();
  EXPECT_EQ(g_thingList.GetNext(), mover);
  g_thingList.ResetIterator();
}

TEST_F(CMyD3DApplicationTest, ARestoreGivesExactly101CatchUpTicksBeforeTheNextDraw) {
  CreateIn(true);
  ASSERT_TRUE(g_engine.engineRunning);
  // Counting from here leaves out whatever the set-up did. The 101 ticks all fall into one frame,
  // which still draws a single scene; the 20 ms frame then adds two more, 103 in all.
  const int ticksBefore = g_engine.tickCount;
  rig.Device()->ClearLog();
  rig.clock.AdvanceMs(16);
  ASSERT_EQ(app.Render3DEnvironment(), S_OK);
  EXPECT_EQ(g_engine.tickCount - ticksBefore, 101);
  EXPECT_EQ(rig.Device()->CountCalls(DeviceCall::BeginScene), 1u);
  // The next frame adds only its own time again.
  rig.clock.AdvanceMs(20);
  app.Render3DEnvironment();
  EXPECT_EQ(g_engine.tickCount - ticksBefore, 103);
}

TEST_F(CMyD3DApplicationTest, OneFrameAddsAtMostAQuarterSecondHoweverLongItTook) {
  g_engine.engineRunning = true;
  app.SetElapsedTimeForTesting(600.0f);
  app.FrameMove();
  // 0.25 s in steps of 0.01 s is 25 ticks. 24 is allowed too, because repeated float subtraction
  // can leave the last step a hair short, and a later frame then picks it up. Hence ten capped
  // frames give 249 or 250.
  EXPECT_LE(g_engine.tickCount, 25);
  EXPECT_GE(g_engine.tickCount, 24);
  // Frames of a second each: 25 ticks a frame, never more, never catching up.
  for (int i = 0; i < 9; ++i) {
    app.SetElapsedTimeForTesting(1.0f);
    app.FrameMove();
  }
  EXPECT_LE(g_engine.tickCount, 250);
  EXPECT_GE(g_engine.tickCount, 249);
  EXPECT_LT(g_engine.timeAccumulator, 2 * CMyD3DApplication::kLogicStep);  // the surplus is gone
}

TEST_F(CMyD3DApplicationTest, AClockThatJumpsTenMinutesReplaysNoMoreThanTheCap) {
  CreateIn(true);
  rig.clock.AdvanceMs(16);
  app.Render3DEnvironment();  // the catch-up
  // Twenty frames fill the ring with 0.016, so the jump is averaged against a full ring: (19 *
  // 0.016 + 0.25) / 20 = 0.0277. Each frame adds that much, two or three ticks instead of one or
  // two, until the capped entry is overwritten.
  for (int i = 0; i < 20; ++i) {
    rig.clock.AdvanceMs(16);
    app.Render3DEnvironment();
  }
  const int before = g_engine.tickCount;
  rig.clock.AdvanceMs(10 * 60 * 1000);
  app.Render3DEnvironment();
  EXPECT_LE(g_engine.tickCount - before, 25);
  // The frames after it spread only the capped quarter second, not minutes.
  for (int i = 0; i < 20; ++i) {
    rig.clock.AdvanceMs(16);
    app.Render3DEnvironment();
  }
  EXPECT_LE(g_engine.tickCount - before, 25 + 20 * 2 + 1);
  EXPECT_GE(g_engine.tickCount - before, 20 + 25);
}

TEST_F(CMyD3DApplicationTest, EveryFrameClearsColourToBlackAndDepth) {
  CreateIn(true);
  // Drops the set-up's own calls, so the single Clear counted below is the frame's.
  rig.Device()->ClearLog();
  rig.clock.AdvanceMs(16);
  app.Render3DEnvironment();
  ASSERT_EQ(rig.Device()->CountCalls(DeviceCall::Clear), 1u);
  for (const RecordedCall& call : rig.Device()->Calls()) {
    if (call.call != DeviceCall::Clear) continue;
    EXPECT_EQ(call.a, static_cast<DWORD>(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER));
    EXPECT_EQ(call.b & 0x00FFFFFFu, 0u);  // black
  }
}

TEST_F(CMyD3DApplicationTest, AZeroElapsedFrameRunsNoTickAndAddsNothingToTheRing) {
  CreateIn(true);
  rig.clock.AdvanceMs(16);
  // This first frame takes the catch-up ticks, so the next one has nothing to run but its own
  // elapsed time, which is zero.
  app.Render3DEnvironment();
  const int ticks = g_engine.tickCount;
  const int position = app.FrameTimes().WritePosition();
  app.Render3DEnvironment();  // no time passed
  EXPECT_EQ(g_engine.tickCount, ticks);
  EXPECT_EQ(app.FrameTimes().WritePosition(), position);
}

TEST_F(CMyD3DApplicationTest, SetUpPaintsTheLoadingTextThenRuns) {
  LogCapture log;
  CreateIn(true);
  ASSERT_FALSE(rig.window->painted.empty());
  EXPECT_EQ(rig.window->painted[0], "Loading... Please wait");
  EXPECT_FALSE(app.IsLoading());
  EXPECT_TRUE(g_engine.engineRunning);
  EXPECT_EQ(g_engine.host, 1);
  EXPECT_EQ(g_engine.thingList, &g_thingList);
  EXPECT_NE(g_engine.resourceManager, nullptr);
  EXPECT_EQ(g_engine.device, app.GetDevice());
  EXPECT_EQ(g_engine.app, &app);
  const std::vector<std::string> messages = log.Messages();
  const auto creating = std::find(messages.begin(), messages.end(), "Creating objects");
  ASSERT_NE(creating, messages.end());
  // Searching on from "Creating objects" proves the order of the two messages as well as their
  // presence.
  EXPECT_NE(std::find(creating, messages.end(), "Restoring stuff"), messages.end());
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(CMyD3DApplicationTest, AMissingTextureListShowsTheBoxAndQuitsWithStatusOne) {
  CreateIn(false);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
  EXPECT_EQ(boxes.Boxes()[0].text, "data\\textures.txt is missing.  Did you unzip properly?\r\n");
  EXPECT_FALSE(g_engine.engineRunning);
  EXPECT_TRUE(app.IsLoading());
  // The device is still created; the frame step does nothing.
  ASSERT_NE(app.GetDevice(), nullptr);
  rig.clock.AdvanceMs(16);
  app.Render3DEnvironment();
  EXPECT_EQ(g_engine.tickCount, 0);
  // The loop ends at the quit message, without the close path.
  EXPECT_EQ(app.Run(), 1);
  EXPECT_FALSE(rig.window->destroyed);
  EXPECT_FALSE(folder.Exists("defaults.dat"));
}

TEST_F(CMyD3DApplicationTest, AFailedStartInFullScreenIsReportedAndEndsWithStatusOne) {
  CreateIn(true);
  ASSERT_NE(rig.Device(), nullptr);
  rig.Device()->FailNext(DeviceCall::Reset, D3DERR_INVALIDCALL);
  EXPECT_TRUE(FAILED(app.StartFullscreen()));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Could not reset the Direct3D device.\n\nThis program will now exit.");
  EXPECT_TRUE(rig.window->destroyed);  // closed, not left frozen
  EXPECT_EQ(app.SetupExitCode(), 1);
}

TEST_F(CMyD3DApplicationTest, StartFullscreenSwitchesToFullScreen) {
  CreateIn(true);
  EXPECT_EQ(app.StartFullscreen(), S_OK);
  EXPECT_FALSE(app.IsWindowed());
  EXPECT_TRUE(app.IsReady());
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(app.SetupExitCode(), 0);
}

TEST_F(CMyD3DApplicationTest, CloseSavesTheSettingsThenDeletesPicturesAndBoxesFirst) {
  ProvideInputStatics();
  StartEngineStatics();  // the static settings object
  CreateIn(true);
  g_watchedFile = folder.File("defaults.dat");
  g_thingList.AddThing(new RecordingThing(kThingPlain, "plain"));
  g_thingList.AddThing(new RecordingThing(kThingPic, "picture"));
  g_thingList.AddThing(new RecordingThing(kThingTextBox, "textbox"));
  g_thingList.AddThing(new RecordingThing(kThingTextChoice, "choice"));
  g_events.clear();
  {
    ScopedWorkingFolder inFolder(folder.Path());
    // The settings are written to the working folder, so the close has to run inside it.
    app.SendMessage(WM_CLOSE);
  }
  // The name is global: left set, it could add extra events to deletions in later tests.
  g_watchedFile.clear();
  ASSERT_EQ(g_events.size(), 4u);  // the settings file was there before every deletion
  // The plain thing was added first yet goes last, so the type decides and not the order of
  // adding. The order among the other three is left open.
  EXPECT_EQ(g_events.back(), "delete plain");
  EXPECT_TRUE(folder.Exists("defaults.dat"));
  EXPECT_EQ(g_thingList.GetCount(), 0);
  EXPECT_EQ(g_engine.device, nullptr);
  EXPECT_FALSE(app.FrameTimes().IsAllocated());
  EXPECT_TRUE(rig.window->destroyed);
  WindowMessage quit;
  ASSERT_TRUE(rig.window->PeekMessage(&quit));
  EXPECT_EQ(quit.message, WM_QUIT);
  EXPECT_EQ(quit.wParam, 0u);
}

}  // namespace
