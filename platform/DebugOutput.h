// The debugger output: a text sink every log line and debug print goes to.
// By default it writes to stderr; a test or tool can install its own sink.
#pragma once

using DebugOutputSink = void (*)(void* context, const char* text);

struct DebugOutputHook {
    DebugOutputSink sink = nullptr;
    void* context = nullptr;
};

// Sends the text as it is (no line end added). A null text does nothing.
void DebugOutputWrite(const char* text);

// Installs a sink in place of stderr; a null sink restores stderr.
// Returns the sink that was installed before, so callers can put it back.
DebugOutputHook SetDebugOutputSink(DebugOutputSink sink, void* context);
