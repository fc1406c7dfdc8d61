// The program's own file, from /proc/self/exe (no length limit).
#pragma once

#include <string>

namespace platform {

// Full path of the running program file; "" when it cannot be read.
std::string GetExecutablePath();

// The folder of the running program file with a trailing '/'; "" on failure.
std::string GetExecutableDir();

} // namespace platform
