// The two engine logs. Every subsystem reports through these.
//
// A line is "<MM-dd> <h:mm tt>:<text>\r\n", the text formatted into a bounded
// buffer. Every line goes to the debugger output (stderr here) and to the
// console echo hook when one is installed; in debug mode LogMessage appends to
// "debug.txt" and LogErrorMessage to "errors.txt".
//
// The format must be a literal of the caller's: text that came from data or a
// script is passed as an argument ("%s"), never as the format.
#pragma once

void LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogErrorMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Which of the two logs a line was written to.
enum class LogChannel { Message, Error };

// Size of the text buffer and of the finished line, terminator included.
// A longer text is cut; the finished line always ends in CR LF.
constexpr int kLogBufferSize = 4048;

// Receives every finished line (stamp, text and CR LF included).
using LogLineHook = void (*)(void* context, LogChannel channel, const char* line);

// The console installs its echo here when it is created and removes it
// (null) when it is destroyed. Lines reach it only while it is installed and
// the console is published in the engine record (g_engine.console).
void SetLogConsoleEcho(LogLineHook hook, void* context);

// A second observer for tests and tools (see tests/support/LogCapture.h).
// Returns the previous observer through the out arguments when given.
void SetLogObserver(LogLineHook hook, void* context,
                    LogLineHook* previousHook = nullptr, void** previousContext = nullptr);

// The folder the log files are written to; empty (the default) is the
// working folder. A folder given without a trailing '/' gets one.
void SetLogFolder(const char* folder);

// The path of "debug.txt" or "errors.txt" in the log folder.
const char* LogFilePath(LogChannel channel);

// Whether lines are appended to the files (the debug mode of the program,
// set by AppInfo::ParseCommandLine).
bool IsLogFileOutputOn();
