// Small file services over the path resolver.
#include "core/FileServices.h"

#include "core/Log.h"
#include "platform/PathResolver.h"

#include <cstdio>
#include <cstring>

// Tests, reads and appends to files opened through the path resolver, closing each one before
// returning. AppendTextToFile reports a failed open through the log, which may lead back into it,
// so a static flag stops the recursion.
bool CanOpenFile(const char* path) {
    if (path == nullptr || *path == '\0') {
        return false;
    }
    if (!platform::ResolvedFileExists(path)) {
        return false;
    }
    FILE* file = platform::OpenResolvedFile(path, "rb");
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    return true;
}

bool ReadFileToBuffer(void* buffer, const char* path, size_t count, size_t* bytesRead) {
    if (bytesRead != nullptr) {
        *bytesRead = 0;
    }
    if (path == nullptr || *path == '\0') {
        return false;
    }
    FILE* file = platform::OpenResolvedFile(path, "rb");
    if (file == nullptr) {
        return false;
    }
    auto* out = static_cast<unsigned char*>(buffer);
    size_t stored = 0;
    int c = std::getc(file);
    // One character is read ahead so that a CR can be judged by what follows. The bytes a, CR, LF,
    // b are stored as three, and a CR without an LF stays. Since count limits stored bytes, a pair
    // uses only one place. A null buffer stores nothing, yet the result is still true.
    while (stored < count && out != nullptr && c != EOF) {
        int next = std::getc(file);
        if (c == '\r' && next == '\n') {
            c = '\n';
            next = std::getc(file);
        }
        out[stored++] = static_cast<unsigned char>(c);
        c = next;
    }
    std::fclose(file);
    if (bytesRead != nullptr) {
        *bytesRead = stored;
    }
    return true;
}

void AppendTextToFile(const char* text, const char* path) {
    // The error log appends through here: a failure while its own report is
    // being written must not be reported again.
    static bool reporting = false;
    if (text == nullptr || *text == '\0' || path == nullptr || *path == '\0') {
        return;
    }
    FILE* file = platform::OpenResolvedFile(path, CanOpenFile(path) ? "ab" : "wb");
    if (file == nullptr) {
        if (!reporting) {
            reporting = true;
            LogErrorMessage("Can't open %s to write", path);
            // Cleared again so that a later, separate failure is still reported.
            reporting = false;
        }
        return;
    }
    std::fwrite(text, 1, std::strlen(text), file);
    std::fclose(file);
}
