// The one reader policy for the world's fixed-record files (zone, zone
// objects, category files), and the field codec that every record shares
// between reading and writing.
//
// A record is defined once as a struct with a static kDiskSize and a
// VisitFields(visitor, record) function that names its fields in disk order;
// ImageEncoder and ImageDecoder walk that list to turn a record into its
// little-endian image and back, packing each field through the primitives of
// core/LittleEndian.h. RecordReader applies the policy: a stored record of S
// bytes is read as min(S, kDiskSize) bytes over the record's
// defaults and the rest of it is skipped; a negative size is refused; counts
// are checked against the bytes left; every char field is forced to end
// inside its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/LittleEndian.h"

namespace world {

// Writes the fields of a record into its disk image.
class ImageEncoder {
public:
    explicit ImageEncoder(uint8_t* image) : m_p(image) {}
    void U8(const uint8_t& v) { m_p[m_pos++] = v; }
    void U16(const uint16_t& v) {
        le::Store16(m_p + m_pos, v);
        m_pos += 2;
    }
    void U32(const uint32_t& v) {
        le::Store32(m_p + m_pos, v);
        m_pos += 4;
    }
    void I32(const int32_t& v) { U32(static_cast<uint32_t>(v)); }
    void F32(const float& v) { U32(le::FloatToBits(v)); }
    void Chars(const char* text, size_t size) { Bytes(reinterpret_cast<const uint8_t*>(text), size); }
    void Bytes(const uint8_t* bytes, size_t size) {
        std::memcpy(m_p + m_pos, bytes, size);
        m_pos += size;
    }
    size_t Offset() const { return m_pos; }

private:
    uint8_t* m_p;
    size_t m_pos = 0;
};

// Reads the fields of a record from its disk image; char fields always end
// with a NUL inside their size.
class ImageDecoder {
public:
    explicit ImageDecoder(const uint8_t* image) : m_p(image) {}
    void U8(uint8_t& v) { v = m_p[m_pos++]; }
    void U16(uint16_t& v) {
        v = le::Load16(m_p + m_pos);
        m_pos += 2;
    }
    void U32(uint32_t& v) {
        v = le::Load32(m_p + m_pos);
        m_pos += 4;
    }
    void I32(int32_t& v) {
        uint32_t u;
        U32(u);
        v = static_cast<int32_t>(u);
    }
    void F32(float& v) {
        uint32_t u;
        U32(u);
        v = le::BitsToFloat(u);
    }
    void Chars(char* text, size_t size) {
        Bytes(reinterpret_cast<uint8_t*>(text), size);
        if (size > 0) text[size - 1] = '\0';
    }
    void Bytes(uint8_t* bytes, size_t size) {
        std::memcpy(bytes, m_p + m_pos, size);
        m_pos += size;
    }
    size_t Offset() const { return m_pos; }

private:
    const uint8_t* m_p;
    size_t m_pos = 0;
};

// The disk image of a record (kDiskSize bytes).
template <class Rec>
void EncodeRecord(const Rec& rec, uint8_t* image) {
    ImageEncoder encoder(image);
    VisitFields(encoder, const_cast<Rec&>(rec));
}

template <class Rec>
void DecodeRecord(const uint8_t* image, Rec& rec) {
    ImageDecoder decoder(image);
    VisitFields(decoder, rec);
}

// Appends the record's image to a byte vector (writers of the data kit and
// of saved files).
template <class Rec>
void AppendRecord(std::vector<uint8_t>& out, const Rec& rec) {
    const size_t at = out.size();
    out.resize(at + Rec::kDiskSize);
    EncodeRecord(rec, out.data() + at);
}

void AppendU32(std::vector<uint8_t>& out, uint32_t value);

// The outcome of reading one record.
enum class RecordRead {
    Ok,       // the whole stored record was there
    Short,    // the file ended inside it: what was there was read over the defaults
    Refused,  // a negative stored size: nothing read
};

// Reads a byte span (a whole file held in memory) under the record policy.
// No read ever goes past the end of the span.
class RecordReader {
public:
    RecordReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    explicit RecordReader(const std::vector<uint8_t>& bytes) : RecordReader(bytes.data(), bytes.size()) {}

    size_t Offset() const { return m_pos; }
    size_t Remaining() const { return m_size - m_pos; }
    bool AtEnd() const { return m_pos >= m_size; }
    // False (nothing moves) when the offset lies beyond the end.
    bool Seek(size_t offset);

    // One 4-byte word; false (value 0, nothing moves) when fewer are left.
    bool U32(uint32_t& value);
    bool I32(int32_t& value);
    bool F32(float& value);

    // Reads storedSize bytes of the span over a record image of recordSize
    // bytes that already holds the defaults: the first min(storedSize,
    // recordSize) bytes are copied and the rest of the stored record is
    // skipped. A stored record running past the end is read as far as it goes
    // and the reader moves to the end (Short).
    RecordRead ReadImage(uint8_t* image, size_t recordSize, int64_t storedSize);

    // Reads one record over the defaults already in rec.
    template <class Rec>
    RecordRead Read(Rec& rec, int64_t storedSize = static_cast<int64_t>(Rec::kDiskSize)) {
        uint8_t image[Rec::kDiskSize];
        EncodeRecord(rec, image);
        const RecordRead result = ReadImage(image, Rec::kDiskSize, storedSize);
        if (result != RecordRead::Refused) DecodeRecord(image, rec);
        return result;
    }

    // True when count records of bytesEach bytes fit in the bytes left
    // (negative counts and sizes never fit; a size of 0 always fits).
    bool Fits(int64_t count, int64_t bytesEach) const;

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// The whole file through the path resolver; false when it does not open.
// Files larger than maxBytes are refused (false, bytes empty).
bool ReadWholeFile(const char* path, std::vector<uint8_t>& bytes, size_t maxBytes = size_t(1) << 31);

}  // namespace world
