// Writer of uncompressed Windows bitmaps (24-bit, bottom-up rows padded to
// four bytes), the plainest image file the texture loader reads.
#pragma once

#include <string>

#include "tools/KitImage.h"

namespace datakit {

// The file's bytes; the alpha channel is dropped. An empty image gives "".
std::string EncodeBmp24(const KitImage& image);

}  // namespace datakit
