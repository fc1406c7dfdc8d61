// The application's side of the test switches: the fixed clock, the input
// script's devices, the bounded run and the screenshot.
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/CInput.h"
#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "game/CMyD3DApplication.h"
#include "game/ScriptedInput.h"
#include "platform/Clock.h"
#include "platform/InputDevices.h"
#include "platform/Screenshot.h"

namespace {
// The same length as kLogicStep (0.01 s). FrameMove adds one logic step per frame under the fixed
// clock, so a different value here would make timers and ticks drift apart.
constexpr uint32_t kFixedStepMs = 10;

// The whole file at a real path (the switch names one as the shell sees it).
bool ReadRealFile(const std::string& path, std::string* text) {
  // Binary mode hands the parser the bytes unchanged. An empty file still counts as read and gives
  // empty text.
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  *text = bytes.str();
  return true;
}
}  // namespace

// Must run before Create, because the one-time set-up reads m_hooks when it picks the input
// devices. The clock is borrowed and has to outlive the application.
void CMyD3DApplication::UseTestHooks(const ProgramTestHooks& hooks, platform::ManualClock* fixedClock) {
  m_hooks = hooks;
  m_exitAfterFrames = hooks.exitAfterFrames;
  m_fixedClock = hooks.fixedClock ? fixedClock : nullptr;
}

void CMyD3DApplication::StepFixedClock() {
  if (m_fixedClock != nullptr) m_fixedClock->AdvanceMs(kFixedStepMs);
}

int CMyD3DApplication::Pause(bool pause) {
  // The base call comes first: stepping before the timer restarts would lose the 10 ms. With
  // nested pauses, a resume that leaves the count at 1 does not step.
  const int count = CD3DApplication::Pause(pause);
  // The resume restarted the frame's timer at this moment.
  if (!pause && count == 0) StepFixedClock();
  return count;
}

void CMyD3DApplication::InitInputDevices(CInput& input) {
  void* window = GetWindow() != nullptr ? GetWindow()->Native() : nullptr;
  if (m_hooks.inputScript.empty()) {
    input.Init(window);
    return;
  }
  std::string text, error;
  std::vector<InputScriptEvent> events;
  // The parser is skipped when the read fails, so an empty error text below means an unreadable
  // file.
  if (!ReadRealFile(m_hooks.inputScript, &text) || !ParseInputScript(text, &events, &error)) {
    LogErrorMessage("Input script %s not used: %s", m_hooks.inputScript.c_str(),
                    error.empty() ? "it cannot be read" : error.c_str());
    input.Init(window);
    return;
  }
  LogMessage("Input from the script %s (%d events).", m_hooks.inputScript.c_str(), static_cast<int>(events.size()));
  // The lambda reads the tick count at each call. RunLogicTicks raises it before updating input,
  // so the script sees the number of the tick in progress.
  input.InitWithSystem(MakeScriptedInputSystem(std::move(events), [] { return g_engine.tickCount; }), window);
}

void CMyD3DApplication::AfterFrameDrawn() {
  ++m_framesDrawn;
  // The count was raised first, so the first drawn frame is 1. If screenshot and exit both name
  // frame 5, the picture is taken before the close is posted.
  if (m_framesDrawn == m_hooks.screenshotFrame && !SaveRenderTargetPng(GetDevice(), m_hooks.screenshotFile)) {
    LogErrorMessage("Screenshot %s could not be written.", m_hooks.screenshotFile.c_str());
  }
  if (m_exitAfterFrames > 0 && m_framesDrawn == m_exitAfterFrames) {
    LogMessage("Bounded run: closing after %d frames and %d ticks.", m_framesDrawn,
               static_cast<int>(g_engine.tickCount));
    PostMessage(WM_CLOSE);
  }
  StepFixedClock();
}
