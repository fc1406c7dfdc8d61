// The application frame's window: the desktop window (or the whole display
// in full screen) the device draws into, its event pump delivering window
// messages, the File menu bar, the "Select Device" dialog, cursor options
// and the loading text. The SDL implementation is SdlFrameWindow; tests
// drive the frame through their own IFrameWindow with scripted messages.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/D3D8Types.h"
#include "platform/WindowMessages.h"

// What the "Select Device" dialog shows and reports; the frame's dialog
// model implements it. Lists are refilled after every pick.
class IDeviceDialogModel {
 public:
  struct List {
    std::vector<std::string> items;
    int selected = -1;
    bool enabled = true;
  };
  virtual ~IDeviceDialogModel() = default;
  virtual List AdapterList() const = 0;
  virtual List DeviceList() const = 0;
  virtual List ModeList() const = 0;
  virtual List MultiSampleList() const = 0;
  virtual bool Windowed() const = 0;
  virtual bool WindowedChoiceEnabled() const = 0;
  virtual void PickAdapter(int index) = 0;
  virtual void PickDevice(int index) = 0;
  virtual void PickMode(int index) = 0;
  virtual void PickMultiSample(int index) = 0;  // index into MultiSampleList
  virtual void SetWindowed(bool windowed) = 0;
};

class IFrameWindow {
 public:
  virtual ~IFrameWindow() = default;

  // The window the device draws into (null for a window without one).
  virtual NativeWindow* Native() = 0;

  // The next message without waiting; false when none is waiting.
  virtual bool PeekMessage(WindowMessage* message) = 0;
  // Waits for the next message (an inactive window sleeps here).
  virtual void WaitMessage(WindowMessage* message) = 0;
  // Queues a message behind the waiting ones (the quit message, a close).
  virtual void PostMessage(const WindowMessage& message) = 0;

  // Size of the client area below the menu bar, in pixels.
  virtual void GetClientSize(int* width, int* height) = 0;
  // Desktop style with the menu bar, or the whole display without it. A
  // full-screen window shows the back buffer of backWidth by backHeight
  // over the display with its aspect ratio kept; the desktop resolution
  // never changes.
  virtual void SetFullscreenStyle(bool fullscreen, int backWidth, int backHeight) = 0;
  // Saved windowed bounds: read and put back.
  virtual RECT GetBounds() = 0;
  virtual void SetBounds(const RECT& bounds) = 0;

  // Cursor options of full screen.
  virtual void ConfineCursor(bool confine) = 0;
  virtual void ShowSystemCursor(bool show) = 0;

  // Where a back buffer of that size is shown, in window pixels: below the
  // menu bar in a window, centred with its aspect ratio kept in full
  // screen. An empty rectangle means the whole window.
  virtual RECT PresentRect(int backWidth, int backHeight) = 0;
  // Draws the File menu bar over the next presented frame (nothing in full
  // screen); picking an item queues its WM_COMMAND.
  virtual void DrawMenuBar() = 0;
  // Fills the window with one centred line of text and shows it at once.
  virtual void PaintCenteredText(const char* text) = 0;
  // Runs the "Select Device" dialog modally over the window; true for OK,
  // false for Cancel or a closed dialog.
  virtual bool RunDeviceDialog(IDeviceDialogModel& model) = 0;
  // Destroys the menu and the window (the close path); messages already
  // queued stay readable.
  virtual void Destroy() = 0;

  // Tests: the next presented window picture (menu bar included) is read
  // back into *argb (top row first) with its size. False when the window
  // cannot do that.
  virtual bool CaptureNextPresentForTesting(std::vector<uint32_t>* argb, int* width, int* height) {
    (void)argb;
    (void)width;
    (void)height;
    return false;
  }
};

// The real window on SDL: a desktop window titled `title` whose client area
// below the menu bar is width by height, at the default position. Null
// when no window can be made.
std::unique_ptr<IFrameWindow> CreateSdlFrameWindow(const char* title, int width, int height);
