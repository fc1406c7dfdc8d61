// File helpers of the data kit: write a whole file at a real path, creating
// its folders, and read a whole file.
#pragma once

#include <string>

namespace datakit {

// Writes the bytes to the real path (replacing the file), creating missing
// folders. False when any step fails.
bool WriteWholeFile(const std::string& realPath, const std::string& bytes);

// Reads the whole file; false (and `out` empty) when it cannot be read.
bool ReadWholeFile(const std::string& realPath, std::string* out);

// A Windows path of the data ("data\textures.txt") as a real relative path
// ("data/textures.txt"); the case is kept.
std::string ToRealRelative(const std::string& windowsPath);

}  // namespace datakit
