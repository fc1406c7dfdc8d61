// The "-DEBUG" switch of the command line.
#include "core/AppInfo.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/Log.h"
#include "core/TextFields.h"

namespace {

// Stores the command line in the record and scans its words for the debug switch.
constexpr int kFirstWords = 19;

void SwitchDebugModeOn(AppInfo& info) {
    // Comes before LogMessage, so the old log's removal cannot take the new message with it.
    std::remove(LogFilePath(LogChannel::Message));
    info.debugMode = true;
    LogMessage("Game started in debug mode.");
}

}  // namespace

void AppInfo::ParseCommandLine(const char* line) {
    if (line == nullptr) line = "";
    std::snprintf(commandLine, sizeof commandLine, "%s", line);
    if (commandLine[0] == '\0') return;
    // As large as commandLine, so even a single word filling the whole line fits uncut.
    char word[sizeof commandLine];
    for (int n = 0; n <= kFirstWords; ++n) {
        // Field 0 is the last word, then words 1, 2, ...
        GetDelimitedField(commandLine, n, ' ', word, sizeof word);
        if (word[0] == '\0') return;
        if (strcasecmp(word, "-DEBUG") == 0) SwitchDebugModeOn(*this);
    }
}
