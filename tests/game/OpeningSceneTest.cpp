// The demo's opening scene as the real program draws it headless with the
// fixed clock: frame 150 (the town has settled, Rulvan stands facing the old
// oak), shrunk to a fifth of each side, compared with the stored picture
// tests/game/data/opening_scene.png (160 by 120) within a tolerance.
//
// The stored picture is made by this test: when it is missing, or when the
// environment has ENGINE_REFRESH_SCREENSHOTS=1, the test writes it and skips.
// To refresh it after a change to what the opening shows:
//   ENGINE_REFRESH_SCREENSHOTS=1 ctest --test-dir build-ci -R OpeningScene
// then look at the picture and commit it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ImageDecode.h"
#include "platform/ImageEncode.h"
#include "platform/PixelHarness.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempFolder.h"
#include "tools/DemoBuilder.h"

namespace {

#ifndef RULVAN_PROGRAM
#define RULVAN_PROGRAM ""
#endif

constexpr int kFrame = 150;
constexpr int kShrink = 5;
// Per pixel of the shrunk picture: the mean channel difference allowed, and
// how many pixels may differ by more than kFarOff (particles, the walker).
constexpr double kMeanTolerance = 6.0;
constexpr double kFarOffShare = 0.02;
constexpr int kFarOff = 48;

std::string StoredPath() { return std::string(ENGINE_SOURCE_DIR) + "/tests/game/data/opening_scene.png"; }

// An RGB PNG file: false when it cannot be written.
bool WriteRgbPng(const std::string& path, const PixelImage& image) {
  std::vector<uint8_t> bytes;
  if (!EncodePng(image.width, image.height, image.argb.data(), false, &bytes)) return false;
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

bool ReadPng(const std::string& path, PixelImage* out) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  TextureImage image;
  if (bytes.empty() || FAILED(DecodeImageFile(bytes.data(), bytes.size(), path.c_str(), &image)) ||
      image.levels.empty() || FormatBlockBytes(image.format) != 4)
    return false;
  const ImageLevel& level = image.levels[0];
  out->width = level.width;
  out->height = level.height;
  out->argb.resize(size_t(level.width) * level.height);
  for (uint32_t y = 0; y < level.height; ++y)
    std::memcpy(&out->argb[size_t(y) * level.width], &level.bytes[size_t(y) * level.pitch], size_t(level.width) * 4);
  for (uint32_t& p : out->argb) p |= 0xFF000000u;
  return true;
}

// Each kShrink x kShrink block averaged into one pixel.
PixelImage Shrink(const PixelImage& in) {
  PixelImage out;
  out.width = in.width / kShrink;
  out.height = in.height / kShrink;
  for (UINT y = 0; y < out.height; ++y) {
    for (UINT x = 0; x < out.width; ++x) {
      uint32_t sum[3] = {0, 0, 0};
      for (int dy = 0; dy < kShrink; ++dy)
        for (int dx = 0; dx < kShrink; ++dx)
          for (int c = 0; c < 3; ++c) sum[c] += (in.At(x * kShrink + dx, y * kShrink + dy) >> (8 * c)) & 0xFF;
      uint32_t pixel = 0xFF000000u;
      for (int c = 0; c < 3; ++c) pixel |= (sum[c] / (kShrink * kShrink)) << (8 * c);
      out.argb.push_back(pixel);
    }
  }
  return out;
}

TEST(OpeningSceneTest, TheFirstFramesLookAsStored) {
  if (std::string(RULVAN_PROGRAM).empty()) GTEST_SKIP() << "the program is not built";
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(datakit::BuildDemoFolder(std::string(ENGINE_SOURCE_DIR) + "/demo", folder.Path(), &error)) << error;
  const std::string shot = folder.File("opening.png");
  const ChildResult run = RunChild(CopyProgramInto(RULVAN_PROGRAM, folder), {"-DEBUG"},
                                   ReplayEnvironment(kFrame, "", std::to_string(kFrame) + ":" + shot), 240);
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.status, 0);
  PixelImage full;
  ASSERT_TRUE(ReadPng(shot, &full)) << "no screenshot was written";
  ASSERT_EQ(full.width, 800u);
  ASSERT_EQ(full.height, 600u);
  const PixelImage got = Shrink(full);
  const char* refresh = std::getenv("ENGINE_REFRESH_SCREENSHOTS");
  PixelImage stored;
  if ((refresh != nullptr && std::strcmp(refresh, "1") == 0) || !ReadPng(StoredPath(), &stored)) {
    ASSERT_TRUE(WriteRgbPng(StoredPath(), got));
    GTEST_SKIP() << "stored picture written to " << StoredPath() << ": look at it and commit it";
  }
  ASSERT_EQ(stored.width, got.width);
  ASSERT_EQ(stored.height, got.height);
  double total = 0;
  size_t farOff = 0;
  for (size_t i = 0; i < got.argb.size(); ++i) {
    const int d = ChannelDistance(got.argb[i], stored.argb[i]);
    total += d;
    farOff += d > kFarOff;
  }
  const double mean = total / double(got.argb.size());
  const double share = double(farOff) / double(got.argb.size());
  const std::string failure = PixelHarness::FailureFolder() + "/opening_scene.png";
  if (mean > kMeanTolerance || share > kFarOffShare) WriteRgbPng(failure, got);
  EXPECT_LE(mean, kMeanTolerance) << "the picture drawn is at " << failure;
  EXPECT_LE(share, kFarOffShare) << "the picture drawn is at " << failure;
}

}  // namespace
