// Scaling of file images and building of their mip levels (stb_image_resize
// is compiled here, privately).
#include "platform/TextureImageScale.h"

#include <algorithm>
#include <cstring>

#include "platform/D3D8Interfaces.h"
#include "platform/DeviceBase.h"
#include "platform/ImageDecode.h"
#include "platform/TexelDecode.h"
#include "platform/TexelEncode.h"

#define STB_IMAGE_RESIZE_STATIC
// stb checks that each output texel's filter weights sum to within 10% of 1,
// then normalises them anyway; the triangle filter shrinking by less than
// half sums to 0.89 at worst and trips that check. Its checks are internal
// consistency checks (off in release builds), so they are off here too.
#define STBIR_ASSERT(x) ((void)0)
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#pragma clang diagnostic ignored "-Wsign-compare"
#pragma clang diagnostic ignored "-Wmissing-field-initializers"
#pragma clang diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_image_resize.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

namespace {

// Turns a decoded file image into the mip levels of a texture and writes them into it.
// FillTextureFromFileImage takes the size from the texture, has BuildTextureLevels make the whole
// set in memory, and only then writes to the texture. LevelBuilder works from level 0 downwards
// and either copies a stored level or scales, corrects the alpha and encodes a new one. A made
// level below the top starts from the level above it, so the order of levels matters. Scaling
// works on 32-bit ARGB words whatever the stored format is.
constexpr uint32_t kFilterNone = 1, kFilterPoint = 2, kFilterTriangle = 4, kFilterBox = 5;
constexpr uint32_t kMirrorU = 0x10000, kMirrorV = 0x20000;

// True for 256 to 64 and for 64 to 256, false for 100 to 64. Neither side may be 0 because of the
// remainders; ScaleArgbPixels returns early for zero sizes.
bool WholeFactor(uint32_t from, uint32_t to) { return from % to == 0 || to % from == 0; }

// Each axis is judged alone: 100x64 to 128x32 with the triangle code gets the triangle filter
// across and the box filter down.
stbir_filter AxisFilter(uint32_t from, uint32_t to, uint32_t code) {
    if (WholeFactor(from, to) || code == kFilterBox) return STBIR_FILTER_BOX;
    return STBIR_FILTER_TRIANGLE;
}

ArgbPixels Nearest(const ArgbPixels& src, uint32_t width, uint32_t height) {
    ArgbPixels out{width, height, std::vector<uint32_t>(size_t(width) * height)};
    for (uint32_t y = 0; y < height; ++y) {
        // Takes the source row under the centre of the target row, in whole numbers: from 4 rows
        // to 2, y = 0 gives 1 * 4 / 4 = 1 and y = 1 gives 3 * 4 / 4 = 3. As 2y + 1 is below 2 *
        // height, the result stays inside the source.
        const uint32_t sy = uint32_t((uint64_t{y} * 2 + 1) * src.height / (uint64_t{height} * 2));
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t sx = uint32_t((uint64_t{x} * 2 + 1) * src.width / (uint64_t{width} * 2));
            out.texels[size_t(y) * width + x] = src.texels[size_t(sy) * src.width + sx];
        }
    }
    return out;
}

void MakeAlphaBinary(ArgbPixels* image) {
    // Filtering blends 0 and 255 into values between them; this undoes it and leaves the colour
    // bits alone: 0x7F102030 becomes 0x00102030, 0x80102030 becomes 0xFF102030.
    for (uint32_t& t : image->texels) t = (t & 0x00FFFFFFu) | ((t >> 24) >= 128 ? 0xFF000000u : 0);
}

// The size is set before the decoding, so after false `out` may have a size without matching
// texels and must not be used.
bool DecodeLevel(D3DFORMAT format, const ImageLevel& level, ArgbPixels* out) {
    out->width = level.width;
    out->height = level.height;
    return DecodeLevelToArgb(format, level.width, level.height, level.bytes.data(), level.bytes.size(), level.pitch,
                             &out->texels);
}

// The stored level as it is, repacked to its tight pitch. False when the
// level's bytes do not hold its size.
bool CopyStored(D3DFORMAT format, const ImageLevel& level, ImageLevel* out) {
    const uint64_t pitch = LevelPitch(format, level.width, level.height);
    // Dividing the size by the pitch gives rows of blocks for DXT without a separate case: 8x8
    // DXT1 has pitch 16 and size 32, so 2 rows.
    const uint64_t rows = pitch ? LevelByteSize(format, level.width, level.height) / pitch : 0;
    // The last row needs only its tight bytes, not the full stored pitch. The test for pitch 0
    // comes first, so rows is at least 1 when 1 is taken from it.
    if (pitch == 0 || level.pitch < pitch || uint64_t{level.pitch} * (rows - 1) + pitch > level.bytes.size())
        return false;
    out->width = level.width;
    out->height = level.height;
    out->pitch = uint32_t(pitch);
    out->bytes.resize(size_t(pitch * rows));
    for (uint64_t r = 0; r < rows; ++r)
        std::memcpy(out->bytes.data() + r * pitch, level.bytes.data() + r * level.pitch, size_t(pitch));
    return true;
}

bool SizeIsLoadable(const TextureSize& size) {
    return size.width != 0 && size.height != 0 && size.width <= kImageMaxDimension &&
           size.height <= kImageMaxDimension && uint64_t{size.width} * size.height <= kImageMaxTexels;
}

// Builds the levels once the inputs are checked; false when the file's
// level 0 (or a level it needs to halve from) cannot be decoded.
class LevelBuilder {
public:
    LevelBuilder(const TextureImage& file, D3DFORMAT format, uint32_t filter, uint32_t mipFilter, D3DCOLOR key)
        : file_(file), format_(format), filter_(filter), mipFilter_(mipFilter), key_(key) {}

    bool Build(const TextureSize& size, TextureImage* out) {
        const uint32_t full = FullMipChainLength(size.width, size.height);
        const uint32_t levels = size.levels == 0 ? full : std::min(size.levels, full);
        for (uint32_t i = 0; i < levels; ++i) {
            // A side stops at 1 while the other goes on halving: 8x2, 4x1, 2x1, 1x1.
            const uint32_t w = std::max(1u, size.width >> i), h = std::max(1u, size.height >> i);
            ImageLevel level;
            // A stored level with too few bytes is made instead; CopyStored has not touched
            // `level` when it returns false.
            if (CanCopy(i, w, h) && CopyStored(format_, file_.levels[i], &level)) {
                // last_ no longer matches the level just above, so the next made level must decode
                // the copied one.
                haveLast_ = false;
            } else if (!Make(i, w, h, out, &level)) {
                return false;
            }
            out->levels.push_back(std::move(level));
        }
        return true;
    }

private:
    // A colour key rules out copying, because the stored bytes do not have it applied.
    bool CanCopy(uint32_t i, uint32_t w, uint32_t h) const {
        return format_ == file_.format && key_ == 0 && i < file_.levels.size() && file_.levels[i].width == w &&
               file_.levels[i].height == h;
    }

    // The file's level 0 in A8R8G8B8 with the colour key applied, decoded once.
    const ArgbPixels* Base() {
        // The attempt is remembered apart from its result, so a failed decode is not repeated.
        // When every level can be copied, this decode does not happen at all.
        if (!baseTried_) {
            baseTried_ = true;
            baseOk_ = DecodeLevel(file_.format, file_.levels[0], &base_);
            if (baseOk_ && key_ != 0)
                for (uint32_t& t : base_.texels)
                    if (t == key_) t = 0;
            // Tested after the colour key is applied: keyed texels have alpha 0, so an opaque file
            // with a key still counts as binary and its made levels keep hard edges.
            binaryAlpha_ = baseOk_ && HasOnlyBinaryAlpha(base_);
        }
        return baseOk_ ? &base_ : nullptr;
    }

    bool Make(uint32_t i, uint32_t w, uint32_t h, const TextureImage* out, ImageLevel* level) {
        // Needed for lower levels too, even when they are scaled from the level above, since this
        // call also sets binaryAlpha_.
        const ArgbPixels* base = Base();
        if (!base) return false;
        ArgbPixels above;
        const ArgbPixels* from = base;
        // The whole value is replaced, not just its low byte: D3DX_DEFAULT has all bits set and
        // would otherwise switch on both mirror flags.
        uint32_t code = (filter_ & 0xFF) == 0 || (filter_ & 0xFF) == 0xFF ? kFilterTriangle : filter_;
        if (i > 0) {
            code = (mipFilter_ & 0xFF) == 0 || (mipFilter_ & 0xFF) == 0xFF ? kFilterBox : mipFilter_;
            // Texels kept from the last made level are used as they were before encoding, so the
            // losses of 16-bit or DXT formats do not add up down the chain.
            if (haveLast_) {
                from = &last_;
            } else {
                // Build appends levels in order, so level i - 1 is already in `out` here.
                if (!DecodeLevel(format_, out->levels[i - 1], &above)) return false;
                from = &above;
            }
        }
        ArgbPixels made = ScaleArgbPixels(*from, w, h, code);
        if (binaryAlpha_) MakeAlphaBinary(&made);
        if (!EncodeLevelFromArgb(format_, w, h, made.texels.data(), level)) return false;
        // Replaced only now, because `from` may point at last_ during the scaling and the encoder
        // reads `made`.
        last_ = std::move(made);
        haveLast_ = true;
        return true;
    }

    // Held by reference, so the file image must outlive the builder.
    const TextureImage& file_;
    const D3DFORMAT format_;
    const uint32_t filter_, mipFilter_;
    const D3DCOLOR key_;
    ArgbPixels base_, last_;
    bool baseTried_ = false, baseOk_ = false, binaryAlpha_ = false, haveLast_ = false;
};

}  // namespace

ArgbPixels ScaleArgbPixels(const ArgbPixels& source, uint32_t width, uint32_t height, uint32_t filter) {
    if (source.width == 0 || source.height == 0 || width == 0 || height == 0 ||
        source.texels.size() != size_t(source.width) * source.height)
        return {};
    // Comes before the filter is looked at, so an unchanged size is not blurred by a triangle
    // filter.
    if (source.width == width && source.height == height) return source;
    const uint32_t code = filter & 0xFF;
    if (code == kFilterNone || code == kFilterPoint) return Nearest(source, width, height);
    ArgbPixels out{width, height, std::vector<uint32_t>(size_t(width) * height)};
    // Mirrored axes hold their edge texels (stb's own reflection reads out of
    // bounds when the filter reaches further than the image is wide).
    const stbir_edge edgeU = (filter & kMirrorU) ? STBIR_EDGE_CLAMP : STBIR_EDGE_WRAP;
    const stbir_edge edgeV = (filter & kMirrorV) ? STBIR_EDGE_CLAMP : STBIR_EDGE_WRAP;
    // Words are stored B, G, R, A in memory: four channels filtered alike.
    const int ok = stbir_resize(source.texels.data(), int(source.width), int(source.height), int(source.width * 4),
                                out.texels.data(), int(width), int(height), int(width * 4), STBIR_TYPE_UINT8, 4,
                                STBIR_ALPHA_CHANNEL_NONE, 0, edgeU, edgeV, AxisFilter(source.width, width, code),
                                AxisFilter(source.height, height, code), STBIR_COLORSPACE_LINEAR, nullptr);
    // The resizer can fail, for instance when it gets no working memory; the nearest texel needs
    // none beyond the output.
    if (!ok) return Nearest(source, width, height);
    return out;
}

// An image without texels counts as binary.
bool HasOnlyBinaryAlpha(const ArgbPixels& image) {
    return std::all_of(image.texels.begin(), image.texels.end(), [](uint32_t t) {
        const uint32_t a = t >> 24;
        return a == 0 || a == 0xFF;
    });
}

// `out` is emptied before `file` is read, so the two must be different objects.
bool BuildTextureLevels(const TextureImage& file, const TextureSize& size, D3DFORMAT format, uint32_t filter,
                        uint32_t mipFilter, D3DCOLOR colorKey, TextureImage* out) {
    *out = TextureImage{};
    if (file.levels.empty() || !IsTextureImageFormat(format) || !IsTextureImageFormat(file.format) ||
        !SizeIsLoadable(size))
        return false;
    // Levels gather here, so a failure halfway leaves `out` empty rather than partly filled.
    TextureImage built;
    built.width = size.width;
    built.height = size.height;
    built.format = format;
    built.fileKind = file.fileKind;
    LevelBuilder builder(file, format, filter, mipFilter, colorKey);
    if (!builder.Build(size, &built)) return false;
    *out = std::move(built);
    return true;
}

bool CopyImageLevelToLocked(const ImageLevel& level, D3DFORMAT format, const D3DLOCKED_RECT& rect) {
    const uint64_t pitch = LevelPitch(format, level.width, level.height);
    // The sign is tested before the cast: a negative pitch turned into 64 unsigned bits would be
    // huge and pass the size test.
    if (pitch == 0 || !rect.pBits || rect.Pitch < 0 || uint64_t(rect.Pitch) < pitch || level.pitch < pitch)
        return false;
    const uint64_t rows = LevelByteSize(format, level.width, level.height) / pitch;
    if (uint64_t{level.pitch} * (rows - 1) + pitch > level.bytes.size()) return false;
    for (uint64_t r = 0; r < rows; ++r)
        std::memcpy(static_cast<uint8_t*>(rect.pBits) + r * uint64_t(rect.Pitch), level.bytes.data() + r * level.pitch,
                    size_t(pitch));
    return true;
}

HRESULT FillTextureFromFileImage(IDirect3DTexture8* texture, const TextureImage& file, D3DFORMAT format,
                                 uint32_t filter, uint32_t mipFilter, D3DCOLOR colorKey) {
    if (!texture) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC top;
    if (FAILED(texture->GetLevelDesc(0, &top)) || top.Format != format) return D3DXERR_INVALIDDATA;
    const TextureSize size{top.Width, top.Height, uint32_t(texture->GetLevelCount())};
    // A failure to build leaves the texture as it was, but a failure in the loop below leaves the
    // levels already written.
    TextureImage built;
    if (!BuildTextureLevels(file, size, format, filter, mipFilter, colorKey, &built) ||
        built.levels.size() != size.levels)
        return D3DXERR_INVALIDDATA;
    for (uint32_t i = 0; i < size.levels; ++i) {
        D3DSURFACE_DESC desc;
        if (FAILED(texture->GetLevelDesc(i, &desc)) || desc.Width != built.levels[i].width ||
            desc.Height != built.levels[i].height)
            return D3DXERR_INVALIDDATA;
        // Render targets cannot be locked: their levels are written whole.
        auto* memory = dynamic_cast<MemoryTexture*>(texture);
        // The cast gives null for another texture class, which then takes the lock path.
        if (memory && memory->IsRenderTarget()) {
            const HRESULT hr = memory->WriteLevel(i, built.levels[i].bytes.data(), built.levels[i].pitch);
            if (FAILED(hr)) return hr;
            continue;
        }
        D3DLOCKED_RECT rect;
        const HRESULT hr = texture->LockRect(i, &rect, nullptr, 0);
        if (FAILED(hr)) return hr;
        const bool copied = CopyImageLevelToLocked(built.levels[i], format, rect);
        // Unlocked before the result is looked at, so a failed copy does not leave the level
        // locked.
        texture->UnlockRect(i);
        if (!copied) return D3DXERR_INVALIDDATA;
    }
    return S_OK;
}
