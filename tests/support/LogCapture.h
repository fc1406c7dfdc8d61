// Captures the engine's log lines for a test: construct one, run the code,
// then look at what was logged. Restores the previous observer when it goes
// out of scope (captures nest; an outer one still sees every line).
//
//   LogCapture log;
//   list.Remove(nullptr);
//   EXPECT_TRUE(log.HasMessage("Unable to find parent"));
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Log.h"

class LogCapture {
public:
    struct Line {
        LogChannel channel;
        std::string line;  // the whole line: stamp, text, CR LF
        std::string text;  // the text alone (no stamp, no CR LF)
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return m_lines; }
    std::vector<std::string> Texts() const;     // every text, in order
    std::vector<std::string> Messages() const;  // texts of LogMessage
    std::vector<std::string> Errors() const;    // texts of LogErrorMessage

    // Exact text matches.
    bool HasMessage(std::string_view text) const;
    bool HasError(std::string_view text) const;
    // Any line (either log) whose text contains the fragment.
    bool Contains(std::string_view fragment) const;
    int CountContaining(std::string_view fragment) const;

    void Clear() { m_lines.clear(); }

    // The text part of a finished log line (after the stamp, without CR LF).
    static std::string TextOf(std::string_view line);

private:
    static void OnLine(void* context, LogChannel channel, const char* line);

    std::vector<Line> m_lines;
    LogLineHook m_previousHook = nullptr;
    void* m_previousContext = nullptr;
};
