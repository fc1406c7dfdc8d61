// The `.x` count screen: the body (unpacked first when compressed) is cut
// into tokens, data objects are followed on a stack, and each object's own
// numbers are checked against the counts its kind states.
#include "platform/XFileScreen.h"

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kHeaderBytes = 16;
constexpr size_t kBlockBytes = 32768;
// What the importer sets aside for one compressed block.
constexpr size_t kImporterBlockBytes = 32786;

uint32_t U16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t U32(const uint8_t* p) { return U16(p) | U16(p + 2) << 16; }

// One data object being read: its kind (the template name) and the numbers
// that stand directly in it, in order (a count that does not fit 32 bits,
// or a negative one, is kept as the largest count).
struct Object {
    std::string kind;
    std::vector<uint64_t> numbers;
};

constexpr uint64_t kHuge = uint64_t(1) << 40;

// Walks counted groups: at `at` stands a count n, then n values (times
// `per`), for `groups` groups. False when a group runs past the numbers.
bool Groups(const std::vector<uint64_t>& v, size_t& at, uint64_t groups, uint64_t per) {
    for (uint64_t g = 0; g < groups; ++g) {
        if (at >= v.size() || v[at] > kHuge) return false;
        const uint64_t need = v[at] * per;
        if (need > v.size() - at - 1) return false;
        at += 1 + size_t(need);
    }
    return true;
}

// The counts of one kind, read in the order the kind states them: a count
// of items of `per` numbers each.
bool CountFits(const std::vector<uint64_t>& v, size_t at, uint64_t per) {
    if (at >= v.size()) return true;  // not stated here: nothing is sized from it
    return v[at] <= kHuge && v[at] * per <= v.size() - at - 1;
}

// A vector list then a face list (Mesh and MeshNormals).
bool VectorsAndFacesFit(const std::vector<uint64_t>& v) {
    if (v.empty()) return true;
    if (!CountFits(v, 0, 3)) return false;
    size_t at = 1 + size_t(v[0]) * 3;
    if (at >= v.size()) return true;
    const uint64_t faces = v[at];
    if (faces > v.size() - at - 1) return false;
    ++at;
    return Groups(v, at, faces, 1);
}

bool ObjectFits(const Object& o) {
    const std::vector<uint64_t>& v = o.numbers;
    if (o.kind == "Mesh" || o.kind == "MeshNormals") return VectorsAndFacesFit(v);
    if (o.kind == "MeshTextureCoords") return CountFits(v, 0, 2);
    if (o.kind == "MeshVertexColors") return CountFits(v, 0, 5);
    if (o.kind == "MeshMaterialList") return CountFits(v, 1, 1);
    if (o.kind == "SkinWeights") return CountFits(v, 0, 2);
    if (o.kind == "AnimationKey") return CountFits(v, 1, 2);
    if (o.kind == "VertexDuplicationIndices") return CountFits(v, 0, 1);
    return true;
}

// Follows objects as tokens arrive: a name (or two: kind and object name)
// and an optional GUID before "{" open an object of that kind.
class ObjectWalk {
public:
    void Name(const std::string& name) {
        if (m_pending.empty()) m_pending = name;
        m_pendingNames++;
    }
    void Open() {
        m_stack.push_back(Object{m_pendingNames > 0 ? m_pending : std::string(), {}});
        Clear();
    }
    bool Close() {
        Clear();
        if (m_stack.empty()) return true;
        const bool fits = ObjectFits(m_stack.back());
        m_stack.pop_back();
        return fits;
    }
    void Number(uint64_t value) {
        Clear();
        if (!m_stack.empty()) m_stack.back().numbers.push_back(value);
    }
    void Other() { Clear(); }
    // Objects left open at the end are checked as they stand.
    bool Finish() {
        while (!m_stack.empty())
            if (!Close()) return false;
        return true;
    }

private:
    void Clear() {
        m_pending.clear();
        m_pendingNames = 0;
    }
    std::vector<Object> m_stack;
    std::string m_pending;
    int m_pendingNames = 0;
};

// A number's value as a count: its leading digits; a minus sign makes it
// the largest count (the importer reads it unsigned).
uint64_t CountValue(const char* p, const char* end) {
    if (p < end && *p == '-') return kHuge + 1;
    if (p < end && *p == '+') ++p;
    uint64_t value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + uint64_t(*p - '0');
        if (value > kHuge) return kHuge + 1;
    }
    return value;
}

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';' || c == '{' || c == '}' ||
           c == '"' || c == '<' || c == '>' || c == '[' || c == ']' || c == '(' || c == ')' || c == '\0';
}

// Text: every run of other characters is a name (starts with a letter or
// '_') or a number; strings, GUIDs and comments are skipped.
bool WalkText(const char* p, const char* end) {
    ObjectWalk walk;
    while (p < end) {
        const char c = *p;
        if (c == '#' || (c == '/' && p + 1 < end && p[1] == '/')) {
            while (p < end && *p != '\n') ++p;
        } else if (c == '{') {
            walk.Open();
            ++p;
        } else if (c == '}') {
            if (!walk.Close()) return false;
            ++p;
        } else if (c == '"') {
            for (++p; p < end && *p != '"'; ++p) {
            }
            ++p;
            walk.Other();
        } else if (c == '<') {
            while (p < end && *p != '>') ++p;  // a GUID keeps a pending kind
            ++p;
        } else if (IsSeparator(c)) {
            ++p;
        } else {
            const char* start = p;
            while (p < end && !IsSeparator(*p)) ++p;
            const bool name = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
            if (name) walk.Name(std::string(start, p));
            else walk.Number(CountValue(start, p));
        }
    }
    return walk.Finish();
}

// Binary tokens (the format's token numbers).
enum : uint32_t {
    kName = 1,
    kString = 2,
    kInteger = 3,
    kGuid = 5,
    kIntegerList = 6,
    kFloatList = 7,
    kOpenBrace = 10,
    kCloseBrace = 11,
};

bool WalkBinary(const uint8_t* p, const uint8_t* end, size_t floatBytes) {
    ObjectWalk walk;
    auto left = [&] { return size_t(end - p); };
    while (left() >= 2) {
        const uint32_t token = U16(p);
        p += 2;
        if (token == kName || token == kString) {
            if (left() < 4) return false;
            const size_t length = U32(p);
            p += 4;
            if (length > left()) return false;
            // A string's terminator follows as a token of its own.
            if (token == kName) walk.Name(std::string(reinterpret_cast<const char*>(p), length));
            else walk.Other();
            p += length;
        } else if (token == kInteger) {
            if (left() < 4) return false;
            walk.Number(U32(p));
            p += 4;
        } else if (token == kGuid) {
            if (left() < 16) return false;
            p += 16;
        } else if (token == kIntegerList || token == kFloatList) {
            if (left() < 4) return false;
            const size_t count = U32(p);
            p += 4;
            const size_t each = token == kIntegerList ? 4 : floatBytes;
            if (count > left() / each) return false;
            // The importer reads a count from whichever list stands there.
            for (size_t i = 0; i < count; ++i, p += each) walk.Number(U32(p));
        } else if (token == kOpenBrace) {
            walk.Open();
        } else if (token == kCloseBrace) {
            if (!walk.Close()) return false;
        } else {
            walk.Other();
        }
    }
    return walk.Finish();
}

// The MSZIP body: after the stated size, blocks of "uncompressed size,
// compressed size, 'CK', deflate data", each block able to refer back to
// the one before.
bool Unpack(const uint8_t* p, const uint8_t* end, std::vector<uint8_t>& out) {
    if (end - p < 4) return false;
    p += 4;
    size_t blocks = 0;
    for (size_t at = 0, size = size_t(end - p); size - at >= 4; at += 4 + U16(p + at + 2)) {
        if (++blocks * kImporterBlockBytes > kMaxXFileBytes) return false;
        if (4 + U16(p + at + 2) > size - at) break;
    }
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
    bool ok = true;
    std::vector<uint8_t> block(kBlockBytes);
    while (ok && end - p >= 4) {
        const size_t packed = U16(p + 2);
        p += 4;
        if (packed < 2 || packed > size_t(end - p) || p[0] != 'C' || p[1] != 'K') {
            ok = false;
            break;
        }
        z.next_in = const_cast<Bytef*>(p + 2);
        z.avail_in = uInt(packed - 2);
        z.next_out = block.data();
        z.avail_out = uInt(block.size());
        const int rc = inflate(&z, Z_SYNC_FLUSH);
        const size_t made = block.size() - z.avail_out;
        ok = rc == Z_OK || rc == Z_STREAM_END;
        out.insert(out.end(), block.begin(), block.begin() + std::ptrdiff_t(made));
        inflateReset(&z);
        inflateSetDictionary(&z, block.data(), uInt(made));
        p += packed;
    }
    inflateEnd(&z);
    return ok;
}

}  // namespace

bool XFileCountsFit(const uint8_t* data, size_t size) {
    if (data == nullptr || size < kHeaderBytes || size > kMaxXFileBytes || std::memcmp(data, "xof 03", 6) != 0)
        return false;
    const char* format = reinterpret_cast<const char*>(data) + 8;
    const std::string floats(reinterpret_cast<const char*>(data) + 12, 4);
    const size_t floatBytes = floats == "0064" ? 8 : 4;
    const bool binary = std::memcmp(format, "bin ", 4) == 0 || std::memcmp(format, "bzip", 4) == 0;
    if (binary && floats != "0032" && floats != "0064") return false;
    const bool packed = std::memcmp(format, "tzip", 4) == 0 || std::memcmp(format, "bzip", 4) == 0;
    if (!packed && !binary && std::memcmp(format, "txt ", 4) != 0) return false;
    const uint8_t* body = data + kHeaderBytes;
    const uint8_t* end = data + size;
    std::vector<uint8_t> unpacked;
    if (packed) {
        if (!Unpack(body, end, unpacked)) return false;
        body = unpacked.data();
        end = body + unpacked.size();
    }
    if (binary) return WalkBinary(body, end, floatBytes);
    return WalkText(reinterpret_cast<const char*>(body), reinterpret_cast<const char*>(end));
}
