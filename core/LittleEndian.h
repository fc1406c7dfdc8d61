// The one set of little-endian field primitives every binary file reader and
// writer uses: Load/Store of 16- and 32-bit words at a byte address, the
// bounds-checked ByteCursor (reads fields from a span) and ByteSink (appends
// fields to a byte vector), and the stored-size rule of size-prefixed records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace le {

// Unchecked word access at p; the caller has checked that the bytes exist.
inline uint16_t Load16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Load32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void Store16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Store32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline float BitsToFloat(uint32_t u) {
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}
inline uint32_t FloatToBits(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return u;
}

// The size rule of a size-prefixed record: of a stored record of storedSize
// bytes, the first min(storedSize, recordSize) fill the record (over whatever
// it already holds) and the rest are skipped.
struct StoredRecordSplit {
    uint64_t read;
    uint64_t skip;
};
constexpr StoredRecordSplit SplitStoredRecord(uint64_t storedSize, uint64_t recordSize) {
    const uint64_t read = storedSize < recordSize ? storedSize : recordSize;
    return {read, storedSize - read};
}

// Reads little-endian fields from [data, data + size). Every read checks the
// remaining length first; a failed read returns false, leaves the output at
// zero and moves nothing.
class ByteCursor {
public:
    ByteCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t Offset() const { return pos_; }
    size_t Size() const { return size_; }
    size_t Remaining() const { return size_ - pos_; }
    // Moves to an absolute offset; false when it lies beyond the end.
    bool Seek(uint64_t offset) {
        if (offset > size_) return false;
        pos_ = static_cast<size_t>(offset);
        return true;
    }
    bool Skip(uint64_t count) { return count <= Remaining() && Seek(pos_ + count); }

    bool U8(uint8_t& v) { return Raw(&v, 1); }
    bool U16(uint16_t& v) {
        uint8_t b[2];
        const bool ok = Raw(b, 2);
        v = Load16(b);
        return ok;
    }
    bool I16(int16_t& v) {
        uint16_t u;
        bool ok = U16(u);
        v = static_cast<int16_t>(u);
        return ok;
    }
    bool U32(uint32_t& v) {
        uint8_t b[4];
        const bool ok = Raw(b, 4);
        v = Load32(b);
        return ok;
    }
    bool I32(int32_t& v) {
        uint32_t u;
        bool ok = U32(u);
        v = static_cast<int32_t>(u);
        return ok;
    }
    bool F32(float& v) {
        uint32_t u;
        bool ok = U32(u);
        v = BitsToFloat(u);
        return ok;
    }
    // A fixed-size text field: the characters up to the first NUL inside it.
    bool FixedString(size_t fieldSize, std::string& out) {
        out.clear();
        if (fieldSize > Remaining()) return false;
        const char* p = reinterpret_cast<const char*>(data_ + pos_);
        size_t n = 0;
        while (n < fieldSize && p[n] != '\0') ++n;
        out.assign(p, n);
        pos_ += fieldSize;
        return true;
    }
    bool Raw(void* out, size_t count) {
        if (count > Remaining()) {
            std::memset(out, 0, count);
            return false;
        }
        std::memcpy(out, data_ + pos_, count);
        pos_ += count;
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Appends little-endian fields to a byte vector.
class ByteSink {
public:
    explicit ByteSink(std::vector<uint8_t>& out) : out_(out) {}
    size_t Offset() const { return out_.size(); }
    void U8(uint8_t v) { out_.push_back(v); }
    void U16(uint16_t v) {
        uint8_t b[2];
        Store16(b, v);
        Raw(b, 2);
    }
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void U32(uint32_t v) {
        uint8_t b[4];
        Store32(b, v);
        Raw(b, 4);
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v) { U32(FloatToBits(v)); }
    // Writes at most fieldSize - 1 characters and pads with NULs; a field of
    // size 0 writes nothing.
    void FixedString(const std::string& s, size_t fieldSize) {
        if (fieldSize == 0) return;
        size_t n = s.size() < fieldSize ? s.size() : fieldSize - 1;
        out_.insert(out_.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
        out_.insert(out_.end(), fieldSize - n, 0);
    }
    void Raw(const void* bytes, size_t count) {
        const uint8_t* p = static_cast<const uint8_t*>(bytes);
        out_.insert(out_.end(), p, p + count);
    }
    void Zeros(size_t count) { out_.insert(out_.end(), count, 0); }

private:
    std::vector<uint8_t>& out_;
};

}  // namespace le
