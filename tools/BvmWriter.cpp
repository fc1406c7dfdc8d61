// BVM file images for the data kit.
#include "tools/BvmWriter.h"

// Serialises a model into one byte buffer, and builds a one-triangle model to feed it. The header
// record is encoded into a buffer of its own first, so that it can be cut short before the arrays
// follow it.
std::vector<uint8_t> EncodeBvm(const BvmWriterModel& m) {
    bvm::HeaderRecord h;
    // Counts are in elements, not floats: six texture floats are three (u, v) pairs.
    h.texCoordCount = static_cast<int32_t>(m.texCoords.size() / 2);
    h.indexCount = static_cast<int32_t>(m.indices.size());
    h.normalCount = static_cast<int32_t>(m.normals.size() / 3);
    h.frameCount = static_cast<int32_t>(m.frames.size());
    for (int i = 0; i < 3; ++i) h.center[i] = m.center[i];
    h.radius = m.radius;
    h.animCount = static_cast<int32_t>(m.anims.size());

    std::vector<uint8_t> record;
    le::ByteSink recordOut(record);
    bvm::WriteHeader(recordOut, h);
    // A headerSize beyond the record is cut to the record's length, and the size stored in front
    // is the number of bytes really kept.
    const size_t keep = m.headerSize < record.size() ? m.headerSize : record.size();

    std::vector<uint8_t> bytes;
    le::ByteSink out(bytes);
    out.U32(static_cast<uint32_t>(keep));
    bytes.insert(bytes.end(), record.begin(), record.begin() + static_cast<std::ptrdiff_t>(keep));
    for (uint16_t i : m.indices) out.U16(i);
    for (float f : m.texCoords) out.F32(f);
    for (float f : m.normals) out.F32(f);
    for (const auto& a : m.anims) bvm::WriteAnimRecord(out, a);
    for (const auto& frame : m.frames) {
        // Each frame carries its own vertex count, as the header has only the number of frames.
        out.U32(static_cast<uint32_t>(frame.size() / 3));
        for (float f : frame) out.F32(f);
    }
    return bytes;
}

BvmWriterModel MakeBvmTriangle(int frameCount) {
    BvmWriterModel m;
    m.indices = {0, 1, 2};
    m.texCoords = {0, 0, 1, 0, 0, 1};
    m.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    for (int i = 0; i < frameCount; ++i) {
        const float d = static_cast<float>(i);
        m.frames.push_back({d, 0, 0, d + 1, 0, 0, d, 1, 0});
    }
    return m;
}
