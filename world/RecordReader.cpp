// The record reader policy and whole-file loading of the world's files.
#include "world/RecordReader.h"

#include <cstdio>

#include "platform/PathResolver.h"

namespace world {

// Moves through bytes held in memory without passing their end, and loads a file into such a
// buffer. Reads advance m_pos, and each step keeps it at or below m_size, which Remaining depends
// on because its unsigned subtraction would wrap otherwise. I32 and F32 go through U32, so they
// share its bounds test and its 0 on failure.
void AppendU32(std::vector<uint8_t>& out, uint32_t value) {
    le::ByteSink(out).U32(value);
}

bool RecordReader::Seek(size_t offset) {
    if (offset > m_size) return false;
    m_pos = offset;
    return true;
}

bool RecordReader::U32(uint32_t& value) {
    value = 0;
    if (Remaining() < 4) return false;
    value = le::Load32(m_data + m_pos);
    m_pos += 4;
    return true;
}

bool RecordReader::I32(int32_t& value) {
    uint32_t u = 0;
    const bool ok = U32(u);
    value = static_cast<int32_t>(u);
    return ok;
}

bool RecordReader::F32(float& value) {
    uint32_t u = 0;
    const bool ok = U32(u);
    value = le::BitsToFloat(u);
    return ok;
}

// With recordSize 96 and storedSize 120, 200 bytes left give 96 copied and 120 passed over; only
// 50 left give 50 copied, the reader at the end and Short.
RecordRead RecordReader::ReadImage(uint8_t* image, size_t recordSize, int64_t storedSize) {
    if (storedSize < 0) return RecordRead::Refused;
    const uint64_t stored = static_cast<uint64_t>(storedSize);
    const uint64_t wanted = le::SplitStoredRecord(stored, recordSize).read;
    const uint64_t available = Remaining();
    const size_t copied = static_cast<size_t>(wanted < available ? wanted : available);
    if (copied > 0) std::memcpy(image, m_data + m_pos, copied);
    if (stored > available) {
        m_pos = m_size;
        return RecordRead::Short;
    }
    m_pos += static_cast<size_t>(stored);
    return RecordRead::Ok;
}

bool RecordReader::Fits(int64_t count, int64_t bytesEach) const {
    if (count < 0 || bytesEach < 0) return false;
    if (count == 0 || bytesEach == 0) return true;
    // Dividing the bytes left avoids the overflow that count * bytesEach could cause.
    return static_cast<uint64_t>(count) <= Remaining() / static_cast<uint64_t>(bytesEach);
}

bool ReadWholeFile(const char* path, std::vector<uint8_t>& bytes, size_t maxBytes) {
    bytes.clear();
    FILE* file = platform::OpenResolvedFile(path, "rb");
    if (file == nullptr) return false;
    uint8_t chunk[65536];
    size_t got;
    bool ok = true;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        // Tested before the insert, so bytes never grows beyond maxBytes.
        if (bytes.size() + got > maxBytes) {
            ok = false;
            bytes.clear();
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    std::fclose(file);
    return ok;
}

}  // namespace world
