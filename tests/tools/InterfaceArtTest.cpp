// The interface art the data kit draws: every file decodes at the size its
// picture needs, the panels hold their text areas, page arrows and OK
// button, and the pointer's tip is its top-left pixel.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/ImageDecode.h"
#include "tools/GeneratedTextures.h"
#include "tools/InterfaceArt.h"

namespace {

using namespace datakit;

uint32_t PixelAt(const KitImage& image, int x, int y) {
  return image.argb[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)];
}

TEST(InterfaceArtTest, EveryFileDecodesAtItsSize) {
  std::map<std::string, std::pair<int, int>> sizes;
  for (const InterfaceArtFile& art : MakeInterfaceArt()) {
    const std::string bytes = EncodeDdsImage(art.image);
    TextureImage decoded;
    ASSERT_EQ(DecodeImageFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), art.file.c_str(), &decoded),
              S_OK)
        << art.file;
    EXPECT_EQ(int(decoded.width), art.image.width) << art.file;
    EXPECT_EQ(int(decoded.height), art.image.height) << art.file;
    sizes[art.file] = {art.image.width, art.image.height};
  }
  // The console: text area 460 x 195 at (15, 7), arrows 24 wide at x 462.
  ASSERT_TRUE(sizes.count("interface\\textbox.dds"));
  EXPECT_GE(sizes["interface\\textbox.dds"].first, 462 + 24);
  EXPECT_GE(sizes["interface\\textbox.dds"].second, 180 + 24);
  for (const char* arrow : {"interface\\arrow_up.dds", "interface\\arrow_up_2.dds", "interface\\arrow_down.dds",
                            "interface\\arrow_down_2.dds"})
    EXPECT_TRUE(sizes.count(arrow)) << arrow;
  // The choice box's panel: list 355 x 140 at (12, 12), arrows at x 372 and
  // y 129; the default dialog's OK button inside the panel at (216, 165).
  ASSERT_TRUE(sizes.count("interface\\small_textbox.dds"));
  EXPECT_GE(sizes["interface\\small_textbox.dds"].first, 372 + 24);
  EXPECT_GE(sizes["interface\\small_textbox.dds"].second, 129 + 24);
  for (const char* ok : {"interface\\dialog_ok.dds", "interface\\dialog_ok_2.dds"}) {
    ASSERT_TRUE(sizes.count(ok)) << ok;
    EXPECT_LE(216 + sizes[ok].first, sizes["interface\\textbox.dds"].first) << ok;
    EXPECT_LE(165 + sizes[ok].second, sizes["interface\\textbox.dds"].second) << ok;
  }
}

TEST(InterfaceArtTest, ThePointersTipIsItsCorner) {
  for (const InterfaceArtFile& art : MakeInterfaceArt()) {
    if (art.file != "interface\\pointer.dds") continue;
    EXPECT_EQ(PixelAt(art.image, 0, 0) >> 24, 0xFFu);
    EXPECT_EQ(PixelAt(art.image, 15, 0) >> 24, 0u);
    return;
  }
  FAIL() << "no pointer";
}

}  // namespace
