// Maps Windows paths onto the real, case-sensitive file system. Folder
// listings are cached per real folder and re-read when the folder's change
// time moves.
#include "platform/PathResolver.h"

#include "platform/CodePage1252.h"
#include "platform/DirectoryList.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform {
namespace {

// Turns Windows-style paths into real ones by matching each component without regard to ASCII
// case. ResolvePath goes left to right, keeps a component that exists as spelled and otherwise
// asks MatchComponent, which searches the folder's cached listing. The public file functions
// resolve first and then act on the real path. The cache is shared, and the helpers that touch it
// take no lock: ResolvePath and DropPathCache hold CacheMutex around them.
struct FolderListing {
    timespec changed{};
    std::vector<std::string> names;   // sorted, so ties resolve the same way
};

// Function-local so that static constructors of other files may resolve
// paths before this file's statics would have been built.
std::mutex& CacheMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unordered_map<std::string, FolderListing>& Cache() {
    static std::unordered_map<std::string, FolderListing> cache;
    return cache;
}

// Folds A to Z only. Other bytes must match exactly, so accented letters stay case-sensitive.
std::string FoldAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return out;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The cache key of a real folder: absolute, so a change of working folder
// never mixes two folders.
std::string FolderKey(const std::string& realFolder) {
    if (!realFolder.empty() && realFolder[0] == '/') {
        return realFolder;
    }
    char cwd[4096];
    // An empty folder, as for the first part of a relative path, becomes the working folder
    // itself. With /game as working folder, data/ becomes /game/data/.
    const std::string base = getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" : std::string("./");
    return base + realFolder;
}

// The result points into the cache, so it is valid only while the lock is held and the entry is
// not replaced or erased. Null means the folder is missing or cannot be read.
const FolderListing* Listing(const std::string& realFolder, bool forceFresh) {
    const std::string key = FolderKey(realFolder);
    struct stat st {};
    if (stat(key.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        // Forgets a folder that is gone, so its old names cannot be served.
        Cache().erase(key);
        return nullptr;
    }
    auto it = Cache().find(key);
    if (it != Cache().end() && !forceFresh && SameTime(it->second.changed, st.st_mtim)) {
        return &it->second;
    }
    std::vector<DirectoryEntry> entries;
    if (!ListDirectory(key, entries)) {
        return nullptr;
    }
    FolderListing listing;
    // This time was taken before the folder was read. A change during the reading therefore leaves
    // an older time here, and the next call reads again.
    listing.changed = st.st_mtim;
    for (auto& e : entries) {
        listing.names.push_back(std::move(e.name));
    }
    std::sort(listing.names.begin(), listing.names.end());
    return &(Cache()[key] = std::move(listing));
}

bool Exists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a link with a missing target still counts as an existing
    // name.
    return lstat(path.c_str(), &st) == 0;
}

// The real name in the folder for a component, or "" when there is none.
std::string MatchComponent(const std::string& folder, const std::string& component) {
    const std::string wanted = FoldAscii(component);
    // The name on disk may hold the caller's bytes unchanged or their UTF-8 form, so both are
    // compared.
    const std::string wantedUtf8 = FoldAscii(NarrowToUtf8(component));
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass may use the cache. After a miss the second reads the folder anew, in case
        // a file was added without the recorded time moving.
        const FolderListing* listing = Listing(folder, pass == 1);
        if (listing == nullptr) {
            return {};
        }
        for (const std::string& name : listing->names) {
            const std::string folded = FoldAscii(name);
            if (folded == wanted || folded == wantedUtf8) {
                // The first match in sorted order wins: for data, a folder holding both DATA and
                // Data gives DATA.
                return name;
            }
        }
    }
    return {};
}

// Empty components vanish, so a//b/ gives a and b. The caller remembers leading and trailing
// slashes itself.
std::vector<std::string> SplitComponents(const std::string& path) {
    std::vector<std::string> parts;
    std::string current;
    for (const char c : path) {
        if (c == '/') {
            if (!current.empty()) {
                parts.push_back(current);
            }
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        parts.push_back(current);
    }
    return parts;
}

} // namespace

// Gives an empty string for null or empty input, otherwise a path even when the target does not
// exist. With data/maps on disk, Data\Maps\New.txt becomes data/maps/New.txt, so a new file lands
// in the existing folder.
std::string ResolvePath(const char* windowsPath) {
    if (windowsPath == nullptr || *windowsPath == '\0') {
        return {};
    }
    std::string path(windowsPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    const bool absolute = path[0] == '/';
    const bool trailing = path.back() == '/';

    std::lock_guard<std::mutex> lock(CacheMutex());
    std::string real = absolute ? "/" : "";
    bool missing = false;
    const std::vector<std::string> parts = SplitComponents(path);
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string chosen = part;
        // The exact spelling goes first: it needs no listing and wins over names that differ only
        // in case.
        if (!missing && part != "." && part != ".." && !Exists(real + part)) {
            const std::string match = MatchComponent(real, part);
            if (match.empty()) {
                // Nothing below a missing component can exist, so the remaining parts keep the
                // caller's spelling and are not looked up.
                missing = true;
            } else {
                chosen = match;
            }
        }
        real += chosen;
        if (i + 1 < parts.size() || trailing) {
            // The slash goes on before the next round, so real + part is always a complete path.
            real += '/';
        }
    }
    return real;
}

FILE* OpenResolvedFile(const char* windowsPath, const char* mode) {
    const std::string real = ResolvePath(windowsPath);
    if (real.empty() || mode == nullptr) {
        return nullptr;
    }
    FILE* file = std::fopen(real.c_str(), mode);
    // A folder is not a file (it opens for reading here, not on Windows).
    struct stat st {};
    if (file != nullptr && fstat(fileno(file), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(file);
        // Set after fclose, which may change errno itself.
        errno = EISDIR;
        return nullptr;
    }
    return file;
}

bool ResolvedFileExists(const char* windowsPath) {
    const std::string real = ResolvePath(windowsPath);
    struct stat st {};
    // stat follows links, so a link to a regular file counts as a file.
    return !real.empty() && stat(real.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ResolvedDirectoryExists(const char* windowsPath) {
    const std::string real = ResolvePath(windowsPath);
    struct stat st {};
    return !real.empty() && stat(real.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveResolvedFile(const char* windowsPath) {
    const std::string real = ResolvePath(windowsPath);
    // An empty real path answers false without calling remove.
    return !real.empty() && std::remove(real.c_str()) == 0;
}

void DropPathCache() {
    // Clearing destroys the listings, so it must wait for any resolve still reading one. The mutex
    // is not recursive: never call this with it held.
    std::lock_guard<std::mutex> lock(CacheMutex());
    Cache().clear();
}

} // namespace platform
