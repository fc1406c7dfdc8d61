// Disk first, then the archive.
#include "core/DiskOrArchive.h"

#include "core/CTextParse.h"
#include "core/CZipFile.h"
#include "core/FileServices.h"

#include <cstdint>

// Chooses between a disk file and a zip member for each request, with CanOpenFile deciding first.
// Without an open archive, OpenTextDiskThenArchive still goes to OpenFile, so the reader itself
// handles the missing file.
bool OpenTextDiskThenArchive(CTextParse& parse, CZipFile* zip, const char* path) {
    if (CanOpenFile(path) || zip == nullptr || !zip->IsOpen()) {
        return parse.OpenFile(path);
    }
    return parse.OpenFromZip(*zip, path);
}

bool ReadDiskThenArchive(CZipFile* zip, const char* path, char* buffer, size_t capacity, size_t* bytesRead) {
    if (bytesRead != nullptr) {
        *bytesRead = 0;
    }
    if (CanOpenFile(path)) {
        return ReadFileToBuffer(buffer, path, capacity, bytesRead);
    }
    if (zip == nullptr || !zip->IsOpen() || buffer == nullptr || capacity == 0) {
        return false;
    }
    // The archive call takes a 32-bit size, so a larger capacity is clamped; a plain cast could
    // wrap 4 GiB to 0.
    const uint32_t cap = capacity > UINT32_MAX ? UINT32_MAX : uint32_t(capacity);
    uint32_t got = 0;
    const bool ok = zip->LoadFile(path, &buffer, cap, nullptr, &got);
    if (bytesRead != nullptr) {
        *bytesRead = got;
    }
    return ok;
}

bool ExistsOnDiskOrInArchive(const CZipFile* zip, const char* path) {
    return CanOpenFile(path) || (zip != nullptr && zip->Contains(path));
}
