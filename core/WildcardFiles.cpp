// Wildcard enumeration of one folder, sorted without regard to case, never
// touching the working folder.
#include "core/WildcardFiles.h"

#include "core/Log.h"
#include "platform/DirectoryList.h"
#include "platform/PathResolver.h"

#include <algorithm>
#include <cstring>

namespace {

// Folds only A to Z, independent of the locale; accented letters in different case stay different
// for both sorting and matching.
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool LessNoCase(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned so that bytes above 127 sort after the ASCII characters, whether or
        // not plain char is signed.
        const unsigned char x = static_cast<unsigned char>(Fold(a[i]));
        const unsigned char y = static_cast<unsigned char>(Fold(b[i]));
        if (x != y) {
            return x < y;
        }
    }
    // A name that is the beginning of another comes first. Names differing only in case fall back
    // to an exact comparison, so "A.x" comes before "a.x" and the order does not depend on how the
    // folder was read.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

bool MatchFrom(const char* p, const char* s) {
    // Iterative match with one back-tracking point for the last '*'.
    const char* starP = nullptr;
    const char* starS = nullptr;
    while (*s) {
        if (*p == '*') {
            starP = p++;
            starS = s;
        } else if (*p == '?' || (*p && Fold(*p) == Fold(*s))) {
            ++p;
            ++s;
        } else if (starP) {
            // On a mismatch the last star takes one more character and matching resumes just
            // behind it. With "*.ent" and "a.b.ent" the first dot fits but "b" is not "e", so the
            // star grows until it covers "a.b". Earlier stars need no retry, as the last one can
            // absorb whatever they would have.
            p = starP + 1;
            s = ++starS;
        } else {
            return false;
        }
    }
    // Stars left over match nothing at all, but any other remainder fails: "a*" matches "a", "a?"
    // does not.
    while (*p == '*') {
        ++p;
    }
    return *p == '\0';
}

// State kept between calls of GetNextWildcardFile: the sorted names and the index of the next one
// to hand out. ListWildcardFiles does not use it, so it can be called while an enumeration runs.
struct Enumeration {
    bool running = false;
    std::vector<std::string> names;
    size_t next = 0;
};

Enumeration& RunningEnumeration() {
    // One instance serves all callers, which is why two enumerations cannot be interleaved.
    static Enumeration enumeration;
    return enumeration;
}

// The sorted matches; false when the folder cannot be read (logged).
bool CollectMatches(const char* folder, const char* pattern, std::vector<std::string>& names) {
    names.clear();
    std::vector<platform::DirectoryEntry> entries;
    const std::string real = platform::ResolvePath(folder);
    if (folder == nullptr || !platform::ResolvedDirectoryExists(folder) || !platform::ListDirectory(real, entries)) {
        LogMessage("Error switching to dir %s, aborting wildcard delete command.", folder ? folder : "(null)");
        return false;
    }
    for (const auto& e : entries) {
        if (!e.isDirectory && WildcardMatch(pattern, e.name.c_str())) {
            names.push_back(e.name);
        }
    }
    std::sort(names.begin(), names.end(), LessNoCase);
    return true;
}

} // namespace

bool WildcardMatch(const char* pattern, const char* name) {
    if (pattern == nullptr || name == nullptr) {
        return false;
    }
    // "*.*" must also match names without a dot, such as "README", which MatchFrom would refuse
    // for lack of a literal dot.
    if (std::strcmp(pattern, "*.*") == 0 || std::strcmp(pattern, "*") == 0) {
        return true;
    }
    return MatchFrom(pattern, name);
}

std::vector<std::string> ListWildcardFiles(const char* folder, const char* pattern) {
    std::vector<std::string> names;
    // The result can be ignored because CollectMatches empties the list before it can fail.
    CollectMatches(folder, pattern, names);
    return names;
}

bool GetNextWildcardFile(const char* folder, const char* pattern, char* dest, size_t destSize) {
    Enumeration& e = RunningEnumeration();
    if (!e.running) {
        e.next = 0;
        // running is set only once there is a name to give, so a failed or empty search leaves the
        // next call free to start with another folder.
        if (!CollectMatches(folder, pattern, e.names) || e.names.empty()) {
            return false;
        }
        e.running = true;
    }
    // The reset happens on the call after the last name. A caller that stops earlier leaves the
    // rest of its list to be handed to the next caller.
    if (e.next >= e.names.size()) {
        e.running = false;
        e.names.clear();
        return false;
    }
    // Names come from the list taken at the start, so the caller may delete or add files between
    // calls without disturbing the order. The index advances even when dest is null.
    const std::string& name = e.names[e.next++];
    if (dest != nullptr && destSize > 0) {
        const size_t n = std::min(name.size(), destSize - 1);
        std::memcpy(dest, name.data(), n);
        dest[n] = '\0';
    }
    return true;
}
