// CMyD3DApplication: the game's application object on the frame. It creates
// the engine's singletons in their fixed order (OneTimeSceneInit), turns the
// elapsed time of each frame into fixed logic ticks of 0.01 s (FrameMove),
// draws the scene list once per frame, passes the device life cycle on to
// every thing and tears everything down at exit (FinalCleanup).
#pragma once

#include "core/CD3DApplication.h"
#include "game/CFrameTimeRing.h"
#include "game/ProgramTestHooks.h"

class CInput;
namespace platform {
class ManualClock;
}

class CMyD3DApplication : public CD3DApplication {
 public:
  // One logic tick of game time, in seconds.
  static constexpr float kLogicStep = 0.01f;
  // The most time one frame adds to the tick loop (25 ticks): a stall, a
  // slow frame or a window left minimised never replays more.
  static constexpr float kMaxFrameTime = 0.25f;
  static constexpr const char* kLoadingText = "Loading... Please wait";

  // Depth buffer on, device cursor in full screen, 800 by 600, the window
  // title of the application record.
  CMyD3DApplication();
  // Frees the singletons owned through the engine record that the final
  // clean-up did not free (the set-up quit early, or the program never got
  // to the close path).
  ~CMyD3DApplication() override;

  HRESULT ConfirmDevice(D3DCAPS8* caps, DWORD behavior, D3DFORMAT format) override;
  HRESULT OneTimeSceneInit() override;
  HRESULT InitDeviceObjects() override;
  HRESULT RestoreDeviceObjects() override;
  HRESULT FrameMove() override;
  HRESULT Render() override;
  HRESULT InvalidateDeviceObjects() override;
  HRESULT DeleteDeviceObjects() override;
  HRESULT FinalCleanup() override;
  intptr_t MsgProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  // The frame's pause; with the fixed clock a full resume moves the clock
  // one step on, so the next frame has its 10 ms.
  int Pause(bool pause) override;

  // The frame-time ring (allocated by the program entry, freed at final
  // clean-up).
  CFrameTimeRing& FrameTimes() { return m_frameTimes; }
  bool IsLoading() const { return m_loading; }

  // Switches off both full-screen cursor options (the entry does this
  // after creation).
  void TurnOffFullscreenCursorOptions() {
    m_showCursorWhenFullscreen = false;
    m_clipCursorWhenFullscreen = false;
  }

  // The game's switch to full screen after creation. When the device
  // cannot be reset for it, the reset error is shown (the program ends)
  // instead of leaving a window that never draws, and the exit code
  // becomes 1.
  HRESULT StartFullscreen();

  // Runs the logic ticks the time accumulator holds (FrameMove's loop);
  // answers how many ran.
  int RunLogicTicks();

  // For tests: the frame's elapsed time as FrameMove reads it.
  void SetElapsedTimeForTesting(float seconds) { m_elapsedTime = seconds; }

  // Closes the window after that many drawn frames (0: never); bounded runs
  // of tests only.
  void SetExitAfterFrames(int frames) { m_exitAfterFrames = frames; }
  // The test switches (ProgramTestHooks.h). With a fixed clock the program
  // has installed it as the platform clock; the application moves it 10 ms
  // after every drawn frame and every resume, and runs one tick a frame.
  void UseTestHooks(const ProgramTestHooks& hooks, platform::ManualClock* fixedClock);
  // With the fixed clock: one step on (after creation, before the loop).
  void StepFixedClock();

  // The exit code the one-time set-up asks for when it quits (1 when the
  // texture list is missing), else 0.
  int SetupExitCode() const { return m_setupExitCode; }

 private:
  bool LoadTextureListOrQuit();
  void FreeOwnedSingletons();
  // Step 4's devices: the real ones, or the input script's replay.
  void InitInputDevices(CInput& input);
  // After a frame is drawn: the bounded run's close, the screenshot and the
  // fixed clock's step.
  void AfterFrameDrawn();

  CFrameTimeRing m_frameTimes;
  bool m_loading = true;
  int m_setupExitCode = 0;
  int m_exitAfterFrames = 0;
  int m_framesDrawn = 0;
  ProgramTestHooks m_hooks;
  platform::ManualClock* m_fixedClock = nullptr;
};
