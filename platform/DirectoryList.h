// Lists one folder of the real file system.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct DirectoryEntry {
    std::string name;      // without the folder
    bool isDirectory = false;
};

// Fills the entries of a real (already resolved) folder, without "." and
// "..", in no particular order. False when the folder cannot be read.
bool ListDirectory(const std::string& realFolder, std::vector<DirectoryEntry>& entries);

} // namespace platform
