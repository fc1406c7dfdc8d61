// Switches for bounded, repeatable test runs of the program, all read from
// the environment here and nowhere else. Without them the game runs as a
// player knows it.
//   RULVAN_EXIT_AFTER_FRAMES=N    close the window after N drawn frames, the
//                                 way the File menu's "Exit" does
//   RULVAN_FIXED_CLOCK=1          the clock moves exactly 10 ms a drawn frame
//                                 and each frame runs exactly one tick (plus
//                                 the catch-up ticks after a device restore
//                                 or a zone load); random numbers, timers and
//                                 waits then repeat from run to run
//   RULVAN_INPUT_SCRIPT=<file>    the keyboard and the mouse replay the
//                                 file's timed events (game/ScriptedInput.h)
//                                 instead of the real devices
//   RULVAN_SCREENSHOT=<N>:<file>  drawn frame N is written as a PNG file
#pragma once

#include <string>

struct ProgramTestHooks {
    int exitAfterFrames = 0;  // 0: never
    bool fixedClock = false;
    std::string inputScript;  // empty: the real devices
    int screenshotFrame = 0;  // 0: none
    std::string screenshotFile;
};

// The switches of this process's environment; a value that does not parse
// leaves its switch off.
ProgramTestHooks ReadProgramTestHooks();
// The same from a getenv-like lookup (tests).
ProgramTestHooks ReadProgramTestHooks(const char* (*lookup)(const char* name));
