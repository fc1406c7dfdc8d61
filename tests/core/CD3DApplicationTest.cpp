// The application frame on a fake Direct3D object and a scripted window.
#include "core/CD3DApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AppErrorText.h"
#include "platform/MessageBoxSink.h"
#include "tests/support/FrameTestRig.h"
#include "tests/support/LogCapture.h"

namespace {

// A frame that records its steps.
class StepApp : public CD3DApplication {
 public:
  // The window size equals the mode the tests ask for, so the back buffer starts at 800x600 and a
  // size change in a test stands out.
  StepApp() {
    m_windowTitle = "Step App";
    m_useDepthBuffer = true;
    m_creationWidth = 800;
    m_creationHeight = 600;
  }
  std::vector<std::string> steps;
  HRESULT OneTimeSceneInit() override { return Note("init"); }
  HRESULT InitDeviceObjects() override { return Note("create"); }
  HRESULT RestoreDeviceObjects() override { return Note("restore"); }
  HRESULT FrameMove() override { return Note("move"); }
  HRESULT Render() override { return Note("render"); }
  HRESULT InvalidateDeviceObjects() override { return Note("invalidate"); }
  HRESULT DeleteDeviceObjects() override { return Note("delete"); }
  HRESULT FinalCleanup() override { return Note("final"); }
  int Count(const std::string& step) const {
    int n = 0;
    // A comparison adds 1 or 0, which makes this a plain count of equal names.
    for (const std::string& s : steps) n += s == step;
    return n;
  }

 private:
  // Every override ends here and reports success, so the frame carries on and the list shows the
  // order in which it called its hooks.
  HRESULT Note(const char* step) {
    steps.push_back(step);
    return S_OK;
  }
};

class CD3DApplicationTest : public ::testing::Test {
 protected:
  // Brings the frame up in a window and then forgets the set-up steps, so a test sees only what
  // its own actions cause.
  void CreateApp() {
    app.SetPreferredMode(true, 800, 600, D3DFMT_X8R8G8B8);
    ASSERT_EQ(app.Create(), S_OK);
    ASSERT_NE(rig.window, nullptr);
    app.steps.clear();
  }
  // The order of these members matters: the rig and the box capture are built before the frame and
  // destroyed after it, so the frame finds them in place for its whole life.
  FrameTestRig rig;
  MessageBoxCapture boxes;
  StepApp app;
};

TEST_F(CD3DApplicationTest, CreateRunsTheSetUpThenTheDevicePassesAndIsReady) {
  // CreateApp is not used here, because it would clear the very steps this test compares.
  app.SetPreferredMode(true, 800, 600, D3DFMT_X8R8G8B8);
  ASSERT_EQ(app.Create(), S_OK);
  EXPECT_EQ(app.steps, (std::vector<std::string>{"init", "create", "restore"}));
  EXPECT_TRUE(app.IsReady());
  EXPECT_TRUE(app.IsActive());
  EXPECT_TRUE(app.IsWindowed());
  EXPECT_EQ(app.GetBackBufferDesc().Width, 800u);
  EXPECT_STREQ(app.GetDeviceStats(), "HAL (pure hw vp): Fake adapter");
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(CD3DApplicationTest, AZeroElapsedFrameNeitherMovesDrawsNorPresents) {
  CreateApp();
  rig.Device()->ClearLog();
  ASSERT_EQ(app.Render3DEnvironment(), S_OK);  // no time has passed
  EXPECT_TRUE(app.steps.empty());
  // The step list cannot show a present, so that is checked on the device's call log.
  EXPECT_EQ(rig.Device()->CountCalls(DeviceCall::Present), 0u);
  rig.clock.AdvanceMs(16);
  ASSERT_EQ(app.Render3DEnvironment(), S_OK);
  EXPECT_EQ(app.steps, (std::vector<std::string>{"move", "render"}));
  // 16 ms on the hand-driven clock arrive as 0.016 seconds.
  EXPECT_NEAR(app.GetElapsedTime(), 0.016f, 1e-6f);
  EXPECT_EQ(rig.Device()->CountCalls(DeviceCall::Present), 1u);
  EXPECT_EQ(rig.window->menuDraws, 1);
}

TEST_F(CD3DApplicationTest, FrameStatisticsAfterASecond) {
  CreateApp();
  for (int i = 0; i < 5; ++i) {
    // Frames of 300 ms pass the full second with the fourth one, at 1200 ms, so the statistics are
    // filled in before the loop ends at 1500 ms.
    rig.clock.AdvanceMs(300);
    app.Render3DEnvironment();
  }
  EXPECT_EQ(std::string(app.GetFrameStats()).find("fps (800x600x32) (D16)") != std::string::npos, true)
      << app.GetFrameStats();
}

TEST_F(CD3DApplicationTest, LostAndNotResetDevices) {
  CreateApp();
  LogCapture log;
  // Time has to pass first; otherwise the empty step list would only show that a frame without
  // elapsed time is skipped.
  rig.clock.AdvanceMs(10);
  rig.Device()->SetCooperativeLevel(D3DERR_DEVICELOST);
  // A lost device is no error for the caller: the frame is skipped and success returned.
  EXPECT_EQ(app.Render3DEnvironment(), S_OK);
  EXPECT_TRUE(app.steps.empty());
  rig.Device()->SetCooperativeLevel(D3DERR_DEVICENOTRESET);
  EXPECT_EQ(app.Render3DEnvironment(), S_OK);
  EXPECT_TRUE(log.HasMessage("Device not reset, setting it up."));
  // A reset keeps the device object, so the objects are invalidated and restored but not deleted
  // and created. The frame itself is not drawn in this call.
  EXPECT_EQ(app.steps, (std::vector<std::string>{"invalidate", "restore"}));
  EXPECT_EQ(rig.Device()->CountCalls(DeviceCall::Reset), 1u);
}

TEST_F(CD3DApplicationTest, AltEnterTogglesOnlyWhenActiveAndReady) {
  CreateApp();
  LogCapture log;
  app.SendMessage(WM_SIZE, SIZE_MINIMIZED);
  EXPECT_FALSE(app.IsActive());
  // The first refused toggle: the frame is ready but not active.
  app.SendMessage(WM_COMMAND, IDM_TOGGLEFULLSCREEN);
  EXPECT_TRUE(app.IsWindowed());
  app.SendMessage(WM_SIZE, SIZE_RESTORED);
  app.Pause(true);
  // The second refused toggle: the frame is active again but paused.
  app.SendMessage(WM_COMMAND, IDM_TOGGLEFULLSCREEN);
  EXPECT_TRUE(app.IsWindowed());
  app.Pause(false);
  app.SendMessage(WM_COMMAND, IDM_TOGGLEFULLSCREEN);
  EXPECT_FALSE(app.IsWindowed());
  EXPECT_TRUE(rig.window->fullscreen);
  EXPECT_TRUE(log.HasMessage("Toggling fullscreen."));
  EXPECT_EQ(app.GetBackBufferDesc().Width, 800u);
  EXPECT_TRUE(app.IsReady());
  // Back to the window, with the saved bounds.
  app.SendMessage(WM_COMMAND, IDM_TOGGLEFULLSCREEN);
  EXPECT_TRUE(app.IsWindowed());
  EXPECT_GE(rig.window->boundsSets, 1);
  // One reset for each of the two accepted toggles; the two refused ones added none.
  EXPECT_EQ(rig.Device()->CountCalls(DeviceCall::Reset), 2u);
}

TEST_F(CD3DApplicationTest, F2WithNothingChangedLeavesTheDeviceAlone) {
  CreateApp();
  // The count is taken after set-up, so only a creation caused by the dialog would change it.
  const int creations = rig.d3d.createCalls;
  rig.window->dialog = [](IDeviceDialogModel&) { return true; };  // OK at once
  app.SendMessage(WM_COMMAND, IDM_CHANGEDEVICE);
  EXPECT_EQ(rig.window->dialogRuns, 1);
  EXPECT_EQ(rig.d3d.createCalls, creations);
  EXPECT_TRUE(app.IsReady());
  // Inactive: F2 does nothing.
  app.SendMessage(WM_SIZE, SIZE_MINIMIZED);
  // The run count stays at 1, which shows that the dialog was not even opened.
  app.SendMessage(WM_COMMAND, IDM_CHANGEDEVICE);
  EXPECT_EQ(rig.window->dialogRuns, 1);
}

TEST_F(CD3DApplicationTest, F2WithAnotherDeviceRecreatesIt) {
  CreateApp();
  rig.window->dialog = [](IDeviceDialogModel& model) {
    // The fake adapter lists the HAL as device 0 and the reference device as 1.
    model.PickDevice(1);  // REF
    return true;
  };
  app.SendMessage(WM_COMMAND, IDM_CHANGEDEVICE);
  ASSERT_EQ(rig.createdTypes.size(), 2u);
  EXPECT_EQ(rig.createdTypes[1], D3DDEVTYPE_REF);
  // Another device type needs a new device, so the objects go through the full cycle, unlike the
  // invalidate and restore of a mere reset.
  EXPECT_EQ(app.steps, (std::vector<std::string>{"invalidate", "delete", "create", "restore"}));
  EXPECT_STREQ(app.GetDeviceStats(), "REF (simulated pure hw vp)");
  EXPECT_TRUE(app.IsReady());
}

TEST_F(CD3DApplicationTest, ResizeResetsOnceWhenTheDragEnds) {
  CreateApp();
  // The drag pauses the frame, so size changes on the way cause no resets.
  app.SendMessage(WM_ENTERSIZEMOVE);
  EXPECT_FALSE(app.IsReady());
  // The fake window's size is changed directly, without a size message, so the new size must be
  // picked up when the drag ends.
  rig.window->clientWidth = 1000;
  rig.window->clientHeight = 700;
  app.SendMessage(WM_EXITSIZEMOVE);
  EXPECT_TRUE(app.IsReady());
  EXPECT_EQ(rig.Device()->CountCalls(DeviceCall::Reset), 1u);
  EXPECT_EQ(app.GetBackBufferDesc().Width, 1000u);
  EXPECT_EQ(app.GetBackBufferDesc().Height, 700u);
  // A drag that ends at the same size changes nothing.
  app.SendMessage(WM_ENTERSIZEMOVE);
  app.SendMessage(WM_EXITSIZEMOVE);
  // Still the one reset from the first drag.
  EXPECT_EQ(rig.Device()->CountCalls(DeviceCall::Reset), 1u);
}

TEST_F(CD3DApplicationTest, CloseRunsTheCleanUpAndEndsTheLoop) {
  CreateApp();
  // Queued instead of sent, so it is Run that fetches the exit command and has to leave its loop.
  rig.window->queue.push_back({WM_COMMAND, IDM_EXIT, 0});
  EXPECT_EQ(app.Run(), 0);
  // Clean-up mirrors set-up: invalidate undoes restore, delete undoes create, and the final step
  // comes last.
  EXPECT_EQ(app.steps, (std::vector<std::string>{"invalidate", "delete", "final"}));
  EXPECT_TRUE(rig.window->destroyed);
  EXPECT_EQ(app.GetDevice(), nullptr);
  EXPECT_FALSE(app.IsReady());
  app.Pause(true);
  // The pause count is back at zero here, which would make a running frame ready again.
  app.Pause(false);
  EXPECT_FALSE(app.IsReady());  // a closed frame never becomes ready again
}

TEST_F(CD3DApplicationTest, TheLoopDrawsWhileActiveAndWaitsWhenMinimised) {
  CreateApp();
  app.SendMessage(WM_SIZE, SIZE_MINIMIZED);
  bool waited = false;
  rig.window->onWait = [&] {
    waited = true;
    EXPECT_EQ(app.Count("render"), 0);  // nothing drawn while minimised
    // Restoring the window from within the wait is what lets the loop go on to drawing.
    rig.window->queue.push_back({WM_SIZE, SIZE_RESTORED, 0});
    rig.window->onWait = nullptr;
  };
  rig.window->onIdle = [&] {
    if (app.Count("render") == 3) {
      // The value 7 travels with the quit message and comes back as the result of Run.
      rig.window->queue.push_back({WM_QUIT, 7, 0});
      return;
    }
    // Every idle turn needs some elapsed time, since a frame with none is not drawn and the count
    // would never reach three.
    rig.clock.AdvanceMs(10);
  };
  EXPECT_EQ(app.Run(), 7);
  EXPECT_TRUE(waited);
  EXPECT_EQ(app.Count("render"), 3);
  // Equal counts show that each drawn frame was also moved once.
  EXPECT_EQ(app.Count("move"), 3);
}

TEST_F(CD3DApplicationTest, ErrorBoxesUseTheTitleAndTheKindsNote) {
  CreateApp();
  // The code passed in is also the result, so a caller can report and return in one expression.
  EXPECT_EQ(app.DisplayErrorMsg(D3DAPPERR_MEDIANOTFOUND, APPMSG_WARNING), D3DAPPERR_MEDIANOTFOUND);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, "Step App");
  EXPECT_EQ(boxes.Boxes()[0].text, "Could not load required media.");
  EXPECT_EQ(boxes.Boxes()[0].icon, MessageBoxIcon::Warning);
  EXPECT_FALSE(rig.window->destroyed);
  app.DisplayErrorMsg(D3DAPPERR_RESIZEFAILED, APPMSG_EXITAPP);
  // Index 1 is the second box; the capture keeps the first one.
  EXPECT_EQ(boxes.Boxes()[1].icon, MessageBoxIcon::Error);
  EXPECT_EQ(boxes.Boxes()[1].text, "Could not reset the Direct3D device.\n\nThis program will now exit.");
  EXPECT_TRUE(rig.window->destroyed);  // the exit kind closed the window
}

TEST_F(CD3DApplicationTest, HalCreationFailureFallsBackToTheReferenceDevice) {
  // Makes the rig refuse one device creation, which hits the HAL because it is tried first.
  rig.failCreate = 1;
  app.SetPreferredMode(true, 800, 600, D3DFMT_X8R8G8B8);
  ASSERT_EQ(app.Create(), S_OK);
  // The refused attempt is not recorded, so the reference device is the first and only entry.
  ASSERT_EQ(rig.createdTypes.size(), 1u);
  EXPECT_EQ(rig.createdTypes[0], D3DDEVTYPE_REF);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  // The fallback succeeds, yet the user is told about it in a single box.
  EXPECT_NE(boxes.Boxes()[0].text.find("Switching to the reference rasterizer"), std::string::npos);
}

TEST_F(CD3DApplicationTest, AReferenceDeviceThatDrawsNothingIsWarnedAboutBeforeCreation) {
  rig.failCreate = 1;
  // The capability bit marks a reference device that accepts calls but draws nothing.
  rig.d3d.adapters[0].refCaps.PrimitiveMiscCaps |= D3DPMISCCAPS_NULLREFERENCE;
  app.SetPreferredMode(true, 800, 600, D3DFMT_X8R8G8B8);
  ASSERT_EQ(app.Create(), S_OK);
  ASSERT_EQ(boxes.Boxes().size(), 2u);  // switching to the REF, then the null-REF warning
  EXPECT_EQ(boxes.Boxes()[1].icon, MessageBoxIcon::Warning);
  EXPECT_EQ(boxes.Boxes()[1].caption, "Step App");
  EXPECT_EQ(boxes.Boxes()[1].text.rfind("Warning: Nothing will be rendered.\n", 0), 0u);
  // It is a warning and not an exit error, so Create goes on and still succeeds.
  EXPECT_EQ(boxes.Boxes()[1].text.find("This program will now exit."), std::string::npos);
  EXPECT_EQ(rig.createdTypes.back(), D3DDEVTYPE_REF);
}

TEST_F(CD3DApplicationTest, LeavingFullScreenOnADeviceThatCannotRenderWindowedFallsBack) {
  rig.d3d.adapters[0].halCaps.Caps2 = 0;  // the HAL is full screen only
  app.SetPreferredMode(true, 800, 600, D3DFMT_X8R8G8B8);
  ASSERT_EQ(app.Create(), S_OK);
  ASSERT_EQ(rig.createdTypes.back(), D3DDEVTYPE_REF);  // the windowed start needs the REF
  ASSERT_EQ(boxes.Boxes().size(), 1u);                 // with the NOWINDOWEDHAL warning
  EXPECT_NE(boxes.Boxes()[0].text.find("cannot\nrender into a window"), std::string::npos);
  rig.window->dialog = [](IDeviceDialogModel& model) {
    model.PickDevice(0);  // the HAL, which starts full screen
    return true;
  };
  app.SendMessage(WM_COMMAND, IDM_CHANGEDEVICE);
  // Picking the HAL also leaves the window, because its cleared Caps2 rules out windowed
  // rendering.
  ASSERT_EQ(rig.createdTypes.back(), D3DDEVTYPE_HAL);
  EXPECT_FALSE(app.IsWindowed());
  // A reset cannot bring this HAL into a window, so the toggle has to switch to the reference
  // device, and the frame must end up windowed and ready.
  app.SendMessage(WM_COMMAND, IDM_TOGGLEFULLSCREEN);
  EXPECT_EQ(rig.createdTypes.back(), D3DDEVTYPE_REF);
  EXPECT_TRUE(app.IsWindowed());
  EXPECT_TRUE(app.IsReady());
}

TEST_F(CD3DApplicationTest, NoDirect3DIsAnExitError) {
  // The rig then offers no Direct3D object, so Create stops with the error code and one box.
  rig.noDirect3D = true;
  EXPECT_EQ(app.Create(), D3DAPPERR_NODIRECT3D);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  // Only the start is compared, which leaves room for the note after it.
  EXPECT_EQ(boxes.Boxes()[0].text.rfind("Could not initialize Direct3D.", 0), 0u);
}

TEST_F(CD3DApplicationTest, AnOpenMenuPausesTheFrameWhichStillRepaints) {
  CreateApp();
  app.SendMessage(WM_ENTERMENULOOP);
  EXPECT_FALSE(app.IsReady());
  // The paint message draws directly, without the usual frame step, so it works although the frame
  // is not ready.
  app.SendMessage(WM_PAINT);  // the window keeps its picture and menu live
  EXPECT_EQ(app.Count("render"), 1);
  EXPECT_EQ(app.Count("move"), 0);  // no frame step while the menu is open
  app.SendMessage(WM_EXITMENULOOP);
  EXPECT_TRUE(app.IsReady());
}

TEST_F(CD3DApplicationTest, PauseNestsAndStopsTheClock) {
  CreateApp();
  // Pause returns the nesting depth, and the frame becomes ready again only when the depth is back
  // at 0. Two pauses therefore need two releases: 1, 2, 1, 0.
  EXPECT_EQ(app.Pause(true), 1);
  EXPECT_EQ(app.Pause(true), 2);
  EXPECT_FALSE(app.IsReady());
  rig.clock.AdvanceMs(500);
  EXPECT_EQ(app.Pause(false), 1);
  EXPECT_FALSE(app.IsReady());
  EXPECT_EQ(app.Pause(false), 0);
  EXPECT_TRUE(app.IsReady());
  EXPECT_DOUBLE_EQ(AppTimer(TIMER_GETELAPSEDTIME), 0.0);  // the paused half second does not count
}

}  // namespace
