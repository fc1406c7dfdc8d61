// Fuzzes the image-file decoder (BMP, PNG, JPG, TGA through stb_image, DDS
// through our reader): any bytes either fail with an empty image or give
// level 0 with the byte count of its size and format; small images are then
// scaled and given their mip chain as the texture loader does.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/fuzz/FuzzSupport.h"
#include "platform/ImageDecode.h"
#include "platform/TexelDecode.h"
#include "platform/TextureImageScale.h"

namespace {

// Builds the levels at the rounded-up size and at an odd explicit one.
void CheckScaling(const TextureImage& image) {
    if (uint64_t{image.width} * image.height > 64 * 64) return;  // keep runs fast
    D3DCAPS8 caps;
    const TextureSize sizes[] = {
        ChooseTextureSize(image.width, image.height, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, caps),
        TextureSize{5, 3, 0}};
    for (const TextureSize& size : sizes) {
        TextureImage built;
        if (!BuildTextureLevels(image, size, image.format, 4, 5, 0, &built)) std::abort();
        if (built.levels.size() != FullMipChainLength(size.width, size.height)) std::abort();
        for (const ImageLevel& level : built.levels)
            if (level.bytes.size() != LevelByteSize(image.format, level.width, level.height)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    TextureImage image;
    if (FAILED(DecodeImageFile(bytes.data(), bytes.size(), "fuzz.img", &image))) {
        if (!image.levels.empty()) std::abort();
        return 0;
    }
    if (image.levels.empty()) std::abort();
    const ImageLevel& level = image.levels[0];
    if (level.width != image.width || level.height != image.height) std::abort();
    if (level.bytes.size() != LevelByteSize(image.format, level.width, level.height)) std::abort();
    std::vector<uint32_t> argb;
    if (!DecodeLevelToArgb(image.format, level.width, level.height, level.bytes.data(), level.bytes.size(),
                           level.pitch, &argb))
        std::abort();
    CheckScaling(image);
    return 0;
}
