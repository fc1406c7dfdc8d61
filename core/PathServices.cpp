// Path services: the program's folder, folder and file-name parts, and
// extensions taken from the file name only.
#include "core/PathServices.h"

#include "platform/ExePath.h"

#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Index of the last separator, or -1.
long LastSeparator(const char* path) {
    // Starting at -1 means callers can use the result plus 1 as the start of the file name: a path
    // without a separator then starts at index 0 and needs no special case.
    long last = -1;
    for (long i = 0; path[i]; ++i) {
        if (IsSeparator(path[i])) {
            last = i;
        }
    }
    return last;
}

// Index of the extension's dot (the last dot after the last separator), or -1.
long ExtensionDot(const char* path) {
    // Looking only past the separator keeps a dot in a folder name from counting. In
    // "data\old.set\tree" the separator is at 12, the scan covers "tree" alone, and the result is
    // -1.
    const long separator = LastSeparator(path);
    long dot = -1;
    for (long i = separator + 1; path[i]; ++i) {
        if (path[i] == '.') {
            dot = i;
        }
    }
    return dot;
}

void CopyCut(char* dest, size_t destSize, const char* text, size_t length) {
    if (dest == nullptr || destSize == 0) {
        return;
    }
    // destSize is at least 1 here, so the subtraction cannot wrap. With destSize 4 and length 10,
    // n is 3 and the terminator goes to dest[3].
    const size_t n = length < destSize - 1 ? length : destSize - 1;
    // memmove rather than memcpy, because dest may overlap text, as when a caller of
    // GetFileNameFromPath passes the same buffer as path and dest.
    std::memmove(dest, text, n);
    dest[n] = '\0';
}

} // namespace

std::string GetExeDir() { return platform::GetExecutableDir(); }

bool GetExeDir(char* dest, size_t destSize) {
    const std::string dir = platform::GetExecutableDir();
    CopyCut(dest, destSize, dir.c_str(), dir.size());
    // The answer tells whether a folder was found, not whether it fitted: a cut folder still gives
    // true.
    return !dir.empty();
}

bool SetDirToExe() {
    const std::string dir = platform::GetExecutableDir();
    return !dir.empty() && chdir(dir.c_str()) == 0;
}

const char* GetPathDir(const char* path) {
    static char buffer[256];
    buffer[0] = '\0';
    if (path == nullptr) {
        return buffer;
    }
    const long separator = LastSeparator(path);
    // The separator's index is also the length before it: 10 for "model\tree\tree.x", which copies
    // "model\tree". A separator at index 0, as in "/tree.x", leaves the buffer empty, just like no
    // separator.
    if (separator > 0) {
        CopyCut(buffer, sizeof buffer, path, size_t(separator));
    }
    return buffer;
}

bool GetFileNameFromPath(char* dest, size_t destSize, const char* path) {
    if (path == nullptr) {
        CopyCut(dest, destSize, "", 0);
        return false;
    }
    const long separator = LastSeparator(path);
    const char* name = path + separator + 1;
    CopyCut(dest, destSize, name, std::strlen(name));
    return separator >= 0;
}

bool ChangeExtension(char* path, size_t capacity, const char* extension) {
    if (path == nullptr || extension == nullptr) {
        return false;
    }
    const size_t length = strnlen(path, capacity);
    // strnlen answers capacity when no terminator lies within the buffer. Leaving here keeps
    // ExtensionDot, which scans up to the terminator, inside it, and also covers a capacity of 0.
    if (length >= capacity) {
        return false;
    }
    const long dot = ExtensionDot(path);
    const size_t stem = dot >= 0 ? size_t(dot) : length;
    const size_t extLength = std::strlen(extension);
    // Room is needed for the stem, the dot, the extension and the terminator: "a.x" with "dds"
    // takes 1 + 1 + 3 + 1 = 6 bytes. The test comes before the first write, so a refusal leaves
    // the path as it was.
    if (stem + 1 + extLength + 1 > capacity) {
        return false;
    }
    path[stem] = '.';
    // The extra byte is the terminator, which also cuts off the rest of a longer old extension.
    // The extension must not lie inside the part of path being overwritten.
    std::memcpy(path + stem + 1, extension, extLength + 1);
    return true;
}

std::string ChangeExtension(const std::string& path, const char* extension) {
    const long dot = ExtensionDot(path.c_str());
    const size_t stem = dot >= 0 ? size_t(dot) : path.size();
    // A null extension counts as empty here, so "tree.x" becomes "tree."; the in-place overload
    // refuses null instead.
    return path.substr(0, stem) + "." + (extension ? extension : "");
}

bool HasExtension(const char* path, const char* extension) {
    if (path == nullptr || extension == nullptr) {
        return false;
    }
    const long dot = ExtensionDot(path);
    if (dot < 0) {
        return false;
    }
    // The comparison starts at the dot itself, so "tree.X" matches ".x" but not "x".
    return strcasecmp(path + dot, extension) == 0;
}
