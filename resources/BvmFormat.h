// The BVM model file layout: a size-prefixed header record (136 bytes, with
// 4-byte pointer slots that are written as 0 and ignored on reading), then
// indices, texture coordinates, normals, 44-byte animation records and
// frames. Records are decoded field by field; the reader (CBvmModelData) and
// the data kit's writer share these definitions.
#pragma once

#include <cstdint>
#include <string>

#include "core/LittleEndian.h"

namespace bvm {

constexpr size_t kHeaderRecordSize = 136;
constexpr size_t kAnimRecordSize = 44;
constexpr size_t kAnimNameSize = 12;

struct HeaderRecord {
    float version = 1.0f;       // offset 0, not read
    int32_t texCoordCount = 0;  // U, offset 4
    int32_t indexCount = 0;     // F, offset 8
    int32_t normalCount = 0;    // N, offset 12
    int32_t frameCount = 0;     // R, offset 16
    // offset 20: 24 reserved bytes
    float center[3] = {0, 0, 0};  // offset 44
    float radius = 0;             // offset 56
    // offset 60: four pointer slots, offset 76: A, offset 80: one pointer slot
    int32_t animCount = 0;  // A, offset 76
    // offset 84: 52 reserved bytes
};

struct AnimRecord {
    std::string name;  // at most 11 characters on disk
    int32_t start = 0;
    int32_t end = 0;  // last frame, inclusive
    int32_t frameCount = 0;
};

// Decodes a 136-byte header image (shorter headers are zero-padded by the
// caller before decoding).
HeaderRecord DecodeHeader(const uint8_t (&bytes)[kHeaderRecordSize]);
// Writes the 136-byte record (pointer slots and reserved bytes zero).
void WriteHeader(le::ByteSink& out, const HeaderRecord& h);

bool ReadAnimRecord(le::ByteCursor& in, AnimRecord& a);
void WriteAnimRecord(le::ByteSink& out, const AnimRecord& a);

}  // namespace bvm
