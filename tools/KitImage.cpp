// Pattern images for generated textures.
#include "tools/KitImage.h"

#include <algorithm>

namespace datakit {
namespace {

// Fills an image pixel by pixel from a named pattern and two colours. Mix blends the four 8-bit
// channels separately in signed arithmetic, so a falling channel works too: from 200 to 100 at
// weight 1 of 4 gives 175.
uint32_t Mix(uint32_t a, uint32_t b, int weight, int total) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int ca = static_cast<int>((a >> shift) & 0xFF);
    const int cb = static_cast<int>((b >> shift) & 0xFF);
    const int c = ca + (cb - ca) * weight / total;
    out |= static_cast<uint32_t>(c & 0xFF) << shift;
  }
  return out;
}

}  // namespace

bool MakePatternImage(const std::string& pattern, int width, int height, uint32_t a, uint32_t b, KitImage* out) {
  width = std::clamp(width, 1, 4096);
  height = std::clamp(height, 1, 4096);
  KitImage image;
  image.width = width;
  image.height = height;
  image.argb.resize(static_cast<size_t>(width) * height);
  // Restarting from the same seed in each call is what makes the noise repeatable.
  uint32_t seed = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t& pixel = image.argb[static_cast<size_t>(y) * width + x];
      if (pattern == "solid") {
        pixel = a;
      } else if (pattern == "checker") {
        // Columns 0 to 7 of the first row give colour a, and column 8 starts b.
        pixel = (((x / 8) + (y / 8)) % 2 == 0) ? a : b;
      } else if (pattern == "gradient") {
        // The last row gets exactly b; the lower bound of 1 avoids dividing by zero in a one-row
        // image.
        pixel = Mix(a, b, y, std::max(1, height - 1));
      } else if (pattern == "noise") {
        seed = seed * 1103515245u + 12345u;
        pixel = Mix(a, b, static_cast<int>((seed >> 16) & 0xFF), 255);
      } else {
        return false;
      }
    }
  }
  *out = std::move(image);
  return true;
}

}  // namespace datakit
