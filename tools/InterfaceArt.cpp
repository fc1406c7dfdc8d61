// Drawing the interface art.
#include "tools/InterfaceArt.h"

#include <algorithm>
#include <cstdint>

#include "tools/GeneratedTextures.h"
#include "tools/KitFiles.h"

namespace datakit {
namespace {

constexpr uint32_t kClear = 0x00000000u;
constexpr uint32_t kGold = 0xFFD8B060u;
constexpr uint32_t kPale = 0xFFFFF0C0u;

KitImage Blank(int width, int height, uint32_t argb = kClear) {
  KitImage image;
  image.width = width;
  image.height = height;
  image.argb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), argb);
  return image;
}

void Put(KitImage& image, int x, int y, uint32_t argb) {
  if (x >= 0 && y >= 0 && x < image.width && y < image.height)
    image.argb[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] = argb;
}

void Fill(KitImage& image, int left, int top, int right, int bottom, uint32_t argb) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) Put(image, x, y, argb);
}

void Frame(KitImage& image, int inset, int thickness, uint32_t argb) {
  const int w = image.width, h = image.height;
  Fill(image, inset, inset, w - inset, inset + thickness, argb);
  Fill(image, inset, h - inset - thickness, w - inset, h - inset, argb);
  Fill(image, inset, inset, inset + thickness, h - inset, argb);
  Fill(image, w - inset - thickness, inset, w - inset, h - inset, argb);
}

// Rows from colour a at the top to colour b at the bottom.
void VerticalGradient(KitImage& image, int left, int top, int right, int bottom, uint32_t a, uint32_t b) {
  for (int y = top; y < bottom; ++y) {
    uint32_t c = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
      c |= static_cast<uint32_t>((ca + (cb - ca) * (y - top) / std::max(1, bottom - top - 1)) & 0xFF) << shift;
    }
    Fill(image, left, y, right, y + 1, c);
  }
}

// An arrow head filling the square, pointing up or down.
KitImage Arrow(bool up, uint32_t argb) {
  KitImage image = Blank(24, 24);
  for (int y = 4; y < 20; ++y) {
    const int row = up ? y - 4 : 19 - y;  // 0 at the tip
    Fill(image, 12 - row * 10 / 15 - 1, y, 12 + row * 10 / 15 + 1, y + 1, argb);
  }
  return image;
}

// Holds a 460 x 195 text area at (15, 7) and the page arrows at x 462.
KitImage Panel() {
  KitImage image = Blank(496, 216, 0xE8101830u);
  Frame(image, 0, 3, kGold);
  Frame(image, 5, 1, 0x80D8B060u);
  return image;
}

KitImage Title() {
  KitImage image = Blank(400, 64);
  VerticalGradient(image, 0, 0, 400, 64, 0xE0285028u, 0xE0402814u);
  Frame(image, 0, 3, kGold);
  Frame(image, 6, 1, 0xA0FFF0C0u);
  return image;
}

KitImage Button(bool pressed) {
  KitImage image = Blank(160, 40);
  VerticalGradient(image, 0, 0, 160, 40, pressed ? 0xFF203050u : 0xFF4070A8u, pressed ? 0xFF304870u : 0xFF203858u);
  const uint32_t light = 0xFF90B8E0u, dark = 0xFF101828u;
  Fill(image, 0, 0, 160, 2, pressed ? dark : light);
  Fill(image, 0, 0, 2, 40, pressed ? dark : light);
  Fill(image, 0, 38, 160, 40, pressed ? light : dark);
  Fill(image, 158, 0, 160, 40, pressed ? light : dark);
  return image;
}

// The bar: a clear strip on the left where the meter writes its
// percentage, then the bar itself, lighter on top.
constexpr int kMeterStrip = 32;

KitImage MeterBar() {
  KitImage image = Blank(200, 20);
  VerticalGradient(image, kMeterStrip, 2, 200, 18, 0xFF80F080u, 0xFF208030u);
  return image;
}

KitImage MeterBack() {
  KitImage image = Blank(200, 20);
  Fill(image, kMeterStrip - 2, 0, 200, 20, 0xB0000000u);
  Fill(image, kMeterStrip - 2, 0, 200, 1, kGold);
  Fill(image, kMeterStrip - 2, 19, 200, 20, kGold);
  Fill(image, kMeterStrip - 2, 0, kMeterStrip - 1, 20, kGold);
  Fill(image, 199, 0, 200, 20, kGold);
  return image;
}

// The bladder bar of the player: a dark frame behind, the yellow bar in
// front (the meter draws it at part opacity, cut to its value).
KitImage BladderBack() {
  KitImage image = Blank(200, 24, 0xA0101010u);
  Frame(image, 0, 2, kGold);
  return image;
}

KitImage BladderFront() {
  KitImage image = Blank(200, 24);
  VerticalGradient(image, 3, 3, 197, 21, 0xFFFFF080u, 0xFFD0A010u);
  return image;
}

// A pointer with its tip at the top-left corner, white edged in black.
KitImage Pointer() {
  KitImage image = Blank(16, 16);
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x <= y * 2 / 3 && x < 12; ++x) Put(image, x, y, 0xFF000000u);
  for (int y = 2; y < 12; ++y)
    for (int x = 1; x < y * 2 / 3; ++x) Put(image, x, y, 0xFFFFFFFFu);
  return image;
}

}  // namespace

std::vector<InterfaceArtFile> MakeInterfaceArt() {
  return {
      {"interface\\textbox.dds", Panel()},
      {"interface\\arrow_up.dds", Arrow(true, kGold)},
      {"interface\\arrow_up_2.dds", Arrow(true, kPale)},
      {"interface\\arrow_down.dds", Arrow(false, kGold)},
      {"interface\\arrow_down_2.dds", Arrow(false, kPale)},
      {"interface\\title.dds", Title()},
      {"interface\\button.dds", Button(false)},
      {"interface\\button_2.dds", Button(true)},
      {"interface\\meter.dds", MeterBar()},
      {"interface\\meter_back.dds", MeterBack()},
      {"interface\\pointer.dds", Pointer()},
      {"rulvan\\rulvan_bar_b.dds", BladderBack()},
      {"rulvan\\rulvan_bar_f.dds", BladderFront()},
  };
}

bool WriteInterfaceArt(const std::string& folder, std::string* error) {
  for (const InterfaceArtFile& art : MakeInterfaceArt()) {
    if (!WriteWholeFile(folder + "/" + ToRealRelative(art.file), EncodeDdsImage(art.image))) {
      *error = "cannot write " + art.file;
      return false;
    }
  }
  return true;
}

}  // namespace datakit
