// Mip-level memory layout and rectangle locks.
#include "platform/TextureLevels.h"

#include <algorithm>

namespace {
// Keeps one byte buffer per mip level, filled with zeros at first, and hands out pointers into it
// as rectangle locks. Init sets the format and top size, from which each level's width, height,
// pitch and rows are worked out on request. Lock and Unlock share one flag per level, so a level
// has at most one lock at a time, whatever its rectangle.
UINT BlockBytes(D3DFORMAT f) { return f == D3DFMT_DXT1 ? 8 : 16; }
constexpr UINT kMaxSide = 16384;
}  // namespace

UINT TextureLevels::FullChainLength(UINT width, UINT height) {
    UINT n = 1;
    UINT side = std::max(width, height);
    while (side > 1) {
        side >>= 1;
        ++n;
    }
    return n;
}

bool TextureLevels::Init(D3DFORMAT format, UINT width, UINT height, UINT levels) {
    // Cleared before the checks, so a failed Init leaves no levels and the size queries answer 0.
    levels_.clear();
    locked_.clear();
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return false;
    if (!IsCompressedFormat(format) && FormatBytesPerPixel(format) == 0) return false;
    format_ = format;
    width_ = width;
    height_ = height;
    const UINT full = FullChainLength(width, height);
    const UINT count = (levels == 0 || levels > full) ? full : levels;
    // Must come before the loop that sizes the buffers: Pitch and Rows return 0 for a level not
    // yet in levels_.
    levels_.resize(count);
    locked_.assign(count, false);
    for (UINT i = 0; i < count; ++i) levels_[i].assign(size_t(Pitch(i)) * Rows(i), 0);
    return true;
}

UINT TextureLevels::Width(UINT level) const {
    return level < levels_.size() ? std::max(1u, width_ >> level) : 0;
}

UINT TextureLevels::Height(UINT level) const {
    return level < levels_.size() ? std::max(1u, height_ >> level) : 0;
}

UINT TextureLevels::Pitch(UINT level) const {
    if (level >= levels_.size()) return 0;
    if (IsCompressedFormat(format_)) return ((Width(level) + 3) / 4) * BlockBytes(format_);
    return Width(level) * FormatBytesPerPixel(format_);
}

UINT TextureLevels::Rows(UINT level) const {
    if (level >= levels_.size()) return 0;
    return IsCompressedFormat(format_) ? (Height(level) + 3) / 4 : Height(level);
}

HRESULT TextureLevels::Lock(UINT level, const RECT* rect, D3DLOCKED_RECT* out) {
    if (!out || level >= levels_.size() || locked_[level]) return D3DERR_INVALIDCALL;
    const int32_t w = int32_t(Width(level)), h = int32_t(Height(level));
    RECT r{0, 0, w, h};
    if (rect) r = *rect;
    // Right and bottom are exclusive, and an empty rectangle is refused.
    if (r.left < 0 || r.top < 0 || r.right > w || r.bottom > h || r.left >= r.right || r.top >= r.bottom)
        return D3DERR_INVALIDCALL;
    size_t offset;
    if (IsCompressedFormat(format_)) {
        // Right and bottom are not tested, as a small level ends inside a block: a 2x2 level has
        // right = 2.
        if ((r.left % 4) || (r.top % 4)) return D3DERR_INVALIDCALL;
        // For DXT1 64 texels wide the pitch is 128, so left 8, top 4 starts at 1 * 128 + 2 * 8 =
        // 144.
        offset = size_t(r.top / 4) * Pitch(level) + size_t(r.left / 4) * BlockBytes(format_);
    } else {
        offset = size_t(r.top) * Pitch(level) + size_t(r.left) * FormatBytesPerPixel(format_);
    }
    out->Pitch = int32_t(Pitch(level));
    out->pBits = levels_[level].data() + offset;
    locked_[level] = true;
    return S_OK;
}

HRESULT TextureLevels::Unlock(UINT level) {
    if (level >= levels_.size() || !locked_[level]) return D3DERR_INVALIDCALL;
    locked_[level] = false;
    return S_OK;
}
