// Fuzz target: the "-DEBUG" scan of the command line, with any bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/AppInfo.h"
#include "tests/fuzz/FuzzSupport.h"

// Debug mode would delete and write log files: the shared start-up keeps
// them away from here.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    AppInfo info{};
    info.ParseCommandLine(line.c_str());
    g_appInfo.debugMode = false;
    return 0;
}
