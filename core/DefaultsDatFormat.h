// The layout of "defaults.dat", shared by the settings reader and the data
// kit's writer. Little-endian:
//   uint32 record size (16), the display record (4 x int32: reserved, width,
//   height, bits per pixel), int32 binding count n, then n x
//   { int32 virtual-key index, char[64] key text (terminated, zero padded) }.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr uint32_t kSettingsRecordSize = 16;
constexpr size_t kSavedKeyTextSize = 64;

struct SettingsRecord {
    int32_t reserved = 0;
    int32_t width = 800;
    int32_t height = 600;
    int32_t bitsPerPixel = 32;
};

struct SavedBinding {
    int32_t virtualKey = -1;
    char keyText[kSavedKeyTextSize] = {};
};

namespace defaults_dat {

// Little-endian 32-bit fields; false on a short read or a failed write.
bool ReadInt32(std::FILE* file, int32_t& value);
bool ReadUInt32(std::FILE* file, uint32_t& value);
bool WriteInt32(std::FILE* file, int32_t value);
bool WriteUInt32(std::FILE* file, uint32_t value);

// Reads a record whose declared size is given: the first min(size, 16) bytes
// fill the record over zeros (so a short record leaves its later fields 0),
// the bytes beyond 16 are skipped. False when the bytes are not there.
bool ReadSettingsRecord(std::FILE* file, uint32_t declaredSize, SettingsRecord& record);
// Writes the size word 16 and the record.
bool WriteSettingsRecord(std::FILE* file, const SettingsRecord& record);

// Key text of a saved binding: at most 63 characters are kept, the rest of
// the 64 bytes is zero. Reading forces the terminator into the last byte.
void SetSavedKeyText(SavedBinding& binding, const char* text);
bool ReadSavedKeyText(std::FILE* file, char (&text)[kSavedKeyTextSize]);
bool WriteSavedBinding(std::FILE* file, const SavedBinding& binding);

} // namespace defaults_dat
