// The two engine logs: stamp, bounded formatting, debugger output, the log
// files in debug mode, the console echo and an observer for tests.
#include "core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/AppInfo.h"
#include "core/EngineGlobals.h"
#include "platform/DebugOutput.h"
#include "platform/LocalTime.h"

namespace {

struct HookSlot {
    LogLineHook hook = nullptr;
    void* context = nullptr;
};

HookSlot g_console;
HookSlot g_observer;
char g_folder[256] = "";
char g_pathBuffer[2][512];
// File output in progress, per log: the report of a file that cannot be
// opened goes to the error log, but a failing error log does not report
// into itself again (it would never end).
int g_fileDepth[2] = {0, 0};
int g_echoDepth = 0;

constexpr const char* kDateMissing = "?\?-?\?";
constexpr const char* kTimeMissing = "?:?? ??";

const char* FileNameOf(LogChannel channel) {
    return channel == LogChannel::Error ? "errors.txt" : "debug.txt";
}

// The stamp halves; a clock that cannot answer gives the placeholders and a
// note on the debugger output.
void BuildStamp(char* date, std::size_t dateSize, char* time, std::size_t timeSize) {
    const bool dateOk = FormatLocalDate(date, dateSize);
    const bool timeOk = FormatLocalTime(time, timeSize);
    if (!dateOk) std::snprintf(date, dateSize, "%s", kDateMissing);
    if (!timeOk) std::snprintf(time, timeSize, "%s", kTimeMissing);
    if (!dateOk) DebugOutputWrite("Msg:Get date function failed.\n\r\n");
    if (!timeOk) DebugOutputWrite("Msg:Get date function failed.\n\r\n");
}

// "date time:text\r\n" into line; the text is cut so that CR LF always fits.
void BuildLine(const char* text, char* line, std::size_t lineSize) {
    char date[32];
    char time[32];
    BuildStamp(date, sizeof date, time, sizeof time);
    int used = std::snprintf(line, lineSize, "%s %s:", date, time);
    if (used < 0) used = 0;
    const std::size_t room = lineSize - static_cast<std::size_t>(used) - 3;  // CR, LF, NUL
    std::size_t length = std::strlen(text);
    if (length > room) length = room;
    std::memcpy(line + used, text, length);
    std::memcpy(line + used + length, "\r\n", 3);
}

void AppendToFile(LogChannel channel, const char* line) {
    const char* const path = LogFilePath(channel);
    std::FILE* file = std::fopen(path, "ab");
    if (file == nullptr) {
        LogErrorMessage("Can't open %s to write", path);
        return;
    }
    std::fwrite(line, 1, std::strlen(line), file);
    std::fclose(file);
}

void Emit(LogChannel channel, const char* format, va_list args) {
    char text[kLogBufferSize];
    if (format == nullptr) format = "";
    if (std::vsnprintf(text, sizeof text, format, args) < 0) text[0] = '\0';
    char line[kLogBufferSize];
    BuildLine(text, line, sizeof line);

    DebugOutputWrite(line);
    int& depth = g_fileDepth[channel == LogChannel::Error ? 1 : 0];
    if (IsLogFileOutputOn() && depth == 0) {
        ++depth;
        AppendToFile(channel, line);
        --depth;
    }
    if (g_observer.hook != nullptr) g_observer.hook(g_observer.context, channel, line);
    // A line the console itself logs while taking one does not go back to it.
    if (g_console.hook != nullptr && g_engine.console != nullptr && g_echoDepth == 0) {
        ++g_echoDepth;
        g_console.hook(g_console.context, channel, line);
        --g_echoDepth;
    }
}

}  // namespace

void LogMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Emit(LogChannel::Message, format, args);
    va_end(args);
}

void LogErrorMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Emit(LogChannel::Error, format, args);
    va_end(args);
}

void SetLogConsoleEcho(LogLineHook hook, void* context) {
    g_console.hook = hook;
    g_console.context = hook != nullptr ? context : nullptr;
}

void SetLogObserver(LogLineHook hook, void* context, LogLineHook* previousHook, void** previousContext) {
    if (previousHook != nullptr) *previousHook = g_observer.hook;
    if (previousContext != nullptr) *previousContext = g_observer.context;
    g_observer.hook = hook;
    g_observer.context = hook != nullptr ? context : nullptr;
}

void SetLogFolder(const char* folder) {
    if (folder == nullptr || folder[0] == '\0') {
        g_folder[0] = '\0';
        return;
    }
    const std::size_t length = std::strlen(folder);
    const bool needsSlash = folder[length - 1] != '/' && folder[length - 1] != '\\';
    std::snprintf(g_folder, sizeof g_folder, "%s%s", folder, needsSlash ? "/" : "");
}

const char* LogFilePath(LogChannel channel) {
    char* const buffer = g_pathBuffer[channel == LogChannel::Error ? 1 : 0];
    std::snprintf(buffer, sizeof g_pathBuffer[0], "%s%s", g_folder, FileNameOf(channel));
    return buffer;
}

bool IsLogFileOutputOn() { return g_appInfo.debugMode; }
