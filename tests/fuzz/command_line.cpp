// Fuzz target: the "-DEBUG" scan of the command line, with any bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/AppInfo.h"
#include "core/Log.h"
#include "platform/DebugOutput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        SetDebugOutputSink([](void*, const char*) {}, nullptr);
        // Debug mode would delete and write log files: keep them away from here.
        SetLogFolder("/nonexistent-fuzz-log-folder");
        return true;
    }();
    (void)quiet;
    const std::string line(reinterpret_cast<const char*>(data), size);
    AppInfo info{};
    info.ParseCommandLine(line.c_str());
    g_appInfo.debugMode = false;
    return 0;
}
