// Formatted message boxes, debugger prints and the local date and time texts
// of the log stamps.
#pragma once

// Formats the text (at most 349 characters; longer texts are cut), appends
// CR LF and shows it in an information box brought to the foreground, with
// the caption. window is the owner window's handle or null. Answers the
// box's result code (1 for OK).
int MessageBoxPrintf(void* window, const char* caption, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Sends "Msg:" + the formatted text (cut like MessageBoxPrintf's) + CR LF to
// the debugger output.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The local time as "h:mm tt" and the local date as "MM-dd", each in its own
// static text overwritten by the next call. Null when the clock fails (then
// "Get date function failed.\n" goes through DebugPrintf).
const char* GetTimeString();
const char* GetDateString();
