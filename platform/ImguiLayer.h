// Dear ImGui on the frame window's GL context: set-up, one UI frame at a
// time drawn over whatever the device drew, and shut-down. Everything here
// fails soft: without a working ImGui the window simply shows no menu.
#pragma once

class NativeWindow;

class ImguiLayer {
 public:
  // Binds ImGui to the window's SDL window and GL context; false (and the
  // layer stays off) when that is not possible.
  bool Start(NativeWindow& window);
  void Stop();
  bool IsOn() const { return on_; }

  // Hands one SDL event (an SDL_Event*) to ImGui; nothing when off.
  void HandleEvent(const void* sdlEvent);
  // True while ImGui uses the mouse (over the menu bar or a dialog).
  bool WantsMouse() const;

  // Starts a UI frame; false when off (then EndFrame must not be called).
  bool BeginFrame();
  // Draws the frame's UI into the current framebuffer.
  void EndFrame();

  // Height of one menu bar in pixels.
  static constexpr int kMenuBarHeight = 20;

  ~ImguiLayer() { Stop(); }

 private:
  bool on_ = false;
  void* window_ = nullptr;  // the SDL window
  // The pointer over the window, from its motion events.
  bool pointerIn_ = false;
  int pointerX_ = 0;
  int pointerY_ = 0;
};
