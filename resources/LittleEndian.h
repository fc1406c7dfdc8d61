// Bounds-checked little-endian field access for the model file formats.
// A ByteCursor reads fields one at a time from a byte span and refuses any
// read past the end; ByteSink appends fields in the same encoding. Both are
// shared by the model readers and the data kit's writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace le {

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
        v = 0;
        if (!Raw(b, 2)) return false;
        v = static_cast<uint16_t>(b[0] | (b[1] << 8));
        return true;
    }
    bool I16(int16_t& v) {
        uint16_t u;
        bool ok = U16(u);
        v = static_cast<int16_t>(u);
        return ok;
    }
    bool U32(uint32_t& v) {
        uint8_t b[4];
        v = 0;
        if (!Raw(b, 4)) return false;
        v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
            (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
        return true;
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
        std::memcpy(&v, &u, 4);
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
    void U16(uint16_t v) { U8(static_cast<uint8_t>(v)); U8(static_cast<uint8_t>(v >> 8)); }
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        U32(u);
    }
    // Writes at most fieldSize - 1 characters and pads with NULs.
    void FixedString(const std::string& s, size_t fieldSize) {
        size_t n = s.size() < fieldSize ? s.size() : fieldSize - 1;
        out_.insert(out_.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
        out_.insert(out_.end(), fieldSize - n, 0);
    }
    void Zeros(size_t count) { out_.insert(out_.end(), count, 0); }

private:
    std::vector<uint8_t>& out_;
};

}  // namespace le
