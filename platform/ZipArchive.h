// Reading one zip archive through minizip. Member names are found without
// regard to case, with backslashes and slashes equal. Codes returned are the
// library's own (0 is success).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class ZipArchive {
public:
    // Opens the archive at a Windows path (through the path resolver);
    // null when it is missing or not a zip archive.
    static std::unique_ptr<ZipArchive> Open(const char* windowsPath);
    // Opens an archive held in memory (a copy is kept); null when the bytes
    // are not a zip archive.
    static std::unique_ptr<ZipArchive> OpenMemory(const void* data, size_t size);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Makes the named member current; false when there is none.
    bool Locate(const char* memberName);
    // Declared uncompressed size of the current member; a library code.
    int CurrentSize(uint64_t* size);
    // Opens, reads and closes the current member. ReadCurrent answers the
    // bytes read or a negative library code; CloseCurrent checks the CRC
    // after a full read and answers a library code.
    int OpenCurrent();
    int ReadCurrent(void* buffer, uint32_t length);
    int CloseCurrent();

    // Names of every member, as stored.
    std::vector<std::string> MemberNames();

private:
    struct MemoryFile;
    explicit ZipArchive(void* handle);
    void* handle_;
    std::unique_ptr<MemoryFile> memory_;
};

} // namespace platform
