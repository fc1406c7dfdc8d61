// Field-by-field encoding of the BVM header and animation records.
#include "resources/BvmFormat.h"

namespace bvm {

// Converts header and animation records to and from fixed little-endian layouts. The order of the
// calls is the layout: readers and writers must step through the same fields and gaps, or every
// later field shifts.
HeaderRecord DecodeHeader(const uint8_t (&bytes)[kHeaderRecordSize]) {
    HeaderRecord h;
    le::ByteCursor in(bytes, kHeaderRecordSize);
    in.F32(h.version);
    in.I32(h.texCoordCount);
    in.I32(h.indexCount);
    in.I32(h.normalCount);
    in.I32(h.frameCount);
    in.Skip(24);
    for (float& c : h.center) in.F32(c);
    in.F32(h.radius);
    in.Skip(16);  // pointer slots
    in.I32(h.animCount);
    return h;
}

void WriteHeader(le::ByteSink& out, const HeaderRecord& h) {
    out.F32(h.version);
    out.I32(h.texCoordCount);
    out.I32(h.indexCount);
    out.I32(h.normalCount);
    out.I32(h.frameCount);
    out.Zeros(24);
    for (float c : h.center) out.F32(c);
    out.F32(h.radius);
    out.Zeros(16);
    out.I32(h.animCount);
    out.Zeros(4);
    // Together with the four bytes above, this fills offsets 80 to 136.
    out.Zeros(52);
}

bool ReadAnimRecord(le::ByteCursor& in, AnimRecord& a) {
    // Cleared first, so a short input leaves defaults instead of the previous record.
    a = AnimRecord{};
    if (in.Remaining() < kAnimRecordSize) return false;
    in.FixedString(kAnimNameSize, a.name);
    in.I32(a.start);
    in.I32(a.end);
    in.I32(a.frameCount);
    // 12 name bytes, three 4-byte integers and these 20 make 44.
    return in.Skip(20);
}

void WriteAnimRecord(le::ByteSink& out, const AnimRecord& a) {
    out.FixedString(a.name, kAnimNameSize);
    out.I32(a.start);
    out.I32(a.end);
    out.I32(a.frameCount);
    out.Zeros(20);
}

}  // namespace bvm
