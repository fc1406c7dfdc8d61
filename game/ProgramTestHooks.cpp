// Reading the test switches.
#include "game/ProgramTestHooks.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr long kMaxFrames = 100000000;

// A whole number from 1 to kMaxFrames at the start of the text (the rest
// is handed back); 0 otherwise.
int FrameCount(const char* text, const char** rest = nullptr) {
    if (text == nullptr || *text == '\0') return 0;
    // strtol sets errno on overflow but does not reset it on success, so an old error would reject
    // a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || value <= 0 || value >= kMaxFrames) return 0;
    if (rest != nullptr) *rest = end;
    else if (*end != '\0') return 0;
    return static_cast<int>(value);
}

const char* Environment(const char* name) { return std::getenv(name); }

}  // namespace

ProgramTestHooks ReadProgramTestHooks() { return ReadProgramTestHooks(&Environment); }

ProgramTestHooks ReadProgramTestHooks(const char* (*lookup)(const char* name)) {
    ProgramTestHooks hooks;
    hooks.exitAfterFrames = FrameCount(lookup("RULVAN_EXIT_AFTER_FRAMES"));
    const char* fixed = lookup("RULVAN_FIXED_CLOCK");
    hooks.fixedClock = fixed != nullptr && std::strcmp(fixed, "1") == 0;
    // An unset variable leaves the script name empty, which selects the real input devices.
    if (const char* script = lookup("RULVAN_INPUT_SCRIPT")) hooks.inputScript = script;
    const char* rest = nullptr;
    const int frame = FrameCount(lookup("RULVAN_SCREENSHOT"), &rest);
    // The frame test must come first, since rest is still null when no number was read.
    if (frame > 0 && rest[0] == ':' && rest[1] != '\0') {
        hooks.screenshotFrame = frame;
        hooks.screenshotFile = rest + 1;
    }
    return hooks;
}
