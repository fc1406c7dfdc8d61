// The "Select Device" dialog's model on a built device list.
#include "core/CSelectDeviceModel.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/DeviceEnumeration.h"
#include "tests/support/FakeDirect3D.h"

namespace {

// Runs the dialog's model on a device list built from a fake Direct3D with two adapters, the
// second one more limited so that refusals can be tested. The model starts from the list's current
// choice and keeps a working copy: picks change it and the list getters report it with the
// selected row. Accept writes the working choice back to the list and returns true, or returns
// false when nothing differs.
class CSelectDeviceModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d3d_.adapters.push_back(FakeDirect3D::StandardAdapter());
    FakeDirect3D::Adapter second = FakeDirect3D::StandardAdapter();
    second.description = "Second card";
    second.halCaps.Caps2 = 0;  // full screen only
    // Without reference formats the REF device drops out, leaving this adapter with one device.
    second.refFormats.clear();
    // The single type 0 means no multisampling, so there is nothing to choose and the list is
    // disabled.
    second.multiSamples = {0};
    d3d_.adapters.push_back(second);
    DeviceEnumerationSettings settings;
    settings.useDepthBuffer = true;
    // This makes the starting choice windowed, with 800 x 600 x 32 as the selected mode.
    settings.preferred = {true, 800, 600, D3DFMT_X8R8G8B8};
    HRESULT warning = S_OK;
    ASSERT_EQ(BuildDeviceList(d3d_, settings, nullptr, *list_, &warning), S_OK);
  }

  CSelectDeviceModel MakeModel() {
    // The callback captures the fixture and asks the same fake that built the list, so a model
    // must not outlive the fixture.
    return CSelectDeviceModel(*list_, [this](int adapter, D3DDEVTYPE type, D3DFORMAT format, bool windowed,
                                             D3DMULTISAMPLE_TYPE samples) {
      return SUCCEEDED(d3d_.CheckDeviceMultiSampleType(adapter, type, format, windowed, samples));
    });
  }

  FakeDirect3D d3d_;
  std::unique_ptr<DeviceList> list_ = std::make_unique<DeviceList>();
};

TEST_F(CSelectDeviceModelTest, ListsShowTheWorkingChoice) {
  CSelectDeviceModel model = MakeModel();
  int selected = -1;
  const auto adapters = model.Adapters(&selected);
  ASSERT_EQ(adapters.size(), 2u);
  EXPECT_EQ(adapters[1].text, "Second card");
  EXPECT_EQ(selected, 0);
  const auto devices = model.Devices(&selected);
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[1].text, "REF");
  const auto modes = model.Modes(&selected);
  ASSERT_EQ(modes.size(), 6u);
  EXPECT_EQ(modes[selected].text, "800 x 600 x 32");
  EXPECT_EQ(modes[0].text, "640 x 480 x 16");
  const auto samples = model.MultiSampleTypes(&selected);
  ASSERT_EQ(samples.size(), 3u);
  EXPECT_EQ(samples[0].text, "none");
  EXPECT_EQ(samples[2].text, "4 samples");
  EXPECT_EQ(selected, 0);
  EXPECT_TRUE(model.WindowedChoiceEnabled());
  EXPECT_TRUE(model.Working().windowed);
  // A mode matters in full screen only, so its list is disabled while the working choice is
  // windowed.
  EXPECT_FALSE(model.ModeListEnabled());
  EXPECT_TRUE(model.MultiSampleListEnabled());
}

TEST_F(CSelectDeviceModelTest, OkWithNothingChangedActsAsCancel) {
  CSelectDeviceModel model = MakeModel();
  model.SetWindowed(false);
  model.SetWindowed(true);  // back to where it started
  // Accept compares end values, not whether anything was picked on the way.
  EXPECT_FALSE(model.Accept());
  EXPECT_TRUE(list_->CurrentAdapter().CurrentDevice().windowed);
}

TEST_F(CSelectDeviceModelTest, PickingAnotherAdapterTakesItsChoiceAndRefillsTheLists) {
  CSelectDeviceModel model = MakeModel();
  model.PickAdapter(1);
  EXPECT_EQ(model.Working().adapter, 1);
  EXPECT_EQ(model.Working().device, 0);
  EXPECT_FALSE(model.Working().windowed);  // that HAL cannot render windowed
  EXPECT_FALSE(model.WindowedChoiceEnabled());
  EXPECT_TRUE(model.ModeListEnabled());
  model.SetWindowed(true);  // refused: the device cannot
  EXPECT_FALSE(model.Working().windowed);
  int selected = -1;
  EXPECT_EQ(model.Devices(&selected).size(), 1u);
  EXPECT_EQ(model.MultiSampleTypes(&selected).size(), 1u);
  EXPECT_FALSE(model.MultiSampleListEnabled());
  model.PickAdapter(7);  // out of range: ignored
  EXPECT_EQ(model.Working().adapter, 1);
}

TEST_F(CSelectDeviceModelTest, MultisampleTypesAreHeldPerWindowedAndFullScreen) {
  CSelectDeviceModel model = MakeModel();
  model.PickMultiSample(D3DMULTISAMPLE_4_SAMPLES);
  model.SetWindowed(false);
  int selected = -1;
  const auto fullScreen = model.MultiSampleTypes(&selected);
  // The 4-sample pick was made while windowed, so the full-screen type still stands at 0.
  EXPECT_EQ(fullScreen[selected].value, 0);
  // Picked in full screen, this fills the other slot. Accept then stores 4 samples for windowed
  // and 2 for full screen.
  model.PickMultiSample(D3DMULTISAMPLE_2_SAMPLES);
  model.PickMode(0);
  ASSERT_TRUE(model.Accept());
  const DeviceRecord& device = list_->CurrentAdapter().CurrentDevice();
  EXPECT_FALSE(device.windowed);
  EXPECT_EQ(device.currentMode, 0);
  EXPECT_EQ(device.multiSampleWindowed, D3DMULTISAMPLE_4_SAMPLES);
  EXPECT_EQ(device.multiSampleFullscreen, D3DMULTISAMPLE_2_SAMPLES);
}

TEST_F(CSelectDeviceModelTest, AnUnofferedWorkingTypeShowsNone) {
  // Set before the model is made, since the model takes its starting choice from the list. The
  // three offered types end at 4 samples, so 8 matches no row and the selection falls back to the
  // first.
  list_->CurrentAdapter().CurrentDevice().multiSampleWindowed = D3DMULTISAMPLE_8_SAMPLES;
  CSelectDeviceModel model = MakeModel();
  int selected = -1;
  const auto samples = model.MultiSampleTypes(&selected);
  EXPECT_EQ(samples[selected].text, "none");
}

}  // namespace
