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
