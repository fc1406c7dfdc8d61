// The debugger output sink: stderr unless something else is installed.
#include "platform/DebugOutput.h"

#include <cstdio>

namespace {
// Holds the one sink shared by the whole program; writing consults it on each call, and installing
// swaps function and context together, handing back the old pair.
DebugOutputHook g_hook;
}

void DebugOutputWrite(const char* text) {
    if (text == nullptr) return;
    if (g_hook.sink != nullptr) {
        g_hook.sink(g_hook.context, text);
        return;
    }
    std::fputs(text, stderr);
}

DebugOutputHook SetDebugOutputSink(DebugOutputSink sink, void* context) {
    const DebugOutputHook previous = g_hook;
    g_hook.sink = sink;
    g_hook.context = sink != nullptr ? context : nullptr;
    return previous;
}
