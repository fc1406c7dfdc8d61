// The "Select Device" dialog drawn for a few frames on a headless window:
// its controls build without ImGui errors and report nothing unasked.
#include "platform/ImguiDeviceDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/ImguiLayer.h"
#include "platform/NativeWindow.h"
#include "platform/PixelHarness.h"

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

// A hidden 640 x 480 window with the ImGui layer started on it.
class ImguiDeviceDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NativeWindow::Options options;
    options.width = 640;
    options.height = 480;
    options.visible = false;
    window = NativeWindow::Create(options);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(layer.Start(*window));
  }
  void TearDown() override { layer.Stop(); }

  std::unique_ptr<NativeWindow> window;
  ImguiLayer layer;
};

TEST_F(ImguiDeviceDialogTest, DrawsItsGroupsFrameAfterFrameWithoutPicks) {
  ListModel model;
  for (int frame = 0; frame < 4; ++frame) {
    model.windowed = frame % 2 == 0;
    ASSERT_TRUE(layer.BeginFrame());
    EXPECT_EQ(DrawDeviceDialog(model), DeviceDialogResult::Open);
    layer.EndFrame();
    window->SwapBuffers();
  }
  EXPECT_EQ(model.picks, 0);
}

}  // namespace

namespace {

// Every list enabled, so that the windowed flag changes nothing but the two
// radio buttons.
class RadioModel : public ListModel {
 public:
  List ModeList() const override { return {{"640 x 480 x 16", "800 x 600 x 32"}, 1, true}; }
  bool WindowedChoiceEnabled() const override { return true; }
};

// The dialog drawn over a grey window, as the frame window shows it, and
// read back before the swap.
std::vector<uint32_t> DrawDialogPixels(NativeWindow& window, ImguiLayer& layer, IDeviceDialogModel& model, int* w,
                                       int* h) {
  std::vector<uint32_t> pixels;
  for (int frame = 0; frame < 3; ++frame) {  // the modal settles in its place
    window.Clear(0.5f, 0.5f, 0.5f);
    layer.BeginFrame();
    DrawDeviceDialog(model);
    layer.EndFrame();
    if (frame == 2) window.ReadPixels(&pixels, w, h);
    window.SwapBuffers();
  }
  return pixels;
}

TEST_F(ImguiDeviceDialogTest, AnUnselectedRadioButtonStandsOutFromTheDialog) {
  RadioModel model;
  int w = 0;
  int h = 0;
  model.windowed = true;
  const std::vector<uint32_t> windowed = DrawDialogPixels(*window, layer, model, &w, &h);
  model.windowed = false;
  const std::vector<uint32_t> fullscreen = DrawDialogPixels(*window, layer, model, &w, &h);
  ASSERT_EQ(windowed.size(), fullscreen.size());
  ASSERT_EQ(windowed.size(), static_cast<size_t>(w) * static_cast<size_t>(h));
  // The pictures differ only in the radio buttons' dots: the first rows
  // that differ hold the upper button's, the last ones the lower button's.
  int first = -1;
  int last = -1;
  int left = w;
  int right = -1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t at = static_cast<size_t>(y) * w + x;
      if (ChannelDistance(windowed[at], fullscreen[at]) <= 8) continue;  // the same, give or take dithering
      if (first < 0) first = y;
      last = y;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  ASSERT_GE(first, 0) << "the radio buttons look alike in both states";
  const int dot = right - left + 1;
  ASSERT_GT(last - first + 1, 2 * dot) << "rows " << first << ".." << last << ", columns " << left << ".." << right;
  // In the windowed picture the lower button ("Fullscreen mode:") is the
  // unselected one: around its dot's place, its circle must stand out from
  // the panel (the colour most of the neighbourhood has).
  const int cx = (left + right) / 2;
  const int cy = last - dot / 2;
  const auto pixel = [&](int x, int y) {
    return windowed[static_cast<size_t>(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)];
  };
  std::map<uint32_t, int> counts;
  for (int y = cy - 3 * dot / 2; y <= cy + 3 * dot / 2; ++y)
    for (int x = cx - 3 * dot / 2; x <= cx + 3 * dot / 2; ++x) ++counts[pixel(x, y)];
  const uint32_t panel =
      std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  int standingOut = 0;
  for (int y = cy - 4 * dot / 5; y <= cy + 4 * dot / 5; ++y)
    for (int x = cx - 4 * dot / 5; x <= cx + 4 * dot / 5; ++x) standingOut += ChannelDistance(pixel(x, y), panel) > 60;
  EXPECT_GE(standingOut, 2 * dot) << "only " << standingOut << " pixels of the circle show against the panel";
}

}  // namespace
