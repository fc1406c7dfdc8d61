// minizip behind ZipArchive: member lookup without regard to case, with
// slashes and backslashes equal.
#include "platform/ZipArchive.h"

#include "platform/PathResolver.h"

#include <unzip.h>

#include <cstring>

namespace platform {
namespace {

// Reads zip members through a minizip handle, opened either on a resolved disk path or on a
// private copy of bytes in memory. After that both kinds behave alike, because the in-memory copy
// is reached through a table of file callbacks. The handle has one current member, which Locate
// sets and the size, open, read and close calls act on. Locate and MemberNames both walk the
// directory with that same cursor, so a listing made between Locate and OpenCurrent changes which
// member is opened.
constexpr size_t kMaxNameChars = 255;

char NormalChar(char c) {
    if (c == '\\') {
        return '/';
    }
    if (c >= 'A' && c <= 'Z') {
        return char(c - 'A' + 'a');
    }
    return c;
}

// The loop stops at the end of the shorter name, so the last comparison is true only when both
// ended together. "Data\A.x" matches "data/a.x", while "ab" against "abc" ends on '\0' versus 'c'
// and fails.
bool SameMemberName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        if (NormalChar(*a) != NormalChar(*b)) {
            return false;
        }
    }
    return *a == *b;
}

// Name of the current member; false when it does not fit the name limit.
bool CurrentName(unzFile file, char (&name)[kMaxNameChars + 1]) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(file, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
        return false;
    }
    // size_filename is the full stored length even when minizip copied only part of the name.
    // Testing it first keeps the terminator below inside the array: 255 characters put it at index
    // 255, the last slot.
    if (info.size_filename > kMaxNameChars) {
        return false;
    }
    name[info.size_filename] = '\0';
    return true;
}

} // namespace

// An archive in memory behind minizip's file functions.
struct ZipArchive::MemoryFile {
    std::vector<unsigned char> bytes;
    uint64_t position = 0;

    // The opaque pointer doubles as the stream handle, so the read, tell and seek callbacks all
    // find the same MemoryFile.
    static voidpf OpenFn(voidpf opaque, const void*, int) { return opaque; }
    static uLong ReadFn(voidpf opaque, voidpf, void* buf, uLong size) {
        auto* m = static_cast<MemoryFile*>(opaque);
        // Reads are cut at the end of the copy: with 100 bytes and position 90, a request for 20
        // returns 10.
        const uint64_t left = m->position < m->bytes.size() ? m->bytes.size() - m->position : 0;
        const uLong n = uLong(size < left ? size : left);
        if (n > 0) {
            std::memcpy(buf, m->bytes.data() + m->position, n);
        }
        m->position += n;
        return n;
    }
    static uLong WriteFn(voidpf, voidpf, const void*, uLong) { return 0; }
    static ZPOS64_T TellFn(voidpf opaque, voidpf) { return static_cast<MemoryFile*>(opaque)->position; }
    static long SeekFn(voidpf opaque, voidpf, ZPOS64_T offset, int origin) {
        auto* m = static_cast<MemoryFile*>(opaque);
        uint64_t base = 0;
        if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
            base = m->position;
        } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
            base = m->bytes.size();
        }
        // The offset is tested alone first so that the sum cannot wrap around. With 100 bytes and
        // position 90, an offset of 10 is accepted, since the end itself is a valid position, and
        // 11 is refused.
        if (offset > m->bytes.size() || base + offset > m->bytes.size()) {
            return -1;
        }
        m->position = base + offset;
        return 0;
    }
    static int CloseFn(voidpf, voidpf) { return 0; }
    static int ErrorFn(voidpf, voidpf) { return 0; }
};

std::unique_ptr<ZipArchive> ZipArchive::OpenMemory(const void* data, size_t size) {
    auto memory = std::make_unique<MemoryFile>();
    const auto* begin = static_cast<const unsigned char*>(data);
    if (begin != nullptr) {
        memory->bytes.assign(begin, begin + size);
    }
    zlib_filefunc64_def functions{};
    functions.zopen64_file = &MemoryFile::OpenFn;
    functions.zread_file = &MemoryFile::ReadFn;
    functions.zwrite_file = &MemoryFile::WriteFn;
    functions.ztell64_file = &MemoryFile::TellFn;
    functions.zseek64_file = &MemoryFile::SeekFn;
    functions.zclose_file = &MemoryFile::CloseFn;
    functions.zerror_file = &MemoryFile::ErrorFn;
    // minizip keeps this raw pointer. Moving the unique_ptr into memory_ later does not move the
    // MemoryFile itself, so the pointer stays valid.
    functions.opaque = memory.get();
    unzFile file = unzOpen2_64("memory", &functions);
    if (file == nullptr) {
        return nullptr;
    }
    std::unique_ptr<ZipArchive> archive(new ZipArchive(file));
    archive->memory_ = std::move(memory);
    return archive;
}

std::unique_ptr<ZipArchive> ZipArchive::Open(const char* windowsPath) {
    const std::string real = ResolvePath(windowsPath);
    if (real.empty()) {
        return nullptr;
    }
    unzFile file = unzOpen64(real.c_str());
    if (file == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<ZipArchive>(new ZipArchive(file));
}

ZipArchive::ZipArchive(void* handle) : handle_(handle) {}

ZipArchive::~ZipArchive() {
    // Closing goes through the callbacks for an in-memory archive. The destructor body runs before
    // memory_ is destroyed, so the bytes still exist here.
    if (handle_ != nullptr) {
        unzClose(static_cast<unzFile>(handle_));
    }
}

// Scans from the first member on each call, so the cost grows with the archive, and of several
// matching names the first in directory order wins. A member whose name cannot be read or exceeds
// the limit is passed over.
bool ZipArchive::Locate(const char* memberName) {
    if (memberName == nullptr || std::strlen(memberName) > kMaxNameChars) {
        return false;
    }
    unzFile file = static_cast<unzFile>(handle_);
    for (int rc = unzGoToFirstFile(file); rc == UNZ_OK; rc = unzGoToNextFile(file)) {
        char name[kMaxNameChars + 1];
        if (CurrentName(file, name) && SameMemberName(name, memberName)) {
            return true;
        }
    }
    return false;
}

int ZipArchive::CurrentSize(uint64_t* size) {
    unz_file_info64 info{};
    const int rc = unzGetCurrentFileInfo64(static_cast<unzFile>(handle_), &info, nullptr, 0,
                                           nullptr, 0, nullptr, 0);
    // On failure the caller's size is left untouched.
    if (rc == UNZ_OK && size != nullptr) {
        *size = info.uncompressed_size;
    }
    return rc;
}

int ZipArchive::OpenCurrent() { return unzOpenCurrentFile(static_cast<unzFile>(handle_)); }

int ZipArchive::ReadCurrent(void* buffer, uint32_t length) {
    return unzReadCurrentFile(static_cast<unzFile>(handle_), buffer, length);
}

int ZipArchive::CloseCurrent() { return unzCloseCurrentFile(static_cast<unzFile>(handle_)); }

std::vector<std::string> ZipArchive::MemberNames() {
    std::vector<std::string> names;
    unzFile file = static_cast<unzFile>(handle_);
    for (int rc = unzGoToFirstFile(file); rc == UNZ_OK; rc = unzGoToNextFile(file)) {
        char name[kMaxNameChars + 1];
        // Names over the limit are left out, in step with Locate, which cannot find them either.
        if (CurrentName(file, name)) {
            names.emplace_back(name);
        }
    }
    return names;
}

} // namespace platform
