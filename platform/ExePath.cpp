// The program's own path from /proc/self/exe, with a growing buffer.
#include "platform/ExePath.h"

#include <unistd.h>

#include <vector>

namespace platform {

// Reads the link to the running program and cuts behind the last slash for its folder; a failed
// read stays an empty string.
std::string GetExecutablePath() {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) {
            return {};
        }
        // readlink cuts a long path silently, so a completely filled buffer is read again at twice
        // the size.
        if (size_t(n) < buffer.size()) {
            return std::string(buffer.data(), size_t(n));
        }
        if (buffer.size() >= (1u << 20)) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string GetExecutableDir() {
    const std::string path = GetExecutablePath();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    return path.substr(0, slash + 1);
}

} // namespace platform
