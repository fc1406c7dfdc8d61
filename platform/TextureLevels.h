// The texel memory of a texture or image surface: every mip level in the
// format's own layout (top row first; block-compressed formats as rows of
// 4x4 blocks), with the rectangle locks the device layer hands out.
#pragma once

#include <vector>

#include "platform/D3D8Types.h"

class TextureLevels {
public:
    // levels 0 makes the full chain down to 1x1. False for a zero size, an
    // unknown format or a size too large to hold.
    bool Init(D3DFORMAT format, UINT width, UINT height, UINT levels);

    D3DFORMAT Format() const { return format_; }
    UINT LevelCount() const { return UINT(levels_.size()); }
    UINT Width(UINT level) const;
    UINT Height(UINT level) const;
    // Bytes from one row (one row of blocks when compressed) to the next.
    UINT Pitch(UINT level) const;
    // Rows of texels (of blocks when compressed) in the level.
    UINT Rows(UINT level) const;
    UINT Size(UINT level) const { return level < levels_.size() ? UINT(levels_[level].size()) : 0; }
    uint8_t* Data(UINT level) { return level < levels_.size() ? levels_[level].data() : nullptr; }
    const uint8_t* Data(UINT level) const { return level < levels_.size() ? levels_[level].data() : nullptr; }

    // Locks a rectangle (null: the whole level). D3DERR_INVALIDCALL for a
    // bad level, a level already locked, a rectangle outside the level, or
    // a compressed rectangle not on block edges.
    HRESULT Lock(UINT level, const RECT* rect, D3DLOCKED_RECT* out);
    HRESULT Unlock(UINT level);
    bool IsLocked(UINT level) const { return level < locked_.size() && locked_[level]; }

    // Full chain length for a size.
    static UINT FullChainLength(UINT width, UINT height);

private:
    D3DFORMAT format_ = D3DFMT_UNKNOWN;
    UINT width_ = 0, height_ = 0;
    std::vector<std::vector<uint8_t>> levels_;
    std::vector<bool> locked_;
};
