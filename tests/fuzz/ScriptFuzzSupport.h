// Set-up shared by the fuzz targets that compile and run script text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Clock.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

// On first use puts in place a time source that only moves when told to
// (so waits end by the fuzzer); returns that clock.
inline platform::ManualClock& ManualScriptClock() {
    static platform::ManualClock clock;
    static const bool setUp = [] {
        platform::SetClockForTesting(&clock);
        return true;
    }();
    (void)setUp;
    return clock;
}

// The input as a script file's bytes: a UTF-16 little-endian byte-order mark,
// then the input unchanged.
inline std::string Utf16ScriptBytes(const uint8_t* data, size_t size) {
    std::string bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(data), size);
    return bytes;
}

}  // namespace fuzz
