// 24-bit bitmap encoding.
#include "tools/BmpWriter.h"

#include <cstdint>

namespace datakit {
namespace {

// Builds a complete bitmap file in memory: a 54-byte header, then the pixel rows. Put16 and Put32
// append integers low byte first, whatever the host's byte order, and EncodeBmp24 calls them in
// the exact order of the header fields.
void Put16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

std::string EncodeBmp24(const KitImage& image) {
  // The pixel count must match the size exactly, because the loops below index argb without
  // further checks.
  if (image.width <= 0 || image.height <= 0 ||
      image.argb.size() != static_cast<size_t>(image.width) * image.height) {
    return {};
  }
  // Rounds the row up to a multiple of four: width 2 gives 6 bytes, and (6 + 3) & ~3 is 8.
  const uint32_t rowBytes = (static_cast<uint32_t>(image.width) * 3 + 3) & ~3u;
  const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(image.height);
  std::string out;
  out.reserve(54 + pixelBytes);
  out += "BM";
  Put32(out, 54 + pixelBytes);  // file size
  Put32(out, 0);                // reserved
  Put32(out, 54);               // offset of the pixels
  Put32(out, 40);               // info header size
  Put32(out, static_cast<uint32_t>(image.width));
  Put32(out, static_cast<uint32_t>(image.height));  // positive: bottom-up
  Put16(out, 1);                                    // planes
  Put16(out, 24);                                   // bits per pixel
  Put32(out, 0);                                    // no compression
  Put32(out, pixelBytes);
  Put32(out, 2835);  // 72 dpi
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = image.height - 1; y >= 0; --y) {
    const uint32_t* row = &image.argb[static_cast<size_t>(y) * image.width];
    for (int x = 0; x < image.width; ++x) {
      // The low byte of an ARGB value is blue, so this gives the blue, green, red order that
      // bitmaps use.
      out.push_back(static_cast<char>(row[x] & 0xFF));
      out.push_back(static_cast<char>((row[x] >> 8) & 0xFF));
      out.push_back(static_cast<char>((row[x] >> 16) & 0xFF));
    }
    // Zero to three bytes of padding; a row of width 2 gets two.
    out.append(rowBytes - static_cast<uint32_t>(image.width) * 3, '\0');
  }
  return out;
}

}  // namespace datakit
