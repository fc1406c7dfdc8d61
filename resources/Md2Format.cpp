// Field-by-field encoding of the MD2 records.
#include "resources/Md2Format.h"

namespace md2 {
namespace {

// Records move between memory and bytes one field at a time, so struct padding never reaches the
// file. The header's reader and writer both walk this array, whose order is the order on disk; the
// other records rely on each Read and Write pair naming fields in the same sequence. Readers check
// the full record size before the first field, so a short record is refused with the cursor
// unmoved.
int32_t* HeaderFields(Header& h, int i) {
    int32_t* fields[] = {&h.ident, &h.version, &h.skinWidth, &h.skinHeight, &h.frameSize, &h.numSkins,
                         &h.numVertices, &h.numTexCoords, &h.numTriangles, &h.numCommands, &h.numFrames,
                         &h.offsetSkins, &h.offsetTexCoords, &h.offsetTriangles, &h.offsetFrames,
                         &h.offsetCommands, &h.offsetEnd};
    return fields[i];
}
// Must match the array above: 17 fields of 4 bytes make the 68 of kHeaderSize, which is why the
// single size check covers the whole loop.
constexpr int kHeaderFieldCount = 17;

}  // namespace

bool ReadHeader(le::ByteCursor& in, Header& h) {
    // Cleared before the size check, so a refused header holds zeros rather than old values.
    h = Header{};
    if (in.Remaining() < kHeaderSize) return false;
    for (int i = 0; i < kHeaderFieldCount; ++i) in.I32(*HeaderFields(h, i));
    return true;
}

void WriteHeader(le::ByteSink& out, const Header& h) {
    // HeaderFields hands out mutable pointers, so the const header is copied first.
    Header copy = h;
    for (int i = 0; i < kHeaderFieldCount; ++i) out.I32(*HeaderFields(copy, i));
}

bool ReadTexCoord(le::ByteCursor& in, TexCoord& t) {
    if (in.Remaining() < kTexCoordSize) return false;
    return in.I16(t.s) && in.I16(t.t);
}

void WriteTexCoord(le::ByteSink& out, const TexCoord& t) {
    out.I16(t.s);
    out.I16(t.t);
}

bool ReadTriangle(le::ByteCursor& in, Triangle& t) {
    if (in.Remaining() < kTriangleSize) return false;
    for (auto& v : t.vertex) in.U16(v);
    for (auto& v : t.texCoord) in.U16(v);
    return true;
}

void WriteTriangle(le::ByteSink& out, const Triangle& t) {
    for (auto v : t.vertex) out.U16(v);
    for (auto v : t.texCoord) out.U16(v);
}

bool ReadFrameHeader(le::ByteCursor& in, FrameHeader& f) {
    if (in.Remaining() < kFrameHeaderSize) return false;
    for (auto& v : f.scale) in.F32(v);
    for (auto& v : f.translate) in.F32(v);
    // The name always consumes 16 bytes, completing 12 + 12 + 16 = 40, however early its NUL
    // comes.
    return in.FixedString(kFrameNameSize, f.name);
}

void WriteFrameHeader(le::ByteSink& out, const FrameHeader& f) {
    for (auto v : f.scale) out.F32(v);
    for (auto v : f.translate) out.F32(v);
    out.FixedString(f.name, kFrameNameSize);
}

bool ReadFrameVertex(le::ByteCursor& in, FrameVertex& v) {
    if (in.Remaining() < kFrameVertexSize) return false;
    return in.U8(v.x) && in.U8(v.y) && in.U8(v.z) && in.U8(v.normal);
}

void WriteFrameVertex(le::ByteSink& out, const FrameVertex& v) {
    out.U8(v.x);
    out.U8(v.y);
    out.U8(v.z);
    out.U8(v.normal);
}

}  // namespace md2
