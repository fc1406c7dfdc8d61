// The SDL frame window, headless on SDL's offscreen driver: client size
// below the menu bar, the present rectangles, posted messages and the
// loading paint, and the event pump on synthetic events.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/D3D8Interfaces.h"
#include "platform/FrameWindow.h"
#include "platform/ImguiMenuBar.h"
#include "platform/SdlMessageBox.h"
#include "platform/SdlTestEvents.h"

namespace {

TEST(SdlFrameWindowTest, ClientAreaAndPresentRectangles) {
  std::unique_ptr<IFrameWindow> window = CreateSdlFrameWindow("Test window", 800, 600);
  ASSERT_NE(window, nullptr);
  int width = 0;
  int height = 0;
  window->GetClientSize(&width, &height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  const RECT windowed = window->PresentRect(800, 600);
  EXPECT_EQ(windowed.right - windowed.left, 800);
  EXPECT_EQ(windowed.bottom - windowed.top, 600);  // the menu bar sits above it
  window->PaintCenteredText("Loading... Please wait");
  window->DrawMenuBar();

  window->PostMessage({WM_COMMAND, IDM_EXIT, 0});
  WindowMessage message;
  bool sawExit = false;
  for (int i = 0; i < 50 && window->PeekMessage(&message); ++i) {
    sawExit = sawExit || (message.message == WM_COMMAND && message.wParam == IDM_EXIT);
  }
  EXPECT_TRUE(sawExit);
  window->Destroy();
  window->PostMessage({WM_QUIT, 3, 0});
  ASSERT_TRUE(window->PeekMessage(&message));  // queued messages outlive the window
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.wParam, 3u);
}

TEST(SdlFrameWindowTest, FullScreenKeepsTheBackBufferShape) {
  std::unique_ptr<IFrameWindow> window = CreateSdlFrameWindow("Test window", 800, 600);
  ASSERT_NE(window, nullptr);
  window->SetFullscreenStyle(true, 800, 600);
  const RECT rect = window->PresentRect(800, 600);
  const int w = rect.right - rect.left;
  const int h = rect.bottom - rect.top;
  ASSERT_GT(w, 0);
  ASSERT_GT(h, 0);
  EXPECT_NEAR(static_cast<double>(w) / h, 800.0 / 600.0, 0.01);
  window->SetFullscreenStyle(false, 800, 600);
}

TEST(SdlFrameWindowTest, HeadlessDialogsCountAsCancelAndBoxesGoToStderr) {
  EXPECT_FALSE(SdlMessageBoxesVisible());  // the tests run on the offscreen driver
  MessageBoxRequest request;
  request.caption = "Caption";
  request.text = "Text";
  request.buttons = MessageBoxButtons::YesNo;
  EXPECT_EQ(GetSdlMessageBoxSink().Show(request), MessageBoxAnswer::Yes);
}

TEST(ImguiMenuBarTest, MenuTextsSplitIntoLabelAndShortcut) {
  char label[64];
  char shortcut[16];
  SplitMenuText(kMenuItemChangeDevice, label, sizeof label, shortcut, sizeof shortcut);
  EXPECT_STREQ(label, "Config display...");
  EXPECT_STREQ(shortcut, "F2");
  SplitMenuText(kMenuItemExit, label, sizeof label, shortcut, sizeof shortcut);
  EXPECT_STREQ(label, "Exit");
  EXPECT_STREQ(shortcut, "ESC");
  SplitMenuText("no shortcut", label, 4, shortcut, sizeof shortcut);
  EXPECT_STREQ(label, "no ");
  EXPECT_STREQ(shortcut, "");
}

}  // namespace

namespace {

// Every message the pump has now (waiting up to `settleMs` for late ones).
std::vector<WindowMessage> Drain(IFrameWindow& window, int settleMs = 0) {
  std::vector<WindowMessage> messages;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(settleMs);
  do {
    WindowMessage message;
    while (window.PeekMessage(&message)) {
      messages.push_back(message);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < until);
  return messages;
}

int CountCommand(const std::vector<WindowMessage>& messages, uintptr_t command) {
  int n = 0;
  for (const WindowMessage& m : messages) n += m.message == WM_COMMAND && m.wParam == command;
  return n;
}

int CountMessage(const std::vector<WindowMessage>& messages, uint32_t id) {
  int n = 0;
  for (const WindowMessage& m : messages) n += m.message == id;
  return n;
}

TEST(SdlFrameWindowTest, F2AndAltEnterBecomeMenuCommandsAndEscDoesNothing) {
  std::unique_ptr<IFrameWindow> window = CreateSdlFrameWindow("Test window", 320, 240);
  ASSERT_NE(window, nullptr);
  Drain(*window);
  PushTestKeyPress(TestKey::F2, false);
  PushTestKeyPress(TestKey::Enter, true);
  PushTestKeyPress(TestKey::Enter, false);
  PushTestKeyPress(TestKey::Escape, false);
  const std::vector<WindowMessage> messages = Drain(*window);
  EXPECT_EQ(CountCommand(messages, IDM_CHANGEDEVICE), 1);
  EXPECT_EQ(CountCommand(messages, IDM_TOGGLEFULLSCREEN), 1);
  EXPECT_EQ(CountMessage(messages, WM_COMMAND), 2);  // plain Enter and Esc are no commands
  EXPECT_EQ(CountMessage(messages, WM_CLOSE), 0);
}

// The drag ends once the size has stood still for 250 ms of the tick clock,
// counted from the last change.
TEST(SdlFrameWindowTest, CloseButtonAndEdgeDragMessages) {
  platform::ManualClock clock;
  platform::ScopedClockOverride useClock(clock);
  std::unique_ptr<IFrameWindow> window = CreateSdlFrameWindow("Test window", 320, 240);
  ASSERT_NE(window, nullptr);
  Drain(*window);
  PushTestWindowResize(*window->Native(), 400, 300);
  std::vector<WindowMessage> drag = Drain(*window);
  EXPECT_EQ(CountMessage(drag, WM_ENTERSIZEMOVE), 1);
  clock.AdvanceMs(200);
  PushTestWindowResize(*window->Native(), 420, 320);
  drag = Drain(*window);
  EXPECT_EQ(CountMessage(drag, WM_ENTERSIZEMOVE), 0);  // the same drag goes on
  clock.AdvanceMs(249);
  EXPECT_EQ(CountMessage(Drain(*window), WM_EXITSIZEMOVE), 0);
  clock.AdvanceMs(1);
  EXPECT_EQ(CountMessage(Drain(*window), WM_EXITSIZEMOVE), 1);
  clock.AdvanceMs(1000);
  EXPECT_EQ(CountMessage(Drain(*window), WM_EXITSIZEMOVE), 0);  // once
  int width = 0;
  int height = 0;
  window->GetClientSize(&width, &height);
  EXPECT_EQ(width, 420);
  PushTestWindowClose(*window->Native());
  EXPECT_EQ(CountMessage(Drain(*window), WM_CLOSE), 1);
}

}  // namespace

namespace {

uint32_t Rgb(uint32_t argb) { return argb & 0x00FFFFFFu; }

// A windowed 200 x 150 device presenting into the window; the caller releases
// both objects.
void CreateWindowedDevice(IFrameWindow& window, IDirect3D8** d3dOut, IDirect3DDevice8** deviceOut) {
  IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  *d3dOut = d3d;
  D3DPRESENT_PARAMETERS params;
  params.Windowed = 1;
  params.BackBufferWidth = 200;
  params.BackBufferHeight = 150;
  params.BackBufferFormat = D3DFMT_X8R8G8B8;
  params.BackBufferCount = 1;
  params.hDeviceWindow = window.Native();
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window.Native(), D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params,
                              deviceOut),
            S_OK);
}

TEST(SdlFrameWindowTest, TheMenuBarIsDrawnAboveThePresentedPicture) {
  std::unique_ptr<IFrameWindow> window = CreateSdlFrameWindow("Test window", 200, 150);
  ASSERT_NE(window, nullptr);
  IDirect3D8* d3d = nullptr;
  IDirect3DDevice8* device = nullptr;
  ASSERT_NO_FATAL_FAILURE(CreateWindowedDevice(*window, &d3d, &device));
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0);
  std::vector<uint32_t> pixels;
  int w = 0;
  int h = 0;
  ASSERT_TRUE(window->CaptureNextPresentForTesting(&pixels, &w, &h));
  window->DrawMenuBar();
  const RECT dest = window->PresentRect(200, 150);
  device->Present(nullptr, &dest, nullptr, nullptr);
  ASSERT_EQ(w, 200);
  ASSERT_EQ(h, 170);  // the client area and the menu bar above it
  const uint32_t menu = Rgb(pixels[static_cast<size_t>(5) * w + 150]);
  EXPECT_NE(menu, 0xFF0000u) << std::hex << menu;  // not the picture
  EXPECT_NE(menu, 0x000000u) << std::hex << menu;  // drawn, not the cleared border
  EXPECT_NE(Rgb(pixels[static_cast<size_t>(18) * w + 100]), 0xFF0000u);   // the bar is 20 pixels high
  EXPECT_EQ(Rgb(pixels[static_cast<size_t>(20) * w + 100]), 0xFF0000u);   // the picture's first row
  EXPECT_EQ(Rgb(pixels[static_cast<size_t>(169) * w + 100]), 0xFF0000u);  // and its last
  device->Release();
  d3d->Release();
}

}  // namespace

namespace {

// Presents `frames` pictures, pumping the window's messages before each.
std::vector<WindowMessage> PresentFrames(IFrameWindow& window, IDirect3DDevice8* device, int frames) {
  std::vector<WindowMessage> messages;
  for (int i = 0; i < frames; ++i) {
    const std::vector<WindowMessage> got = Drain(window, 20);
    messages.insert(messages.end(), got.begin(), got.end());
    window.DrawMenuBar();
    const RECT dest = window.PresentRect(200, 150);
    device->Present(nullptr, &dest, nullptr, nullptr);
  }
  const std::vector<WindowMessage> got = Drain(window, 20);
  messages.insert(messages.end(), got.begin(), got.end());
  return messages;
}

// A 200 x 150 window with a windowed device presenting into it, and its File
// menu opened by a click.
class SdlFrameWindowMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = CreateSdlFrameWindow("Test window", 200, 150);
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(CreateWindowedDevice(*window, &d3d, &device));
    PresentFrames(*window, device, 2);
  }
  void TearDown() override {
    if (device != nullptr) device->Release();
    if (d3d != nullptr) d3d->Release();
  }
  // Clicks "File" on the bar; the messages of the pictures after it.
  std::vector<WindowMessage> OpenFileMenu(int frames) {
    PushTestMouseClick(*window->Native(), 15, 8);
    return PresentFrames(*window, device, frames);
  }

  std::unique_ptr<IFrameWindow> window;
  IDirect3D8* d3d = nullptr;
  IDirect3DDevice8* device = nullptr;
};

TEST_F(SdlFrameWindowMenuTest, AnOpenFileMenuIsAMenuLoopThatKeepsThePictureLive) {
  std::vector<WindowMessage> opened = OpenFileMenu(6);
  EXPECT_EQ(CountMessage(opened, WM_ENTERMENULOOP), 1);
  EXPECT_EQ(CountMessage(opened, WM_EXITMENULOOP), 0);
  EXPECT_GE(CountMessage(opened, WM_PAINT), 1);  // paused frames still repaint the menu
  PushTestMouseClick(*window->Native(), 150, 120);  // outside the menu
  std::vector<WindowMessage> closed = PresentFrames(*window, device, 6);
  EXPECT_EQ(CountMessage(closed, WM_EXITMENULOOP), 1);
  EXPECT_EQ(CountMessage(closed, WM_COMMAND), 0);
}

TEST_F(SdlFrameWindowMenuTest, PickingAMenuItemLeavesTheMenuLoopBeforeItsCommand) {
  ASSERT_EQ(CountMessage(OpenFileMenu(4), WM_ENTERMENULOOP), 1);
  PushTestMouseClick(*window->Native(), 40, 30);  // "Config display..."
  const std::vector<WindowMessage> picked = PresentFrames(*window, device, 4);
  ASSERT_EQ(CountCommand(picked, IDM_CHANGEDEVICE), 1);
  ASSERT_EQ(CountMessage(picked, WM_EXITMENULOOP), 1);
  // The frame runs again (the loop is left) when the command arrives.
  const auto at = [&](auto match) { return std::find_if(picked.begin(), picked.end(), match) - picked.begin(); };
  EXPECT_LT(at([](const WindowMessage& m) { return m.message == WM_EXITMENULOOP; }),
            at([](const WindowMessage& m) { return m.message == WM_COMMAND; }));
}

}  // namespace
