// Fuzzes the DDS reader: any bytes either fail or give levels whose byte
// counts match their sizes and which decode to A8R8G8B8 texels.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/DdsReader.h"
#include "tests/fuzz/FuzzSupport.h"
#include "platform/TexelDecode.h"

namespace {

void CheckImage(const TextureImage& image) {
    if (image.levels.empty() || image.width == 0 || image.height == 0) std::abort();
    std::vector<uint32_t> argb;
    for (const ImageLevel& level : image.levels) {
        if (level.bytes.size() != LevelByteSize(image.format, level.width, level.height)) std::abort();
        if (!DecodeLevelToArgb(image.format, level.width, level.height, level.bytes.data(), level.bytes.size(),
                               level.pitch, &argb))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Own copy, so that reads past the end are caught.
    const std::vector<uint8_t> bytes(data, data + size);
    TextureImage image;
    if (SUCCEEDED(ReadDds(bytes.data(), bytes.size(), "fuzz.dds", &image))) CheckImage(image);
    else if (!image.levels.empty()) std::abort();
    return 0;
}
