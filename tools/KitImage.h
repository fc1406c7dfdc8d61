// Images the data kit generates for textures: 32-bit ARGB pixels, top row
// first, made from a few simple patterns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

struct KitImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;  // width * height pixels, top row first
};

// Makes a pattern image: "solid" (colour a), "checker" (8-pixel squares of
// a and b), "gradient" (a at the top to b at the bottom), "noise" (a and b
// mixed by a fixed pseudo-random sequence, the same on every run). Sizes
// are clamped to 1..4096; an unknown pattern gives false.
bool MakePatternImage(const std::string& pattern, int width, int height, uint32_t a, uint32_t b, KitImage* out);

}  // namespace datakit
