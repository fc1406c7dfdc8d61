// A frame window for tests: scripted window messages, a settable client
// size, and a record of what the frame asked of the window (restyles,
// bounds, menu draws, painted texts, dialog runs, destruction).
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/FrameWindow.h"

class FakeFrameWindow : public IFrameWindow {
 public:
  std::deque<WindowMessage> queue;
  int clientWidth = 800;
  int clientHeight = 600;
  bool fullscreen = false;
  bool destroyed = false;
  int fullscreenChanges = 0;
  int menuDraws = 0;
  int dialogRuns = 0;
  int boundsSets = 0;
  std::vector<std::string> painted;
  // Decides the dialog: makes picks on the model and answers OK (true).
  std::function<bool(IDeviceDialogModel&)> dialog;
  // Called when the queue is empty and the frame would wait (an inactive
  // frame); it must queue something, else WaitMessage queues WM_QUIT 99.
  std::function<void()> onWait;

  NativeWindow* Native() override { return nullptr; }
  // Called when a peek finds the queue empty (the frame is about to draw).
  std::function<void()> onIdle;

  bool PeekMessage(WindowMessage* message) override {
    if (queue.empty() && onIdle) onIdle();
    if (queue.empty()) return false;
    *message = queue.front();
    queue.pop_front();
    return true;
  }
  void WaitMessage(WindowMessage* message) override {
    if (queue.empty() && onWait) onWait();
    if (queue.empty()) queue.push_back({WM_QUIT, 99, 0});
    *message = queue.front();
    queue.pop_front();
  }
  void PostMessage(const WindowMessage& message) override { queue.push_back(message); }
  void GetClientSize(int* width, int* height) override {
    *width = clientWidth;
    *height = clientHeight;
  }
  void SetFullscreenStyle(bool on, int, int) override {
    if (on != fullscreen) ++fullscreenChanges;
    fullscreen = on;
  }
  RECT GetBounds() override { return RECT{10, 20, 10 + clientWidth, 20 + clientHeight}; }
  void SetBounds(const RECT&) override { ++boundsSets; }
  void ConfineCursor(bool) override {}
  void ShowSystemCursor(bool) override {}
  RECT PresentRect(int, int) override { return RECT{}; }
  void DrawMenuBar() override {
    if (!fullscreen) ++menuDraws;
  }
  void PaintCenteredText(const char* text) override { painted.push_back(text); }
  bool RunDeviceDialog(IDeviceDialogModel& model) override {
    ++dialogRuns;
    return dialog ? dialog(model) : false;
  }
  void Destroy() override { destroyed = true; }
};
