// Mode order, starting-mode rules and the statistics texts.
#include "core/DeviceList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Checks the mode ordering, the choice of a starting mode and the two statistics texts, none of
// which needs a Direct3D device. Sorted applies ModeGoesBefore as the sort rule, and
// ChooseStartingMode then returns an index into that sorted array. An expected index is therefore
// a position after sorting, not the place where the mode is written in the case. First and last in
// the case names also refer to the sorted order.
std::vector<ModeRecord> Sorted(std::vector<ModeRecord> modes) {
  std::stable_sort(modes.begin(), modes.end(), ModeGoesBefore);
  return modes;
}

TEST(DeviceListTest, ModeOrderPutsHigherFormatCodesFirstThenSize) {
  const auto modes = Sorted({{1024, 768, D3DFMT_X8R8G8B8},
                             {640, 480, D3DFMT_R5G6B5},
                             {800, 600, D3DFMT_X8R8G8B8},
                             {800, 500, D3DFMT_X8R8G8B8},
                             {640, 480, D3DFMT_A1R5G5B5}});
  ASSERT_EQ(modes.size(), 5u);
  // The codes are 25 for A1R5G5B5, 23 for R5G6B5 and 22 for X8R8G8B8, so both 16-bit formats come
  // before the 32-bit one. Within a format the smaller width comes first, then the smaller height.
  EXPECT_EQ(modes[0].format, D3DFMT_A1R5G5B5);
  EXPECT_EQ(modes[1].format, D3DFMT_R5G6B5);
  EXPECT_EQ(modes[2].width, 800u);
  EXPECT_EQ(modes[2].height, 500u);
  EXPECT_EQ(modes[3].height, 600u);
  EXPECT_EQ(modes[4].width, 1024u);
}

TEST(DeviceListTest, StartingModeFollowsThePreferredModeRules) {
  const PreferredMode game{true, 800, 600, D3DFMT_X8R8G8B8};
  struct Case {
    const char* name;
    std::vector<ModeRecord> modes;
    PreferredMode preferred;
    int expected;
  };
  // In the first case the sorted order is R5G6B5 800, X8R8G8B8 640, X8R8G8B8 800, so the exact
  // match is at 2. In the second both 16-bit modes are 800 by 600 and the later one, at 1, is
  // taken. In the fourth X1R5G5B5 has code 24 and sorts ahead of R5G6B5, so the first 16-bit 640
  // by 480 is at 0.
  const std::vector<Case> cases = {
      {"exact mode", Sorted({{640, 480, D3DFMT_X8R8G8B8}, {800, 600, D3DFMT_R5G6B5}, {800, 600, D3DFMT_X8R8G8B8}}),
       game, 2},
      {"only 16-bit 800x600: the last such",
       Sorted({{800, 600, D3DFMT_A1R5G5B5}, {800, 600, D3DFMT_R5G6B5}, {1024, 768, D3DFMT_X8R8G8B8}}), game, 1},
      {"no 800x600: the first", Sorted({{1024, 768, D3DFMT_X8R8G8B8}, {640, 480, D3DFMT_R5G6B5}}), game, 0},
      {"no preference: first 16-bit 640x480",
       Sorted({{640, 480, D3DFMT_X8R8G8B8}, {640, 480, D3DFMT_R5G6B5}, {640, 480, D3DFMT_X1R5G5B5}}),
       PreferredMode{}, 0},
      {"no preference, 32-bit only: last 640x480",
       Sorted({{640, 480, D3DFMT_X8R8G8B8}, {640, 480, D3DFMT_A8R8G8B8}, {800, 600, D3DFMT_X8R8G8B8}}),
       PreferredMode{}, 2},  // X8R8G8B8 640, X8R8G8B8 800, A8R8G8B8 640
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseStartingMode(c.modes.data(), static_cast<int>(c.modes.size()), c.preferred), c.expected)
        << c.name;
  }
  // An empty list also answers 0, which is then not a valid index, so the count has to be checked
  // before the answer is used.
  EXPECT_EQ(ChooseStartingMode(nullptr, 0, game), 0);
}

TEST(DeviceListTest, DeviceStatisticsTexts) {
  char text[90];
  FormatDeviceStats(D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING, "Card", text);
  EXPECT_STREQ(text, "HAL (pure hw vp): Card");
  FormatDeviceStats(D3DDEVTYPE_REF, D3DCREATE_MIXED_VERTEXPROCESSING, "Card", text);
  // The adapter name is added for HAL but left out for REF and SW, which is why the null name
  // below is acceptable. REF also gets the word simulated before its processing mode.
  EXPECT_STREQ(text, "REF (simulated mixed vp)");
  FormatDeviceStats(D3DDEVTYPE_SW, D3DCREATE_SOFTWARE_VERTEXPROCESSING, "Card", text);
  EXPECT_STREQ(text, "SW (sw vp)");
  FormatDeviceStats(D3DDEVTYPE_REF, D3DCREATE_HARDWARE_VERTEXPROCESSING, nullptr, text);
  EXPECT_STREQ(text, "REF (simulated pure hw vp)");
}

TEST(DeviceListTest, DeviceStatisticsTextIsCutToItsField) {
  const std::string longName(300, 'x');
  char text[90];
  FormatDeviceStats(D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING, longName.c_str(), text);
  // The field of 90 includes the terminator. The prefix takes 13 characters, which leaves room for
  // 76 of the 300 in the name.
  EXPECT_EQ(std::string(text).size(), 89u);
  EXPECT_EQ(std::string(text).rfind("HAL (sw vp): xxx", 0), 0u);
}

TEST(DeviceListTest, FrameStatisticsShow32ForEvery32BitFormat) {
  char text[90];
  FormatFrameStats(59.5f, 800, 600, D3DFMT_A8R8G8B8, true, D3DFMT_D16, D3DMULTISAMPLE_NONE, text);
  EXPECT_STREQ(text, "59.50 fps (800x600x32) (D16)");
  FormatFrameStats(30.0f, 640, 480, D3DFMT_R5G6B5, true, D3DFMT_D24S8, D3DMULTISAMPLE_4_SAMPLES, text);
  EXPECT_STREQ(text, "30.00 fps (640x480x16) (D24S8) (4x Multisample)");
  FormatFrameStats(1.0f, 1, 1, D3DFMT_X8R8G8B8, false, D3DFMT_D16, D3DMULTISAMPLE_NONE, text);
  // The depth format is passed but not shown, because the flag before it says there is no depth
  // buffer. A multisample type of none is left out in the same way.
  EXPECT_STREQ(text, "1.00 fps (1x1x32)");
}

}  // namespace
