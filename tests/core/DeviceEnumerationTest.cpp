// Building the device list from a fake Direct3D object.
#include "core/DeviceEnumeration.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/FakeDirect3D.h"

namespace {

// Runs BuildDeviceList on a fake Direct3D object and inspects the adapter, device and mode tables
// it fills. A test first adds adapters to the fake and edits their capabilities or formats, then
// calls Build, which supplies the game settings and an accept-everything callback unless told
// otherwise. The result and the warning are separate: a list can be built with S_OK while the
// warning tells why the reference device was chosen over the hardware one.
DeviceEnumerationSettings GameSettings() {
  DeviceEnumerationSettings settings;
  settings.useDepthBuffer = true;
  settings.preferred = {true, 800, 600, D3DFMT_X8R8G8B8};
  return settings;
}

HRESULT AcceptAll(D3DCAPS8*, DWORD, D3DFORMAT) { return S_OK; }

// Both codes start as E_FAIL, so an expected S_OK or warning code must have been put there by the
// build.
struct Built {
  std::unique_ptr<DeviceList> list = std::make_unique<DeviceList>();
  HRESULT result = E_FAIL;
  HRESULT warning = E_FAIL;
};

Built Build(FakeDirect3D& d3d, const DeviceEnumerationSettings& settings = GameSettings(),
            const ConfirmDeviceFunction& confirm = AcceptAll) {
  Built built;
  built.result = BuildDeviceList(d3d, settings, confirm, *built.list, &built.warning);
  return built;
}

TEST(DeviceEnumerationTest, StandardAdapterGivesHalAndRefWithSortedDedupedModes) {
  FakeDirect3D d3d;
  d3d.adapters.push_back(FakeDirect3D::StandardAdapter());
  const Built built = Build(d3d);
  ASSERT_EQ(built.result, S_OK);
  EXPECT_EQ(built.warning, S_OK);
  ASSERT_EQ(built.list->numAdapters, 1);
  const AdapterRecord& adapter = built.list->adapters[0];
  ASSERT_EQ(adapter.numDevices, 2);
  EXPECT_STREQ(adapter.devices[0].name, "HAL");
  EXPECT_STREQ(adapter.devices[1].name, "REF");
  const DeviceRecord& hal = adapter.devices[0];
  ASSERT_EQ(hal.numModes, 6);  // repeats at other rates and 320x240 dropped
  // Higher format codes sort first, and R5G6B5 is 23 against 22 for X8R8G8B8. Each format has
  // three sizes, so the second group starts at index 3.
  EXPECT_EQ(hal.modes[0].format, D3DFMT_R5G6B5);
  EXPECT_EQ(hal.modes[3].format, D3DFMT_X8R8G8B8);
  // The current mode is the preferred 800 by 600 in X8R8G8B8 from GameSettings, not the first
  // entry of the table.
  EXPECT_EQ(hal.CurrentMode().width, 800u);
  EXPECT_EQ(hal.CurrentMode().format, D3DFMT_X8R8G8B8);
  EXPECT_EQ(hal.CurrentMode().behavior, D3DCREATE_HARDWARE_VERTEXPROCESSING);
  EXPECT_EQ(hal.CurrentMode().depthStencilFormat, D3DFMT_D16);
  EXPECT_TRUE(hal.canDoWindowed);
  EXPECT_TRUE(hal.windowed);
  EXPECT_EQ(adapter.currentDevice, 0);
}

TEST(DeviceEnumerationTest, WithoutTransformAndLightingEveryModeIsSoftware) {
  FakeDirect3D d3d;
  d3d.adapters.push_back(FakeDirect3D::StandardAdapter());
  // This clears the hardware transform and lighting bit, without which neither hardware nor mixed
  // vertex processing is chosen.
  d3d.adapters[0].halCaps.DevCaps = 0;
  const Built built = Build(d3d);
  const DeviceRecord& hal = built.list->adapters[0].devices[0];
  for (int m = 0; m < hal.numModes; ++m) {
    EXPECT_EQ(hal.modes[m].behavior, D3DCREATE_SOFTWARE_VERTEXPROCESSING);
  }
}

TEST(DeviceEnumerationTest, ConfirmDeviceChoosesTheFirstAcceptedBehaviour) {
  FakeDirect3D d3d;
  d3d.adapters.push_back(FakeDirect3D::StandardAdapter());
  const Built built = Build(d3d, GameSettings(), [](D3DCAPS8*, DWORD behavior, D3DFORMAT format) {
    if (format == D3DFMT_R5G6B5) return E_FAIL;  // refuse the 16-bit format
    // Hardware processing is offered before mixed, so refusing it moves the remaining modes on to
    // mixed.
    return behavior == D3DCREATE_HARDWARE_VERTEXPROCESSING ? E_FAIL : S_OK;
  });
  const DeviceRecord& hal = built.list->adapters[0].devices[0];
  // A format refused for each behaviour takes its modes with it: six modes become three, and
  // X8R8G8B8 moves up to index 0.
  ASSERT_EQ(hal.numModes, 3);
  EXPECT_EQ(hal.modes[0].format, D3DFMT_X8R8G8B8);
  EXPECT_EQ(hal.modes[0].behavior, D3DCREATE_MIXED_VERTEXPROCESSING);
}

TEST(DeviceEnumerationTest, DepthStencilOrderFollowsTheMinimumBits) {
  FakeDirect3D d3d;
  d3d.adapters.push_back(FakeDirect3D::StandardAdapter());
  D3DFORMAT found = D3DFMT_UNKNOWN;
  d3d.adapters[0].depthFormats = {D3DFMT_D15S1, D3DFMT_D24S8, D3DFMT_D32};
  // The two numbers are the least depth and stencil bits. D32 would also satisfy 16 and 0, so the
  // answer shows that D24S8 is tried before it.
  ASSERT_TRUE(FindDepthStencilFormat(d3d, 0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 16, 0, &found));
  EXPECT_EQ(found, D3DFMT_D24S8);  // D15S1 has too few depth bits for 16
  // Lowering the depth to 15 lets D15S1 qualify, and it is found ahead of D24S8, which also has
  // enough bits.
  ASSERT_TRUE(FindDepthStencilFormat(d3d, 0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 15, 1, &found));
  EXPECT_EQ(found, D3DFMT_D15S1);
  d3d.adapters[0].depthFormats = {D3DFMT_D32};
  // D32 has plenty of depth but no stencil bits, so asking for a single stencil bit rules it out.
  EXPECT_FALSE(FindDepthStencilFormat(d3d, 0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 16, 1, &found));
  // Without any depth format every format is refused.
  d3d.adapters[0].depthFormats.clear();
  // GameSettings asks for a depth buffer, so a device with no depth format keeps no modes and the
  // whole build fails.
  EXPECT_EQ(Build(d3d).result, D3DAPPERR_NOCOMPATIBLEDEVICES);
}

TEST(DeviceEnumerationTest, ReferenceFallbackWarnings) {
  struct Case {
    const char* name;
    std::function<void(FakeDirect3D::Adapter&)> change;
    HRESULT warning;
  };
  // Each change touches only the HAL side and leaves the reference device able to run in a window,
  // so the build still succeeds. In the last case HAL keeps its 16-bit format but cannot draw in
  // the desktop's format, which is what a window needs.
  const std::vector<Case> cases = {
      {"no HAL device", [](FakeDirect3D::Adapter& a) { a.hasHal = false; }, D3DAPPERR_NOHARDWAREDEVICE},
      {"no HAL formats at all",
       [](FakeDirect3D::Adapter& a) { a.halFormats.clear(); }, D3DAPPERR_HALNOTCOMPATIBLE},
      {"HAL cannot render windowed", [](FakeDirect3D::Adapter& a) { a.halCaps.Caps2 = 0; },
       D3DAPPERR_NOWINDOWEDHAL},
      {"HAL refuses the desktop format", [](FakeDirect3D::Adapter& a) { a.halFormats = {D3DFMT_R5G6B5}; },
       D3DAPPERR_NODESKTOPHAL},
  };
  for (const Case& c : cases) {
    FakeDirect3D d3d;
    d3d.adapters.push_back(FakeDirect3D::StandardAdapter());
    // The change is made on the adapter already stored in the fake, and before Build reads it.
    c.change(d3d.adapters[0]);
    const Built built = Build(d3d);
    ASSERT_EQ(built.result, S_OK) << c.name;
    EXPECT_EQ(built.warning, c.warning) << c.name;
    EXPECT_EQ(built.list->CurrentAdapter().CurrentDevice().deviceType, D3DDEVTYPE_REF) << c.name;
  }
}

TEST(DeviceEnumerationTest, NoWindowableDeviceAndNoDeviceAtAll) {
  FakeDirect3D d3d;
  d3d.adapters.push_back(FakeDirect3D::StandardAdapter());
  d3d.adapters[0].halCaps.Caps2 = 0;
  // With the windowed capability removed from REF as well, there is no device left to fall back
  // on, so this is an error and not a warning.
  d3d.adapters[0].refCaps.Caps2 = 0;
  EXPECT_EQ(Build(d3d).result, D3DAPPERR_NOWINDOWABLEDEVICES);
  FakeDirect3D empty;
  EXPECT_EQ(Build(empty).result, D3DAPPERR_NOCOMPATIBLEDEVICES);
}

TEST(DeviceEnumerationTest, ManyModesAndAdaptersNeverOverflowTheTables) {
  FakeDirect3D d3d;
  FakeDirect3D::Adapter big = FakeDirect3D::StandardAdapter();
  big.modes.clear();
  // The 400 widths from 640 to 1039 are all different, so dropping repeats cannot shorten the list
  // and only the table limit can.
  for (UINT w = 640; w < 640 + 400; ++w) {
    big.modes.push_back({w, 480, 60, D3DFMT_X8R8G8B8});
  }
  for (int i = 0; i < 14; ++i) {
    d3d.adapters.push_back(big);
  }
  const Built built = Build(d3d);
  ASSERT_EQ(built.result, S_OK);
  // Adapters and modes beyond the limits are left out without failing the build, so the counts
  // stop exactly at the table sizes.
  EXPECT_EQ(built.list->numAdapters, kMaxAdapters);
  EXPECT_EQ(built.list->adapters[0].devices[0].numModes, kMaxModesPerDevice);
}

}  // namespace
