// Where a sound file comes from: the disk first (through the path
// resolver), then the script engine's archive "data\resource.dat". The key
// names the file for the loader's cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Largest sound file read.
constexpr size_t kMaxSoundFileBytes = size_t(64) << 20;

// The cache key of the file: its resolved disk path, or its archive member
// name; empty when neither holds it.
std::string SoundFileKey(const char* path);

// The file's bytes (disk first, then the archive). False when it is in
// neither, cannot be read, or is larger than kMaxSoundFileBytes.
bool ReadSoundFile(const char* path, std::vector<uint8_t>* bytes);
