// Field-by-field reading and writing of the "defaults.dat" records.
#include "core/DefaultsDatFormat.h"

#include <cstring>

namespace defaults_dat {

namespace {

int32_t DecodeInt32(const unsigned char* bytes) {
    const uint32_t value = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return static_cast<int32_t>(value);
}

// Skips count bytes by reading them, so bytes that are not there fail (a
// hostile size ends at the end of the file).
bool SkipBytes(std::FILE* file, uint32_t count) {
    unsigned char scratch[256];
    while (count > 0) {
        const size_t chunk = count < sizeof scratch ? count : sizeof scratch;
        if (std::fread(scratch, 1, chunk, file) != chunk) {
            return false;
        }
        count -= static_cast<uint32_t>(chunk);
    }
    return true;
}

} // namespace

bool ReadInt32(std::FILE* file, int32_t& value) {
    unsigned char bytes[4];
    if (file == nullptr || std::fread(bytes, 1, 4, file) != 4) {
        return false;
    }
    value = DecodeInt32(bytes);
    return true;
}

bool ReadUInt32(std::FILE* file, uint32_t& value) {
    int32_t signedValue = 0;
    if (!ReadInt32(file, signedValue)) {
        return false;
    }
    value = static_cast<uint32_t>(signedValue);
    return true;
}

bool WriteInt32(std::FILE* file, int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                    static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
    return file != nullptr && std::fwrite(bytes, 1, 4, file) == 4;
}

bool WriteUInt32(std::FILE* file, uint32_t value) {
    return WriteInt32(file, static_cast<int32_t>(value));
}

bool ReadSettingsRecord(std::FILE* file, uint32_t declaredSize, SettingsRecord& record) {
    unsigned char bytes[kSettingsRecordSize] = {};
    const size_t wanted = declaredSize < kSettingsRecordSize ? declaredSize : kSettingsRecordSize;
    if (file == nullptr || std::fread(bytes, 1, wanted, file) != wanted) {
        return false;
    }
    record.reserved = DecodeInt32(bytes + 0);
    record.width = DecodeInt32(bytes + 4);
    record.height = DecodeInt32(bytes + 8);
    record.bitsPerPixel = DecodeInt32(bytes + 12);
    return SkipBytes(file, declaredSize - static_cast<uint32_t>(wanted));
}

bool WriteSettingsRecord(std::FILE* file, const SettingsRecord& record) {
    return WriteUInt32(file, kSettingsRecordSize) && WriteInt32(file, record.reserved) &&
           WriteInt32(file, record.width) && WriteInt32(file, record.height) &&
           WriteInt32(file, record.bitsPerPixel);
}

void SetSavedKeyText(SavedBinding& binding, const char* text) {
    std::memset(binding.keyText, 0, sizeof binding.keyText);
    if (text == nullptr) {
        return;
    }
    const size_t length = strnlen(text, kSavedKeyTextSize - 1);
    std::memcpy(binding.keyText, text, length);
}

bool ReadSavedKeyText(std::FILE* file, char (&text)[kSavedKeyTextSize]) {
    if (file == nullptr || std::fread(text, 1, kSavedKeyTextSize, file) != kSavedKeyTextSize) {
        text[0] = '\0';
        return false;
    }
    text[kSavedKeyTextSize - 1] = '\0';
    return true;
}

bool WriteSavedBinding(std::FILE* file, const SavedBinding& binding) {
    return WriteInt32(file, binding.virtualKey) &&
           file != nullptr && std::fwrite(binding.keyText, 1, kSavedKeyTextSize, file) == kSavedKeyTextSize;
}

} // namespace defaults_dat
