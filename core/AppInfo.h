// The application information record: version texts, window title, the
// debug-mode flag and the command line, and the "-DEBUG" switch.
#pragma once

struct AppInfo {
    char versionText[100];
    char shortVersionText[12];
    float versionNumber;
    char windowTitle[100];
    bool debugMode;
    char commandLine[259];

    // Copies the command line (what follows the program name; cut at 258
    // characters) and looks for "-DEBUG" without regard to case: first as
    // the last blank-separated word, then as words 1 to 19, stopping at the
    // first empty word (a trailing blank, two blanks in a row, or past the
    // last word). Each hit deletes "debug.txt", sets debugMode and logs
    // "Game started in debug mode.". A null line counts as empty.
    void ParseCommandLine(const char* line);
};

// The one record, ready before any code runs (constant-initialised).
extern AppInfo g_appInfo;

// The version number and the texts made from it.
constexpr float kAppVersionNumber = 0.03f;
