// The message-box sink: the stderr default and the capture for tests.
#include "platform/MessageBoxSink.h"

#include <cstdio>

namespace {

// Not owned: an installed sink must stay alive until it is replaced. Null selects the stderr
// output.
IMessageBoxSink* g_sink = nullptr;

const char* IconName(MessageBoxIcon icon) {
    switch (icon) {
    case MessageBoxIcon::Information: return "information";
    case MessageBoxIcon::Warning: return "warning";
    case MessageBoxIcon::Error: return "error";
    case MessageBoxIcon::Question: return "question";
    case MessageBoxIcon::None: break;
    }
    return "message";
}

// Waits for nobody: it prints the box and answers as if the first button had been pressed.
MessageBoxAnswer ShowOnStderr(const MessageBoxRequest& request) {
    std::fprintf(stderr, "[%s box] %s: %s\n", IconName(request.icon), request.caption, request.text);
    return FirstButtonAnswer(request.buttons);
}

}  // namespace

MessageBoxAnswer FirstButtonAnswer(MessageBoxButtons buttons) {
    switch (buttons) {
    case MessageBoxButtons::YesNo:
    case MessageBoxButtons::YesNoCancel: return MessageBoxAnswer::Yes;
    case MessageBoxButtons::RetryCancel: return MessageBoxAnswer::Retry;
    case MessageBoxButtons::AbortRetryIgnore: return MessageBoxAnswer::Abort;
    case MessageBoxButtons::Ok:
    case MessageBoxButtons::OkCancel: break;
    }
    // Reached for Ok and OkCancel, and for a value outside the enum.
    return MessageBoxAnswer::Ok;
}

IMessageBoxSink* SetMessageBoxSink(IMessageBoxSink* sink) {
    IMessageBoxSink* const previous = g_sink;
    g_sink = sink;
    // Handing back the old sink lets a caller restore it later, as MessageBoxCapture does.
    return previous;
}

MessageBoxAnswer ShowMessageBox(const MessageBoxRequest& request) {
    // Works on a copy, so null texts become empty ones before a sink or the "%s" output sees them,
    // and the caller's request stays unchanged.
    MessageBoxRequest safe = request;
    if (safe.caption == nullptr) safe.caption = "";
    if (safe.text == nullptr) safe.text = "";
    return g_sink != nullptr ? g_sink->Show(safe) : ShowOnStderr(safe);
}

MessageBoxCapture::MessageBoxCapture() { m_previous = SetMessageBoxSink(this); }

// Puts back the sink found at construction, so nested captures must end in reverse order.
MessageBoxCapture::~MessageBoxCapture() { SetMessageBoxSink(m_previous); }

MessageBoxAnswer MessageBoxCapture::Show(const MessageBoxRequest& request) {
    m_boxes.push_back(Box{request.caption, request.text, request.icon, request.buttons, request.foreground});
    return m_fixedAnswer ? m_answer : FirstButtonAnswer(request.buttons);
}
