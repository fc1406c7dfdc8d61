// CZipFile: whole-member reads from the engine's zip archive, with sizes
// checked before anything is allocated.
#include "core/CZipFile.h"

#include "core/Log.h"
#include "platform/ZipArchive.h"

#include <new>
#include <string>

namespace {

// Looks a member up by its converted name, checks its declared size against the limit and the
// caller's room, then opens it, reads it in a loop and closes it. The calls after Locate name no
// member and work on the one it found, so that order has to stay. The vector form of LoadFile goes
// through the pointer form with capacity 0 and frees the block itself.
constexpr size_t kMaxMemberName = 255;

// The member name with backslashes turned into slashes.
std::string ArchiveName(const char* name) {
    // A null name becomes an empty one, because a std::string must not be built from a null
    // pointer.
    std::string converted = name ? name : "";
    for (char& c : converted) {
        if (c == '\\') {
            c = '/';
        }
    }
    return converted;
}

// Reads exactly size bytes of the open member; false when it ends early.
bool ReadAll(platform::ZipArchive& archive, char* buffer, uint32_t size, uint32_t* got) {
    *got = 0;
    // One read may deliver less than was asked for, so the loop continues behind the bytes already
    // there: of 100 bytes, 60 may come first and then 40. A read of 0 leaves the loop, which would
    // otherwise never end on short data.
    while (*got < size) {
        const int n = archive.ReadCurrent(buffer + *got, size - *got);
        if (n < 0) {
            LogErrorMessage("error %d with zipfile in unzReadCurrentFile", n);
            return false;
        }
        if (n == 0) {
            break;
        }
        *got += uint32_t(n);
    }
    if (*got < size) {
        LogErrorMessage("zip member data ends after %u of %u bytes", *got, size);
        return false;
    }
    return true;
}

} // namespace

CZipFile::CZipFile() = default;
CZipFile::~CZipFile() = default;

bool CZipFile::Open(const char* archivePath) {
    // The old archive goes first, so a failed open leaves none open instead of the previous one.
    Close();
    archive_ = platform::ZipArchive::Open(archivePath);
    return archive_ != nullptr;
}

bool CZipFile::OpenMemory(const void* data, size_t size) {
    Close();
    archive_ = platform::ZipArchive::OpenMemory(data, size);
    return archive_ != nullptr;
}

void CZipFile::Close() { archive_.reset(); }

bool CZipFile::Contains(const char* memberName) const {
    if (!archive_ || memberName == nullptr) {
        return false;
    }
    const std::string name = ArchiveName(memberName);
    return name.size() <= kMaxMemberName && archive_->Locate(name.c_str());
}

bool CZipFile::LoadFile(const char* memberName, char** buffer, uint32_t capacity, uint32_t* size,
                        uint32_t* bytesRead) {
    // Cleared ahead of the checks, so every early failure reports 0 bytes.
    if (bytesRead != nullptr) {
        *bytesRead = 0;
    }
    if (!archive_ || buffer == nullptr) {
        return false;
    }
    const std::string name = ArchiveName(memberName);
    if (name.size() > kMaxMemberName || !archive_->Locate(name.c_str())) {
        LogErrorMessage("file %s not found in the zipfile", name.c_str());
        return false;
    }
    uint64_t declared = 0;
    if (const int rc = archive_->CurrentSize(&declared); rc != 0) {
        LogErrorMessage("error %d with zipfile in unzGetCurrentFileInfo", rc);
        return false;
    }
    // The check is made on the 64-bit value, before the cast to 32 bits could cut it. At most 64
    // MiB passes, so neither the cast nor the 2 bytes added below can overflow.
    if (declared > kMaxMemberBytes) {
        LogErrorMessage("zip member %s declares %llu bytes, more than the %llu allowed", name.c_str(),
                        static_cast<unsigned long long>(declared),
                        static_cast<unsigned long long>(kMaxMemberBytes));
        return false;
    }
    const uint32_t memberSize = uint32_t(declared);
    if (capacity == 0) {
        *buffer = new (std::nothrow) char[size_t(memberSize) + 2];
        if (*buffer == nullptr) {
            LogErrorMessage("Couldn't allocate the required %d bytes to unzip into.", int(memberSize + 2));
            return false;
        }
        // The size is stored only on this path; with a caller's own buffer *size keeps its old
        // value.
        if (size != nullptr) {
            *size = memberSize;
        }
    } else if (capacity < memberSize) {
        LogErrorMessage("%d bytes isn't enough space to decompress %s into.", int(capacity), name.c_str());
        return false;
    } else if (*buffer == nullptr) {
        return false;
    }
    if (const int rc = archive_->OpenCurrent(); rc != 0) {
        LogErrorMessage("error %d with zipfile in unzOpenCurrentFile", rc);
        return false;
    }
    uint32_t got = 0;
    const bool complete = ReadAll(*archive_, *buffer, memberSize, &got);
    // The member is closed after a failed read too. The result is kept for later, since a read
    // failure has already been logged and takes precedence.
    const int closeRc = archive_->CloseCurrent();
    // Set before the results are judged, so a caller learns how much arrived even when the answer
    // is false.
    if (bytesRead != nullptr) {
        *bytesRead = got;
    }
    if (!complete) {
        return false;
    }
    if (closeRc != 0) {
        LogErrorMessage("error %d with zipfile in unzCloseCurrentFile", closeRc);
        return false;
    }
    return true;
}

bool CZipFile::LoadFile(const char* memberName, std::vector<char>& out) {
    out.clear();
    char* block = nullptr;
    uint32_t size = 0;
    const bool ok = LoadFile(memberName, &block, 0, &size);
    if (ok) {
        out.assign(block, block + size);
    }
    // The block can exist although the load failed, and deleting null does nothing, so one delete
    // serves both outcomes.
    delete[] block;
    return ok;
}
