// Message boxes, debugger prints and date/time texts on the platform sinks.
#include "core/DebugServices.h"

#include "platform/DebugOutput.h"
#include "platform/LocalTime.h"
#include "platform/MessageBoxSink.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Formats printf-style text into fixed stack buffers, ends it with CR LF and passes it to the
// message box or the debugger output. The date and time functions fill static buffers and report a
// failure through DebugPrintf. The sizes depend on each other: 349 characters, CR, LF and the
// terminator make 352.
constexpr int kTextBuffer = 352;
constexpr int kMaxText = 349;

// Formats into text (at most kMaxText characters) and appends CR LF.
void FormatWithLineEnd(char (&text)[kTextBuffer], const char* format, va_list args) {
    // The text is cut here, before the line end is added, so a text of 400 characters keeps its
    // first 349 and still gets its CR LF.
    char body[kMaxText + 1];
    if (format == nullptr || std::vsnprintf(body, sizeof body, format, args) < 0) {
        body[0] = '\0';
    }
    std::snprintf(text, sizeof text, "%s\r\n", body);
}

} // namespace

int MessageBoxPrintf(void* window, const char* caption, const char* format, ...) {
    (void)window;
    char text[kTextBuffer];
    va_list args;
    va_start(args, format);
    FormatWithLineEnd(text, format, args);
    va_end(args);
    MessageBoxRequest request;
    request.caption = caption ? caption : "";
    request.text = text;
    request.icon = MessageBoxIcon::Information;
    request.buttons = MessageBoxButtons::Ok;
    request.foreground = true;
    return static_cast<int>(ShowMessageBox(request));
}

void DebugPrintf(const char* format, ...) {
    char text[kTextBuffer];
    va_list args;
    va_start(args, format);
    FormatWithLineEnd(text, format, args);
    va_end(args);
    // The four extra bytes hold "Msg:", so the longest text fits with its line end and terminator.
    char line[kTextBuffer + 4];
    std::snprintf(line, sizeof line, "Msg:%s", text);
    DebugOutputWrite(line);
}

const char* GetTimeString() {
    static char text[255];
    if (!FormatLocalTime(text, sizeof text)) {
        DebugPrintf("Get date function failed.\n");
        return nullptr;
    }
    return text;
}

const char* GetDateString() {
    static char text[255];
    if (!FormatLocalDate(text, sizeof text)) {
        DebugPrintf("Get date function failed.\n");
        return nullptr;
    }
    return text;
}
