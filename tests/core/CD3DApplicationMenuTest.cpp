// The application frame on the real SDL window and OpenGL device
// (offscreen): the File menu's "Config display..." opens the "Select
// Device" dialog, as F2 does.
#include "core/CD3DApplication.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/FrameWindow.h"
#include "platform/MessageBoxSink.h"
#include "platform/SdlTestEvents.h"

namespace {

// The SDL window, counting the dialogs it is asked to run.
class DialogCountingWindow : public IFrameWindow {
 public:
  // Takes ownership of the real window and forwards every call to it, so the frame behaves as it
  // does without the wrapper.
  explicit DialogCountingWindow(std::unique_ptr<IFrameWindow> inner) : inner_(std::move(inner)) {}
  NativeWindow* Native() override { return inner_->Native(); }
  bool PeekMessage(WindowMessage* message) override { return inner_->PeekMessage(message); }
  void WaitMessage(WindowMessage* message) override { inner_->WaitMessage(message); }
  void PostMessage(const WindowMessage& message) override { inner_->PostMessage(message); }
  void GetClientSize(int* width, int* height) override { inner_->GetClientSize(width, height); }
  void SetFullscreenStyle(bool fullscreen, int width, int height) override {
    inner_->SetFullscreenStyle(fullscreen, width, height);
  }
  RECT GetBounds() override { return inner_->GetBounds(); }
  void SetBounds(const RECT& bounds) override { inner_->SetBounds(bounds); }
  void ConfineCursor(bool confine) override { inner_->ConfineCursor(confine); }
  void ShowSystemCursor(bool show) override { inner_->ShowSystemCursor(show); }
  RECT PresentRect(int width, int height) override { return inner_->PresentRect(width, height); }
  void DrawMenuBar() override { inner_->DrawMenuBar(); }
  void PaintCenteredText(const char* text) override { inner_->PaintCenteredText(text); }
  bool RunDeviceDialog(IDeviceDialogModel& model) override {
    // Counted before the dialog runs, so the count is already up while the dialog is open.
    ++dialogs;
    return inner_->RunDeviceDialog(model);
  }
  void Destroy() override { inner_->Destroy(); }

  int dialogs = 0;

 private:
  std::unique_ptr<IFrameWindow> inner_;
};

// Borrowed pointer to the window that the frame owns. It is set when the frame creates its window
// and is valid only while that window lives; Render uses it without a null test.
DialogCountingWindow* g_window = nullptr;

// Clicks "File" after a few pictures and then "Config display...", and
// closes once the dialog ran (or after enough pictures without it).
class MenuApp : public CD3DApplication {
 public:
  MenuApp() {
    m_windowTitle = "Menu App";
    m_creationWidth = 320;
    m_creationHeight = 240;
  }
  // The rendered pictures serve as the script's clock: the third clicks the menu open, the twelfth
  // clicks the entry. The gap gives the frame several pictures to handle the first click before
  // the second arrives.
  HRESULT Render() override {
    ++pictures;
    if (pictures == 3) PushTestMouseClick(*g_window->Native(), 15, 8);
    if (pictures == 12) PushTestMouseClick(*g_window->Native(), 40, 30);
    // The limit of 200 pictures ends the loop even when no dialog appears, so a broken menu gives
    // a failed count instead of a test that hangs.
    if (g_window->dialogs > 0 || pictures == 200) PostMessage(WM_CLOSE);
    return S_OK;
  }
  int pictures = 0;
};

TEST(CD3DApplicationMenuTest, ConfigDisplayInTheFileMenuOpensTheDeviceDialog) {
  CD3DApplication::PlatformFactories factories;
  factories.createWindow = [](const char* title, int width, int height) -> std::unique_ptr<IFrameWindow> {
    auto window = std::make_unique<DialogCountingWindow>(CreateSdlFrameWindow(title, width, height));
    // The raw pointer is taken before ownership passes to the frame.
    g_window = window.get();
    return window;
  };
  CD3DApplication::SetPlatformFactories(factories);
  MessageBoxCapture boxes;
  {
    // The inner scope destroys the frame before the factories are reset and the window pointer is
    // cleared.
    MenuApp app;
    // The first argument asks for a windowed start, which the test needs because it clicks in the
    // window's menu.
    app.SetPreferredMode(true, 800, 600, D3DFMT_X8R8G8B8);
    ASSERT_EQ(app.Create(), S_OK);
    ASSERT_TRUE(app.IsWindowed());
    // Taken after Create, so a dialog shown during set-up would not be mistaken for the one from
    // the menu.
    const int dialogsBefore = g_window->dialogs;
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(g_window->dialogs - dialogsBefore, 1) << app.pictures << " pictures";
  }
  // The factories are static and would otherwise carry over into later tests.
  CD3DApplication::SetPlatformFactories({});
  g_window = nullptr;
}

}  // namespace
