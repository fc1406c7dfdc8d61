// Texture size and level choice for textures loaded from files.
#include "platform/TextureSizeRule.h"

#include "platform/TextureImage.h"

namespace {

// Chooses each side of the texture on its own, then counts the levels from the sides as already
// cut to the device's maximum.
uint32_t LargestPowerOfTwoAtMost(uint32_t value) {
    uint32_t p = 1;
    while (p <= value / 2) p *= 2;
    return p;
}

uint32_t ChooseSide(uint32_t fileSide, uint32_t requested, uint32_t maxSide) {
    const bool fromFile = requested == 0 || requested == D3DX_DEFAULT;
    uint32_t side = fromFile ? NextPowerOfTwo(fileSide) : requested;
    // With a maximum of 1000, a file side of 600 rounds to 1024 and is cut to 512, while a
    // requested 1200 becomes 1000.
    if (maxSide != 0 && side > maxSide) side = fromFile ? LargestPowerOfTwoAtMost(maxSide) : maxSide;
    return side;
}

}  // namespace

uint32_t NextPowerOfTwo(uint32_t value) {
    // The loop stops at 2^31 because one more doubling would wrap to 0 and then never reach the
    // value.
    uint32_t p = 1;
    while (p < value && p < 0x80000000u) p *= 2;
    return p;
}

TextureSize ChooseTextureSize(uint32_t fileWidth, uint32_t fileHeight, uint32_t requestedWidth,
                              uint32_t requestedHeight, uint32_t requestedLevels, const D3DCAPS8& caps) {
    TextureSize size;
    size.width = ChooseSide(fileWidth, requestedWidth, caps.MaxTextureWidth);
    size.height = ChooseSide(fileHeight, requestedHeight, caps.MaxTextureHeight);
    const uint32_t full = FullMipChainLength(size.width, size.height);
    const bool wholeChain = requestedLevels == 0 || requestedLevels == D3DX_DEFAULT || requestedLevels > full;
    size.levels = wholeChain ? full : requestedLevels;
    return size;
}
