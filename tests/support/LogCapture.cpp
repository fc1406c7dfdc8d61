// Log capture for tests: an observer installed for the object's lifetime.
#include "tests/support/LogCapture.h"

// Installs OnLine as the log observer with this object as its context, and keeps the hook and
// context that were there before. OnLine stores each line with its bare text and then passes it on
// to the earlier hook, which is how nested captures work. The destructor puts that earlier hook
// back, so nested captures must end in the reverse order of their creation. The query methods scan
// the stored lines in order.
LogCapture::LogCapture() { SetLogObserver(&LogCapture::OnLine, this, &m_previousHook, &m_previousContext); }

LogCapture::~LogCapture() { SetLogObserver(m_previousHook, m_previousContext); }

void LogCapture::OnLine(void* context, LogChannel channel, const char* line) {
    auto* self = static_cast<LogCapture*>(context);
    // The line is copied into strings, so the stored entry does not depend on the caller's buffer.
    self->m_lines.push_back(Line{channel, line, TextOf(line)});
    if (self->m_previousHook != nullptr) self->m_previousHook(self->m_previousContext, channel, line);
}

std::string LogCapture::TextOf(std::string_view line) {
    // The stamp is "MM-dd h:mm tt:"; the text starts after its second colon.
    std::size_t colon = line.find(':');
    // The first colon is inside the time. "01-02 3:04 pm:a: b" therefore gives "a: b", and later
    // colons stay in the text. With fewer than two colons the whole line is kept.
    if (colon != std::string_view::npos) colon = line.find(':', colon + 1);
    std::string_view text = colon == std::string_view::npos ? line : line.substr(colon + 1);
    // The length test must come first, because size() - 2 would wrap round on a shorter text.
    if (text.size() >= 2 && text.substr(text.size() - 2) == "\r\n") text.remove_suffix(2);
    return std::string(text);
}

std::vector<std::string> LogCapture::Texts() const {
    std::vector<std::string> out;
    for (const Line& l : m_lines) out.push_back(l.text);
    return out;
}

std::vector<std::string> LogCapture::Messages() const {
    std::vector<std::string> out;
    for (const Line& l : m_lines)
        if (l.channel == LogChannel::Message) out.push_back(l.text);
    return out;
}

std::vector<std::string> LogCapture::Errors() const {
    std::vector<std::string> out;
    for (const Line& l : m_lines)
        if (l.channel == LogChannel::Error) out.push_back(l.text);
    return out;
}

bool LogCapture::HasMessage(std::string_view text) const {
    for (const Line& l : m_lines)
        if (l.channel == LogChannel::Message && l.text == text) return true;
    return false;
}

bool LogCapture::HasError(std::string_view text) const {
    for (const Line& l : m_lines)
        if (l.channel == LogChannel::Error && l.text == text) return true;
    return false;
}

bool LogCapture::Contains(std::string_view fragment) const { return CountContaining(fragment) > 0; }

// Counts lines, not occurrences: a text holding the fragment twice adds one. An empty fragment
// matches every line.
int LogCapture::CountContaining(std::string_view fragment) const {
    int count = 0;
    for (const Line& l : m_lines)
        if (l.text.find(fragment) != std::string::npos) ++count;
    return count;
}
