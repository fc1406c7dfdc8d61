// Message boxes: one sink shows every box the engine asks for. The default
// sink writes the box to stderr and answers with its first button (what
// Enter would choose); the application installs the real window box, and
// tests install a MessageBoxCapture.
#pragma once

#include <string>
#include <vector>

enum class MessageBoxIcon { None, Information, Warning, Error, Question };

enum class MessageBoxButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

// The answers carry the codes callers compare against.
enum class MessageBoxAnswer : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageBoxRequest {
    const char* caption = "";
    const char* text = "";
    MessageBoxIcon icon = MessageBoxIcon::None;
    MessageBoxButtons buttons = MessageBoxButtons::Ok;
    bool foreground = false;  // bring the box in front of every window
};

class IMessageBoxSink {
public:
    virtual ~IMessageBoxSink() = default;
    virtual MessageBoxAnswer Show(const MessageBoxRequest& request) = 0;
};

// Installs a sink (null: the stderr default); returns the previous one (null
// for the default). The sink is not owned.
IMessageBoxSink* SetMessageBoxSink(IMessageBoxSink* sink);

// Shows the box through the installed sink. Null caption or text count as "".
MessageBoxAnswer ShowMessageBox(const MessageBoxRequest& request);

// The answer a box gives when its first button is chosen.
MessageBoxAnswer FirstButtonAnswer(MessageBoxButtons buttons);

// Records every box and answers with a chosen answer (default: the first
// button). Installed for its lifetime; the previous sink comes back after.
class MessageBoxCapture : public IMessageBoxSink {
public:
    struct Box {
        std::string caption;
        std::string text;
        MessageBoxIcon icon;
        MessageBoxButtons buttons;
        bool foreground;
    };

    MessageBoxCapture();
    ~MessageBoxCapture() override;
    MessageBoxCapture(const MessageBoxCapture&) = delete;
    MessageBoxCapture& operator=(const MessageBoxCapture&) = delete;

    MessageBoxAnswer Show(const MessageBoxRequest& request) override;

    // Every later box gets this answer.
    void AnswerWith(MessageBoxAnswer answer) {
        m_answer = answer;
        m_fixedAnswer = true;
    }
    const std::vector<Box>& Boxes() const { return m_boxes; }

private:
    std::vector<Box> m_boxes;
    IMessageBoxSink* m_previous = nullptr;
    MessageBoxAnswer m_answer = MessageBoxAnswer::Ok;
    bool m_fixedAnswer = false;
};
