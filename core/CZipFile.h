// CZipFile reads members of one zip archive (the engine's "data\resource.dat").
// Member names are given as on disk ("script\init.c"); backslashes become
// slashes and case is ignored. Failures are logged as errors and answered
// with false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform { class ZipArchive; }

class CZipFile {
public:
    // Largest member size that is ever unpacked.
    static constexpr uint64_t kMaxMemberBytes = 64ull * 1024 * 1024;

    CZipFile();
    ~CZipFile();
    CZipFile(const CZipFile&) = delete;
    CZipFile& operator=(const CZipFile&) = delete;

    // Closes any open archive, then opens the one at the path. True when it
    // opened.
    bool Open(const char* archivePath);
    // Opens an archive held in memory (copied); for tests and tools.
    bool OpenMemory(const void* data, size_t size);
    void Close();
    bool IsOpen() const { return archive_ != nullptr; }

    // True when the archive holds the member; false when none is open.
    bool Contains(const char* memberName) const;

    // Reads a whole member.
    // capacity 0: allocates size + 2 bytes with new[] into *buffer (the two
    //   extra bytes are not written) and stores the member's size in *size;
    //   the caller frees the block with delete[], also after a failure that
    //   happened once it was allocated.
    // capacity > 0: reads into the caller's *buffer; a capacity below the
    //   member's size fails.
    // bytesRead (optional) receives the bytes actually unpacked. A member
    // whose data ends before its declared size, or whose CRC is wrong, fails.
    // Declared sizes above kMaxMemberBytes fail before anything is allocated.
    bool LoadFile(const char* memberName, char** buffer, uint32_t capacity, uint32_t* size,
                  uint32_t* bytesRead = nullptr);
    // Convenience form: the member's bytes in out (without terminator).
    bool LoadFile(const char* memberName, std::vector<char>& out);

private:
    std::unique_ptr<platform::ZipArchive> archive_;
};
