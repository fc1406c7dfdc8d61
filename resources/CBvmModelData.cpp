// BVM reading: header, corners, animations and frames, then a consistency
// check of everything that drawing indexes.
#include "resources/CBvmModelData.h"

#include <algorithm>

#include "core/Log.h"
#include "resources/ModelFile.h"

namespace {

// Decodes a BVM image in one forward pass over a shared cursor. Load fetches the bytes, and Parse
// runs the header, corner, animation and frame steps and then the consistency check, stopping at
// the first that fails. The steps must run in file order, because each starts where the last one
// stopped and the later ones take their counts from the stored header. A failed step can leave
// filled arrays behind, so Parse frees them and the caller gets either a whole model or an empty
// one.
bool ReadFloats(le::ByteCursor& in, std::vector<float>& out, int64_t count) {
    // A negative count has to go first, since the cast would turn it into a huge one. The product
    // is formed in 64 bits so that it cannot wrap and slip under the limit: 30 floats need 120
    // bytes.
    if (count < 0 || static_cast<uint64_t>(count) * 4 > in.Remaining()) return false;
    out.resize(static_cast<size_t>(count));
    for (float& f : out) in.F32(f);
    return true;
}

}  // namespace

void CBvmModelData::Free() {
    header = bvm::HeaderRecord{};
    // A freed model has version 0, whatever a default record holds.
    header.version = 0;
    indices.clear();
    texCoords.clear();
    normals.clear();
    anims.clear();
    frames.clear();
    // Clearing the flag lets SetFrameCount work again. CResourceBVM::LoadData also takes a set
    // flag to mean that the model is already read.
    frameCountSet = false;
}

void CBvmModelData::SetFrameCount(int count) {
    if (frameCountSet) {
        LogErrorMessage("Total frame count cannot be set twice.");
        return;
    }
    frameCountSet = true;
    header.frameCount = count;
    // A negative count gives no slots instead of turning into a huge size.
    frames.assign(static_cast<size_t>(std::max(count, 0)), BvmFrame{});
}

bool CBvmModelData::Load(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadModelFile(path, bytes)) {
        LogErrorMessage("Error finding file %s to load.", path.c_str());
        return false;
    }
    return Parse(bytes.data(), bytes.size(), path);
}

bool CBvmModelData::Parse(const uint8_t* data, size_t size, const std::string& path) {
    // Without this, parsing into a used model would have its frame count refused by SetFrameCount
    // and could keep arrays of the old model.
    Free();
    le::ByteCursor in(data, size);
    const bool ok = ReadHeader(in, path) && ReadCorners(in, path) && ReadAnims(in, path) &&
                    ReadFrames(in, path) && Validate(path);
    if (!ok) Free();
    return ok;
}

bool CBvmModelData::ReadHeader(le::ByteCursor& in, const std::string& path) {
    uint32_t size = 0;
    uint8_t record[bvm::kHeaderRecordSize] = {};
    bool ok = in.U32(size) && size > 0;
    // When the stored header is shorter than the record, only its bytes are copied and the rest of
    // the record stays zero from its initializer.
    ok = ok && in.Raw(record, std::min<size_t>(size, bvm::kHeaderRecordSize));
    // A longer header from a newer writer: the fields beyond ours are skipped.
    ok = ok && in.Skip(size - std::min<size_t>(size, bvm::kHeaderRecordSize));
    if (!ok) {
        LogErrorMessage("Couldn't read BVM info from %s.", path.c_str());
        return false;
    }
    header = bvm::DecodeHeader(record);
    const auto& h = header;
    // The later steps cast these counts to unsigned sizes and rely on none being negative.
    if (h.indexCount < 0 || h.texCoordCount < 0 || h.normalCount < 0 || h.frameCount < 0 || h.animCount < 0) {
        LogErrorMessage("BVM %s has a negative count.", path.c_str());
        return false;
    }
    // Each index becomes one vertex in the shared buffer when drawn, so the index count is what
    // has to be limited, not the number of points in a frame.
    if (h.indexCount > kMaxCorners) {
        LogErrorMessage("BVM %s has %d indices, more than the %d a model may draw.", path.c_str(), h.indexCount,
                        kMaxCorners);
        return false;
    }
    return true;
}

bool CBvmModelData::ReadCorners(le::ByteCursor& in, const std::string& path) {
    const auto& h = header;
    if (h.indexCount > 0) {
        if (static_cast<uint64_t>(h.indexCount) * 2 > in.Remaining()) {
            LogErrorMessage("Couldn't read BVM face info from %s.", path.c_str());
            return false;
        }
        indices.resize(static_cast<size_t>(h.indexCount));
        for (uint16_t& i : indices) in.U16(i);
        LogMessage("Loaded faces for %d verts.", h.indexCount);
    }
    if (h.texCoordCount > 0) {
        if (!ReadFloats(in, texCoords, int64_t{h.texCoordCount} * 2)) {
            LogErrorMessage("Couldn't read BVM tex info from %s.", path.c_str());
            return false;
        }
        LogMessage("Loaded %d texture coords.", h.texCoordCount);
    }
    if (h.normalCount > 0) {
        if (!ReadFloats(in, normals, int64_t{h.normalCount} * 3)) {
            LogErrorMessage("Couldn't read BVM normal info from %s.", path.c_str());
            return false;
        }
        LogMessage("Loaded normals for %d verts.", h.normalCount);
    }
    return true;
}

bool CBvmModelData::ReadAnims(le::ByteCursor& in, const std::string& path) {
    // A model without animations is still accepted. RenderFrame then draws nothing, because no
    // animation number is in range.
    if (header.animCount < 1) {
        LogMessage("Error!  BVM model has no animations");
        return true;
    }
    if (static_cast<uint64_t>(header.animCount) * bvm::kAnimRecordSize > in.Remaining()) {
        // The number logged is how many whole records still fit, which is also the zero-based
        // number of the first incomplete one: with room for two and a half records it is 2.
        LogErrorMessage("Couldn't read anim record %d in %s. Aborting read.",
                        static_cast<int>(in.Remaining() / bvm::kAnimRecordSize), path.c_str());
        return false;
    }
    anims.resize(static_cast<size_t>(header.animCount));
    for (size_t i = 0; i < anims.size(); ++i) {
        bvm::ReadAnimRecord(in, anims[i]);
        LogMessage("read anim %d. %s with %d and %d for ending.", static_cast<int>(i), anims[i].name.c_str(),
                   anims[i].start, anims[i].end);
    }
    return true;
}

bool CBvmModelData::ReadFrames(le::ByteCursor& in, const std::string& path) {
    const int count = header.frameCount;
    // Even an empty frame takes 4 bytes for its vertex count, so a frame count that cannot fit is
    // refused before the slots are created.
    if (static_cast<uint64_t>(count) * 4 > in.Remaining()) {
        LogErrorMessage("Couldn't read vert size for frame %d in %s.", 0, path.c_str());
        return false;
    }
    SetFrameCount(count);
    for (int f = 0; f < count; ++f) {
        int32_t v = 0;
        if (!in.I32(v)) {
            LogErrorMessage("Couldn't read vert size for frame %d in %s.", f, path.c_str());
            return false;
        }
        // The frame stays empty and no point data is consumed for it. Validate later refuses the
        // file if any index needs a point from it.
        if (v <= 0) continue;
        BvmFrame& frame = frames[static_cast<size_t>(f)];
        if (!ReadFloats(in, frame.points, int64_t{v} * 3)) {
            LogErrorMessage("Couldn't read verts for frame %d in %s.", f, path.c_str());
            return false;
        }
        // Set only after the points are read, so the count and the array agree.
        frame.vertexCount = v;
    }
    return true;
}

// Drawing reads texture coordinate j, normal j and point index[j] of any
// frame an animation reaches; refuse a file where one of those is missing.
bool CBvmModelData::Validate(const std::string& path) const {
    const auto& h = header;
    // Texture coordinates and normals are stored per corner, so their counts are compared with the
    // number of indices. Points are shared between corners and are checked by the largest index
    // below.
    if (h.indexCount > 0 && (h.texCoordCount < h.indexCount || h.normalCount < h.indexCount)) {
        LogErrorMessage("BVM %s has fewer texture coordinates or normals than corners.", path.c_str());
        return false;
    }
    // With a largest index of 7 every frame needs at least 8 vertices. The -1 for a model without
    // indices lets empty frames pass.
    const int maxIndex = indices.empty() ? -1 : *std::max_element(indices.begin(), indices.end());
    for (size_t f = 0; f < frames.size(); ++f) {
        if (frames[f].vertexCount <= maxIndex) {
            LogErrorMessage("BVM %s frame %d has too few vertices for its indices.", path.c_str(),
                            static_cast<int>(f));
            return false;
        }
    }
    for (size_t a = 0; a < anims.size(); ++a) {
        const auto& r = anims[a];
        // This also refuses every animation when the model has no frames. CResourceBVM::KeyFrames
        // depends on it, since it uses start and end as frame numbers without clamping them.
        if (r.start < 0 || r.end < r.start || r.end >= h.frameCount) {
            LogErrorMessage("BVM %s animation %d has frames outside the model.", path.c_str(), static_cast<int>(a));
            return false;
        }
    }
    return true;
}

// Animations are compared in file order. A result of 0 can be a match on the first animation or no
// match at all, and only the log tells them apart.
int CBvmModelData::FindAnim(const std::string& name) const {
    for (size_t i = 0; i < anims.size(); ++i)
        if (anims[i].name == name) return static_cast<int>(i);
    LogMessage("Unable to find anim %s.", name.c_str());
    return 0;
}
