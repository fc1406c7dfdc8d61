// Drawing the interface art.
#include "tools/InterfaceArt.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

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

// A dark panel framed in gold. The text boxes' one (496 x 216) holds a
// 460 x 195 text area at (15, 7) and the page arrows at x 462; the choice
// boxes' one (400 x 164) a 355 x 140 list at (12, 12) and the arrows at
// x 372.
KitImage Panel(int width, int height) {
  KitImage image = Blank(width, height, 0xE8101830u);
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

// Whether (x, y) lies inside the ellipse around (cx, cy).
bool InEllipse(int x, int y, float cx, float cy, float rx, float ry) {
  const float dx = (static_cast<float>(x) - cx) / rx, dy = (static_cast<float>(y) - cy) / ry;
  return dx * dx + dy * dy <= 1.0f;
}

void Ellipse(KitImage& image, float cx, float cy, float rx, float ry, uint32_t argb) {
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (InEllipse(x, y, cx, cy, rx, ry)) Put(image, x, y, argb);
}

// A stroke of the thickness from (x0, y0) to (x1, y1).
void Line(KitImage& image, int x0, int y0, int x1, int y1, int thickness, uint32_t argb) {
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= steps; ++i) {
    const int x = x0 + (x1 - x0) * i / std::max(steps, 1), y = y0 + (y1 - y0) * i / std::max(steps, 1);
    Fill(image, x, y, x + thickness, y + thickness, argb);
  }
}

// The dialog's OK button, 64 x 40, with the letters O and K; pressed, it
// is darker and its letters pale.
KitImage OkButton(bool pressed) {
  KitImage image = Blank(64, 40);
  const uint32_t face = pressed ? 0xFF4A3414u : 0xFF705020u;
  VerticalGradient(image, 0, 0, 64, 40, pressed ? 0xFF3A2810u : 0xFF907030u, pressed ? 0xFF5A4018u : 0xFF503810u);
  Frame(image, 0, 2, pressed ? kPale : kGold);
  const uint32_t ink = pressed ? kPale : 0xFFFFF8E0u;
  Ellipse(image, 22, 20, 10, 12, ink);
  Ellipse(image, 22, 20, 6.5f, 8.5f, face);
  Fill(image, 36, 8, 40, 33, ink);
  Line(image, 39, 20, 48, 8, 3, ink);
  Line(image, 39, 19, 48, 30, 3, ink);
  return image;
}

// The greeter's portrait for the conversation panel, 192 x 120: a face in
// a green hood on a dusk background.
KitImage GreeterPortrait() {
  KitImage image = Blank(192, 120);
  VerticalGradient(image, 0, 0, 192, 120, 0xF0203848u, 0xF0102018u);
  Ellipse(image, 96, 70, 44, 52, 0xFF30A040u);   // hood
  Fill(image, 40, 100, 152, 120, 0xFF30A040u);    // shoulders
  Ellipse(image, 96, 68, 26, 32, 0xFFF0D0B0u);   // face
  Ellipse(image, 86, 60, 3.5f, 4.5f, 0xFF202020u);
  Ellipse(image, 106, 60, 3.5f, 4.5f, 0xFF202020u);
  Line(image, 87, 82, 105, 82, 2, 0xFF803030u);  // smile
  Put(image, 86, 81, 0xFF803030u);
  Put(image, 107, 81, 0xFF803030u);
  Frame(image, 0, 3, kGold);
  return image;
}

}  // namespace

std::vector<InterfaceArtFile> MakeInterfaceArt() {
  return {
      {"interface\\textbox.dds", Panel(496, 216)},
      {"interface\\arrow_up.dds", Arrow(true, kGold)},
      {"interface\\arrow_up_2.dds", Arrow(true, kPale)},
      {"interface\\arrow_down.dds", Arrow(false, kGold)},
      {"interface\\arrow_down_2.dds", Arrow(false, kPale)},
      {"interface\\small_textbox.dds", Panel(400, 164)},
      {"interface\\dialog_ok.dds", OkButton(false)},
      {"interface\\dialog_ok_2.dds", OkButton(true)},
      {"interface\\greeter_face.dds", GreeterPortrait()},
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
