// The "Select Device" dialog drawn for a few frames on a headless window:
// its controls build without ImGui errors and report nothing unasked.
#include "platform/ImguiDeviceDialog.h"

#include <gtest/gtest.h>

#include "platform/ImguiLayer.h"
#include "platform/NativeWindow.h"

namespace {

class ListModel : public IDeviceDialogModel {
 public:
  List AdapterList() const override { return {{"Card one", "Card two"}, 0, true}; }
  List DeviceList() const override { return {{"HAL", "REF"}, 1, true}; }
  List ModeList() const override { return {{"640 x 480 x 16", "800 x 600 x 32"}, 1, !windowed}; }
  List MultiSampleList() const override { return {{"none"}, 0, false}; }
  bool Windowed() const override { return windowed; }
  bool WindowedChoiceEnabled() const override { return false; }
  void PickAdapter(int) override { ++picks; }
  void PickDevice(int) override { ++picks; }
  void PickMode(int) override { ++picks; }
  void PickMultiSample(int) override { ++picks; }
  void SetWindowed(bool) override { ++picks; }
  bool windowed = true;
  int picks = 0;
};

TEST(ImguiDeviceDialogTest, DrawsItsGroupsFrameAfterFrameWithoutPicks) {
  NativeWindow::Options options;
  options.width = 640;
  options.height = 480;
  options.visible = false;
  std::unique_ptr<NativeWindow> window = NativeWindow::Create(options);
  ASSERT_NE(window, nullptr);
  ImguiLayer layer;
  ASSERT_TRUE(layer.Start(*window));
  ListModel model;
  for (int frame = 0; frame < 4; ++frame) {
    model.windowed = frame % 2 == 0;
    ASSERT_TRUE(layer.BeginFrame());
    EXPECT_EQ(DrawDeviceDialog(model), DeviceDialogResult::Open);
    layer.EndFrame();
    window->SwapBuffers();
  }
  EXPECT_EQ(model.picks, 0);
  layer.Stop();
}

}  // namespace
