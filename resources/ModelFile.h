// Reads a whole model file from the working folder into memory, with a size
// cap so a hostile or wrong file cannot exhaust memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kMaxModelFileBytes = 64u * 1024u * 1024u;

// Reads the file named by a data path (backslashes allowed). False when it
// cannot be opened, cannot be read, or is larger than kMaxModelFileBytes.
bool ReadModelFile(const std::string& path, std::vector<uint8_t>& out);

// True when the file named by a data path can be opened for reading.
bool ModelFileExists(const std::string& path);
