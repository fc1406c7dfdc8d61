// The frame window on SDL: the native window with its GL context, the event
// pump that turns SDL events into the frame's window messages (F2 and
// Alt+Enter become menu commands before anything else sees them), the menu
// bar, the modal device dialog and the loading text.
//
// Every SDL event the pump takes, except the accelerator keys, is handed to
// the input layer first (InputDevices_HandleSdlEvent), then to ImGui.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <vector>

#include "platform/Clock.h"
#include "platform/FrameWindow.h"
#include "platform/ImguiDeviceDialog.h"
#include "platform/ImguiLayer.h"
#include "platform/ImguiMenuBar.h"
#include "platform/InputDevices.h"
#include "platform/NativeWindow.h"
#include "platform/SdlMessageBox.h"
#include "platform/ShutdownSignals.h"

namespace {

// Draws into the window's own framebuffer for its lifetime, then puts back
// the device's binding and viewport.
class WindowFramebufferScope {
 public:
  WindowFramebufferScope() {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_);
    glGetIntegerv(GL_VIEWPORT, viewport_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  ~WindowFramebufferScope() {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_));
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
  }
  WindowFramebufferScope(const WindowFramebufferScope&) = delete;
  WindowFramebufferScope& operator=(const WindowFramebufferScope&) = delete;

 private:
  GLint draw_ = 0;
  GLint read_ = 0;
  GLint viewport_[4] = {0, 0, 0, 0};
};

// A drag of the window edges counts as ended once the size has not changed
// for this long, on the engine's tick clock.
constexpr Uint32 kSizeSettleMs = 250;
// While the menu is open, the window is repainted this often.
constexpr Uint32 kMenuPaintMs = 16;

class SdlFrameWindow : public IFrameWindow {
 public:
  explicit SdlFrameWindow(std::unique_ptr<NativeWindow> native) : native_(std::move(native)) {
    SDL_SetWindowMinimumSize(Window(), 100, 100 + ImguiLayer::kMenuBarHeight);
    imgui_.Start(*native_);
    native_->GetClientSize(&knownWidth_, &knownHeight_);
    native_->SetBeforeSwap(&SdlFrameWindow::BeforeSwap, this);
  }
  ~SdlFrameWindow() override { Destroy(); }

  NativeWindow* Native() override { return native_.get(); }

  bool PeekMessage(WindowMessage* message) override {
    // A shut-down signal closes the window as its close button does.
    if (TakeShutdownRequest()) {
      queue_.push_back({WM_CLOSE, 0, 0});
    }
    if (TakeQueued(message)) {
      return true;
    }
    SDL_Event event;
    while (native_ && SDL_PollEvent(&event)) {
      Translate(event);
      if (TakeQueued(message)) {
        return true;
      }
    }
    if (sizing_ && platform::GetTickCountMs() - lastSizeChange_ >= kSizeSettleMs) {
      sizing_ = false;
      *message = {WM_EXITSIZEMOVE, 0, 0};
      return true;
    }
    // The frame is paused while the menu is open; the window asks to be
    // painted so the menu (drawn over every presented picture) stays live.
    if (menuOpen_ && native_ && !native_->IsMinimized() && SDL_GetTicks() - lastMenuPaint_ >= kMenuPaintMs) {
      lastMenuPaint_ = SDL_GetTicks();
      *message = {WM_PAINT, 0, 0};
      return true;
    }
    return false;
  }

  void WaitMessage(WindowMessage* message) override {
    while (!PeekMessage(message)) {
      SDL_WaitEventTimeout(nullptr, 50);
    }
  }

  void PostMessage(const WindowMessage& message) override { queue_.push_back(message); }

  void GetClientSize(int* width, int* height) override {
    int w = 0;
    int h = 0;
    if (native_) {
      native_->GetClientSize(&w, &h);
    }
    if (!fullscreen_ && imgui_.IsOn()) {
      h -= ImguiLayer::kMenuBarHeight;
    }
    *width = w;
    *height = h < 1 ? 1 : h;
  }

  void SetFullscreenStyle(bool fullscreen, int, int) override {
    if (!native_ || fullscreen == fullscreen_) {
      return;
    }
    if (fullscreen) {
      SetMenuOpen(false);  // no menu in full screen
    }
    fullscreen_ = fullscreen;
    native_->SetFullscreen(fullscreen);
    if (!fullscreen) {
      SDL_ShowCursor(SDL_ENABLE);  // the desktop window shows its own cursor
    }
    native_->GetClientSize(&knownWidth_, &knownHeight_);
  }

  RECT GetBounds() override {
    RECT bounds;
    if (!native_) {
      return bounds;
    }
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    SDL_GetWindowPosition(Window(), &x, &y);
    native_->GetClientSize(&w, &h);
    bounds = {x, y, x + w, y + h};
    return bounds;
  }

  void SetBounds(const RECT& bounds) override {
    if (!native_ || fullscreen_ || bounds.right <= bounds.left || bounds.bottom <= bounds.top) {
      return;
    }
    SDL_SetWindowPosition(Window(), bounds.left, bounds.top);
    native_->SetClientSize(bounds.right - bounds.left, bounds.bottom - bounds.top);
    native_->Show();
    native_->GetClientSize(&knownWidth_, &knownHeight_);
  }

  void ConfineCursor(bool confine) override {
    if (native_) {
      SDL_SetWindowGrab(Window(), confine ? SDL_TRUE : SDL_FALSE);
    }
  }

  void ShowSystemCursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

  RECT PresentRect(int backWidth, int backHeight) override {
    RECT rect;
    if (!native_ || backWidth <= 0 || backHeight <= 0) {
      return rect;
    }
    int w = 0;
    int h = 0;
    native_->GetClientSize(&w, &h);
    if (!fullscreen_) {
      rect = {0, imgui_.IsOn() ? ImguiLayer::kMenuBarHeight : 0, w, h};
      return rect;
    }
    // Letterbox: the largest picture of the back buffer's shape.
    const double scale = std::min(static_cast<double>(w) / backWidth, static_cast<double>(h) / backHeight);
    const int shownW = static_cast<int>(backWidth * scale);
    const int shownH = static_cast<int>(backHeight * scale);
    rect.left = (w - shownW) / 2;
    rect.top = (h - shownH) / 2;
    rect.right = rect.left + shownW;
    rect.bottom = rect.top + shownH;
    return rect;
  }

  void DrawMenuBar() override { menuPending_ = !fullscreen_; }

  void PaintCenteredText(const char* text) override {
    if (!native_ || !native_->MakeCurrent()) {
      return;
    }
    WindowFramebufferScope scope;
    int w = 0;
    int h = 0;
    native_->GetClientSize(&w, &h);
    native_->Clear(1.0f, 1.0f, 1.0f);
    if (imgui_.BeginFrame()) {
      const ImVec2 size = ImGui::CalcTextSize(text);
      ImGui::GetForegroundDrawList()->AddText(ImVec2((w - size.x) * 0.5f, (h - size.y) * 0.5f),
                                              IM_COL32(0, 0, 0, 255), text);
      imgui_.EndFrame();
    }
    native_->SwapBuffers();
  }

  bool RunDeviceDialog(IDeviceDialogModel& model) override {
    // Nobody can answer a dialog without a display: it counts as Cancel.
    if (!native_ || !imgui_.IsOn() || !SdlMessageBoxesVisible()) {
      return false;
    }
    for (;;) {
      if (TakeShutdownRequest()) {
        queue_.push_back({WM_CLOSE, 0, 0});
        return false;
      }
      SDL_Event event;
      while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
          queue_.push_back({WM_CLOSE, 0, 0});
          return false;
        }
        imgui_.HandleEvent(&event);
      }
      native_->MakeCurrent();
      WindowFramebufferScope scope;
      native_->Clear(0.5f, 0.5f, 0.5f);
      imgui_.BeginFrame();
      const DeviceDialogResult result = DrawDeviceDialog(model);
      imgui_.EndFrame();
      native_->SwapBuffers();
      if (result != DeviceDialogResult::Open) {
        return result == DeviceDialogResult::Ok;
      }
      SDL_Delay(10);
    }
  }

  bool CaptureNextPresentForTesting(std::vector<uint32_t>* argb, int* width, int* height) override {
    if (!native_) {
      return false;
    }
    capture_ = argb;
    captureWidth_ = width;
    captureHeight_ = height;
    return true;
  }

  void Destroy() override {
    if (native_) {
      native_->SetBeforeSwap(nullptr, nullptr);
    }
    imgui_.Stop();
    native_.reset();
    menuOpen_ = false;
  }

 private:
  // Right before a swap: the menu bar over the presented frame.
  // Opening the File menu enters the menu loop (the frame pauses); picking
  // an item or closing the menu leaves the loop, and the picked item's
  // command follows, so it finds the frame running again.
  static void BeforeSwap(void* context) {
    auto* self = static_cast<SdlFrameWindow*>(context);
    if ((self->menuPending_ || self->menuOpen_) && !self->fullscreen_ && self->imgui_.BeginFrame()) {
      self->menuPending_ = false;
      bool open = false;
      const uintptr_t command = DrawFileMenuBar(&open);
      self->imgui_.EndFrame();
      self->SetMenuOpen(open && command == 0);
      if (command != 0) {
        self->queue_.push_back({WM_COMMAND, command, 0});
      }
    }
    self->TakeCapture();
  }

  void SetMenuOpen(bool open) {
    if (open == menuOpen_) {
      return;
    }
    menuOpen_ = open;
    lastMenuPaint_ = SDL_GetTicks();
    queue_.push_back({open ? WM_ENTERMENULOOP : WM_EXITMENULOOP, 0, 0});
  }

  // Reads the window's framebuffer for a waiting test capture.
  void TakeCapture() {
    if (capture_ == nullptr) {
      return;
    }
    native_->ReadPixels(capture_, captureWidth_, captureHeight_);
    capture_ = nullptr;
  }

  SDL_Window* Window() const { return static_cast<SDL_Window*>(native_->SdlWindow()); }

  bool TakeQueued(WindowMessage* message) {
    if (queue_.empty()) {
      return false;
    }
    *message = queue_.front();
    queue_.pop_front();
    return true;
  }

  // Accelerators: F2 and Alt+Enter. Esc is bound to nothing.
  bool TranslateAccelerator(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN || event.key.repeat != 0) {
      return false;
    }
    const SDL_Keycode key = event.key.keysym.sym;
    if (key == SDLK_F2) {
      queue_.push_back({WM_COMMAND, IDM_CHANGEDEVICE, 0});
      return true;
    }
    if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT) != 0) {
      queue_.push_back({WM_COMMAND, IDM_TOGGLEFULLSCREEN, 0});
      return true;
    }
    return false;
  }

  void TranslateWindowEvent(const SDL_WindowEvent& window) {
    switch (window.event) {
      case SDL_WINDOWEVENT_CLOSE: queue_.push_back({WM_CLOSE, 0, 0}); break;
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN: queue_.push_back({WM_SIZE, SIZE_MINIMIZED, 0}); break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_MAXIMIZED: queue_.push_back({WM_SIZE, SIZE_RESTORED, 0}); break;
      case SDL_WINDOWEVENT_EXPOSED: queue_.push_back({WM_PAINT, 0, 0}); break;
      case SDL_WINDOWEVENT_FOCUS_GAINED: queue_.push_back({WM_SETFOCUS, 0, 0}); break;
      case SDL_WINDOWEVENT_FOCUS_LOST: queue_.push_back({WM_KILLFOCUS, 0, 0}); break;
      case SDL_WINDOWEVENT_SIZE_CHANGED: {
        int w = 0;
        int h = 0;
        native_->GetClientSize(&w, &h);
        // Our own restyles and moves are not drags.
        if (fullscreen_ || (w == knownWidth_ && h == knownHeight_)) {
          break;
        }
        knownWidth_ = w;
        knownHeight_ = h;
        if (!sizing_) {
          sizing_ = true;
          queue_.push_back({WM_ENTERSIZEMOVE, 0, 0});
        }
        lastSizeChange_ = platform::GetTickCountMs();
        break;
      }
      default: break;
    }
  }

  void Translate(const SDL_Event& event) {
    if (TranslateAccelerator(event)) {
      return;
    }
    InputDevices_HandleSdlEvent(&event);
    imgui_.HandleEvent(&event);
    switch (event.type) {
      case SDL_QUIT: queue_.push_back({WM_CLOSE, 0, 0}); break;
      case SDL_WINDOWEVENT:
        if (event.window.windowID == native_->WindowId()) {
          TranslateWindowEvent(event.window);
        }
        break;
      case SDL_TEXTINPUT:
        for (const char* p = event.text.text; *p != '\0'; ++p) {
          // Plain ASCII only: other characters arrive as UTF-8 sequences.
          if (static_cast<unsigned char>(*p) < 0x80) {
            queue_.push_back({WM_CHAR, static_cast<uintptr_t>(static_cast<unsigned char>(*p)), 0});
          }
        }
        break;
      case SDL_MOUSEMOTION:
        // As on the desktop, a move over the window first asks for the cursor.
        queue_.push_back({WM_SETCURSOR, 0, 0});
        queue_.push_back({WM_MOUSEMOVE, 0, MakeSizeParam(event.motion.x, event.motion.y)});
        break;
      default: break;
    }
  }

  std::unique_ptr<NativeWindow> native_;
  ImguiLayer imgui_;
  std::deque<WindowMessage> queue_;
  bool fullscreen_ = false;
  bool menuPending_ = false;
  bool menuOpen_ = false;
  Uint32 lastMenuPaint_ = 0;
  std::vector<uint32_t>* capture_ = nullptr;
  int* captureWidth_ = nullptr;
  int* captureHeight_ = nullptr;
  bool sizing_ = false;
  Uint32 lastSizeChange_ = 0;
  int knownWidth_ = 0;
  int knownHeight_ = 0;
};

}  // namespace

std::unique_ptr<IFrameWindow> CreateSdlFrameWindow(const char* title, int width, int height) {
  NativeWindow::Options options;
  options.title = title != nullptr ? title : "";
  options.width = width;
  options.height = height + ImguiLayer::kMenuBarHeight;
  std::string error;
  std::unique_ptr<NativeWindow> native = NativeWindow::Create(options, &error);
  if (!native) {
    std::fprintf(stderr, "Cannot create the window: %s\n", error.c_str());
    return nullptr;
  }
  return std::make_unique<SdlFrameWindow>(std::move(native));
}
