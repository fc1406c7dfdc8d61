// Writes the engine's zip archive (such as "data\resource.dat") from a list
// of members named as on disk ("script\init.c"); names are stored with
// slashes, as the engine's reader looks them up.
#pragma once

#include <string>
#include <vector>

struct ArchiveMember {
    std::string name;   // Windows path inside the archive
    std::string data;   // bytes, stored exactly
    bool compress = true;
};

// Writes the archive at a Windows path (through the path resolver), creating
// missing folders of the path. False on failure.
bool WriteArchive(const char* archivePath, const std::vector<ArchiveMember>& members);

// Members from files on disk: each Windows path is read (through the path
// resolver) relative to baseFolder and stored under that same name. False
// when a file cannot be read.
bool CollectArchiveMembers(const std::string& baseFolder, const std::vector<std::string>& names,
                           std::vector<ArchiveMember>& members);
