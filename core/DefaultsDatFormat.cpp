// Field-by-field reading and writing of the "defaults.dat" records, packed
// and unpacked through the little-endian field primitives.
#include "core/DefaultsDatFormat.h"

#include <cstring>
#include <vector>

#include "core/LittleEndian.h"

namespace defaults_dat {

namespace {

// Skips count bytes by reading them, so bytes that are not there fail (a
// hostile size ends at the end of the file).
bool SkipBytes(std::FILE* file, uint64_t count) {
    unsigned char scratch[256];
    while (count > 0) {
        // The bytes pass through a small fixed buffer whatever the count: 600 bytes are read as
        // 256, 256 and 88.
        const size_t chunk = count < sizeof scratch ? count : sizeof scratch;
        if (std::fread(scratch, 1, chunk, file) != chunk) {
            return false;
        }
        count -= chunk;
    }
    return true;
}

// Writes the whole buffer; false on a missing file or a short write.
bool WriteBytes(std::FILE* file, const std::vector<uint8_t>& bytes) {
    return file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

} // namespace

bool ReadInt32(std::FILE* file, int32_t& value) {
    uint8_t bytes[4];
    if (file == nullptr || std::fread(bytes, 1, 4, file) != 4) {
        return false;
    }
    // The value is assigned only once all four bytes are there; after a failure it is what the
    // caller had put in.
    le::ByteCursor(bytes, sizeof bytes).I32(value);
    return true;
}

bool ReadUInt32(std::FILE* file, uint32_t& value) {
    int32_t signedValue = 0;
    if (!ReadInt32(file, signedValue)) {
        return false;
    }
    // The cast keeps the bit pattern: four bytes of FF are read as -1 and become 4294967295.
    value = static_cast<uint32_t>(signedValue);
    return true;
}

bool WriteInt32(std::FILE* file, int32_t value) {
    std::vector<uint8_t> bytes;
    le::ByteSink(bytes).I32(value);
    return WriteBytes(file, bytes);
}

bool WriteUInt32(std::FILE* file, uint32_t value) {
    return WriteInt32(file, static_cast<int32_t>(value));
}

bool ReadSettingsRecord(std::FILE* file, uint32_t declaredSize, SettingsRecord& record) {
    uint8_t bytes[kSettingsRecordSize] = {};
    // Splits the declared size into the part that is read and the part that is skipped: 8 reads 8
    // bytes and skips none, 20 reads 16 and skips 4.
    const le::StoredRecordSplit split = le::SplitStoredRecord(declaredSize, kSettingsRecordSize);
    const size_t wanted = static_cast<size_t>(split.read);
    if (file == nullptr || std::fread(bytes, 1, wanted, file) != wanted) {
        return false;
    }
    // The cursor spans all 16 bytes, not just those read, so a short record takes its later fields
    // from the zeros set above.
    le::ByteCursor fields(bytes, sizeof bytes);
    fields.I32(record.reserved);
    fields.I32(record.width);
    fields.I32(record.height);
    fields.I32(record.bitsPerPixel);
    // The record is filled by now, so a file that ends within the extra bytes gives false with the
    // fields already changed.
    return SkipBytes(file, split.skip);
}

bool WriteSettingsRecord(std::FILE* file, const SettingsRecord& record) {
    std::vector<uint8_t> bytes;
    le::ByteSink sink(bytes);
    // The order of the fields must match ReadSettingsRecord. Size word and record are gathered
    // first and go out as one write of 20 bytes.
    sink.U32(kSettingsRecordSize);
    sink.I32(record.reserved);
    sink.I32(record.width);
    sink.I32(record.height);
    sink.I32(record.bitsPerPixel);
    return WriteBytes(file, bytes);
}

void SetSavedKeyText(SavedBinding& binding, const char* text) {
    // The whole array is written to the file, so it is cleared first; otherwise the tail of a
    // longer earlier text would be saved behind a shorter one.
    std::memset(binding.keyText, 0, sizeof binding.keyText);
    if (text == nullptr) {
        return;
    }
    // The length stops at 63, which leaves the last byte at the zero set above as terminator.
    const size_t length = strnlen(text, kSavedKeyTextSize - 1);
    std::memcpy(binding.keyText, text, length);
}

bool ReadSavedKeyText(std::FILE* file, char (&text)[kSavedKeyTextSize]) {
    if (file == nullptr || std::fread(text, 1, kSavedKeyTextSize, file) != kSavedKeyTextSize) {
        // A short read may have filled part of the text, so it is made empty before failing.
        text[0] = '\0';
        return false;
    }
    // A stored text that uses all 64 bytes loses its last character here.
    text[kSavedKeyTextSize - 1] = '\0';
    return true;
}

bool WriteSavedBinding(std::FILE* file, const SavedBinding& binding) {
    std::vector<uint8_t> bytes;
    le::ByteSink sink(bytes);
    sink.I32(binding.virtualKey);
    sink.Raw(binding.keyText, kSavedKeyTextSize);
    return WriteBytes(file, bytes);
}

} // namespace defaults_dat
