// Running the real program headless on a fixture folder, as the end-to-end
// tests do: the copy beside the data (it runs from its own folder), the
// environment of a headless run, and the texts of its logs.
#pragma once

#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

// Copies the program into the folder and answers the copy's path.
std::string CopyProgramInto(const std::string& program, const TempFolder& folder);

// SDL's offscreen video and dummy audio drivers, RULVAN_EXIT_AFTER_FRAMES=N
// when frames > 0 (none: the game runs until it is closed), the OpenAL Soft
// settings given (by default its silent output, so a run does not depend on
// the machine's sound card), then this process's environment without its
// SDL_, RULVAN_ and ALSOFT_ entries.
std::vector<std::string> HeadlessEnvironment(int frames,
                                             const std::vector<std::string>& audio = {"ALSOFT_DRIVERS=null"});

// A repeatable headless run (see game/ProgramTestHooks.h): the headless
// environment with the fixed clock (one tick a frame, 10 ms a frame), and
// the input script and the screenshot ("<frame>:<file>") when given.
std::vector<std::string> ReplayEnvironment(int frames, const std::string& inputScript = "",
                                           const std::string& screenshot = "");

// The texts of the log lines (after "MM-dd h:mm tt:"), in order.
std::vector<std::string> LogTexts(const std::string& log);

// Waits until the folder's log file holds a line with the text (checking
// every 20 ms); false after timeoutSeconds.
bool WaitForLogLine(const TempFolder& folder, const char* logFile, const std::string& text, int timeoutSeconds);
