// MSZIP blocks through zlib's raw deflate.
#include "platform/D3DXMeshFileCompress.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

// Turns a whole text or binary mesh file held in memory into its block-compressed form. The
// 16-byte header is kept with only its format tag swapped, and the input size follows it. The body
// then passes through DeflateBlock a piece at a time, each result appended behind its own small
// block header. A block that fails discards everything built so far and gives an empty vector.
constexpr size_t kHeaderBytes = 16;
constexpr size_t kBlockBytes = 32768;

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// One block deflated on its own (each MSZIP block restarts the stream).
bool DeflateBlock(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    z_stream z;
    std::memset(&z, 0, sizeof z);
    // Negative window bits select raw deflate, without the zlib header and checksum.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    // deflateBound leaves room for the worst case, so one Z_FINISH call can end the stream.
    std::vector<uint8_t> buffer(deflateBound(&z, static_cast<uLong>(size)) + 16);
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = buffer.data();
    z.avail_out = static_cast<uInt>(buffer.size());
    const int rc = deflate(&z, Z_FINISH);
    const size_t produced = buffer.size() - z.avail_out;
    deflateEnd(&z);
    if (rc != Z_STREAM_END) return false;
    out.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(produced));
    return true;
}

}  // namespace

std::vector<uint8_t> CompressXFile(const std::string& file) {
    if (file.size() < kHeaderBytes || file.compare(0, 8, "xof 0303") != 0) return {};
    const std::string kind = file.substr(8, 4);
    if (kind != "txt " && kind != "bin ") return {};
    std::vector<uint8_t> out(file.begin(), file.begin() + kHeaderBytes);
    std::memcpy(&out[8], kind == "txt " ? "tzip" : "bzip", 4);
    PutU32(out, static_cast<uint32_t>(file.size()));
    const auto* body = reinterpret_cast<const uint8_t*>(file.data()) + kHeaderBytes;
    const size_t bodySize = file.size() - kHeaderBytes;
    // A body of 40000 bytes gives blocks of 32768 and 7232; an empty body gives none.
    for (size_t at = 0; at < bodySize; at += kBlockBytes) {
        const size_t n = std::min(kBlockBytes, bodySize - at);
        std::vector<uint8_t> packed;
        if (!DeflateBlock(body + at, n, packed)) return {};
        PutU16(out, static_cast<uint32_t>(n));
        // The stored size includes the two "CK" bytes: 100 deflated bytes are written as 102.
        PutU16(out, static_cast<uint32_t>(packed.size() + 2));
        out.push_back('C');
        out.push_back('K');
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
}
