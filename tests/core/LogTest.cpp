// The log line format, its bounds, where lines go, and the debug-mode files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AppInfo.h"
#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "platform/DebugOutput.h"
#include "platform/LocalTime.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

// Log calls are made under a fixed clock and followed to the places a line can reach: the
// captures, the debugger output, the console echo and, in debug mode, a file in a temporary
// folder. The fixture swaps the process-wide clock, sink, folder, debug flag and console pointer
// before each test and puts them back or clears them afterwards. Tests change this moment to get
// other stamps. Several cases make a destination fail or log again while a line is under way, to
// show that such nested logging ends.
LocalDateTime g_fixedMoment;
bool FixedMoment(LocalDateTime* out) {
    *out = g_fixedMoment;
    return true;
}
bool BrokenClock(LocalDateTime*) { return false; }

// The context must be the string vector that was registered with this function, as the cast isn't
// checked.
void CollectOutput(void* context, const char* text) { static_cast<std::vector<std::string>*>(context)->push_back(text); }

// Fixed clock, debugger output collected, files off, log folder a temp folder.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_fixedMoment = LocalDateTime{2002, 7, 24, 15, 7, 0};
        previousSource_ = SetLocalTimeSource(&FixedMoment);
        previousSink_ = SetDebugOutputSink(&CollectOutput, &output_);
        savedDebug_ = g_appInfo.debugMode;
        g_appInfo.debugMode = false;
        SetLogFolder(folder_.Path().c_str());
        savedConsole_ = g_engine.console;
        // The address is only a non-null mark and no CConsole lives there, so nothing may be
        // called through it.
        g_engine.console = reinterpret_cast<CConsole*>(&output_);  // "a console exists"
    }
    void TearDown() override {
        g_engine.console = savedConsole_;
        SetLogFolder(nullptr);
        g_appInfo.debugMode = savedDebug_;
        SetDebugOutputSink(previousSink_.sink, previousSink_.context);
        SetLocalTimeSource(previousSource_);
        // Some tests install an echo whose context is a local variable. It is gone by now, so the
        // hook must not survive the test.
        SetLogConsoleEcho(nullptr, nullptr);
    }

    TempFolder folder_;
    std::vector<std::string> output_;
    LocalTimeSource previousSource_ = nullptr;
    DebugOutputHook previousSink_;
    bool savedDebug_ = false;
    CConsole* savedConsole_ = nullptr;
};

TEST_F(LogTest, LineHasDateTimeStampAndCrLf) {
    LogCapture log;
    LogMessage("Creating objects");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].line, "07-24 3:07 PM:Creating objects\r\n");
    EXPECT_EQ(log.Lines()[0].text, "Creating objects");
    EXPECT_EQ(log.Lines()[0].channel, LogChannel::Message);
    ASSERT_EQ(output_.size(), 1u);
    EXPECT_EQ(output_[0], "07-24 3:07 PM:Creating objects\r\n");
}

TEST_F(LogTest, TwelveHourClockTable) {
    struct Case {
        int month, day, hour, minute;
        const char* stamp;
    };
    // Month, day and minute have two digits, the hour has no leading zero. Hours 0 and 12 both
    // print as 12 and differ in AM and PM, while 13 becomes 1.
    const Case cases[] = {
        {1, 2, 0, 5, "01-02 12:05 AM:"},  {12, 31, 12, 0, "12-31 12:00 PM:"}, {3, 9, 23, 59, "03-09 11:59 PM:"},
        {10, 10, 9, 30, "10-10 9:30 AM:"}, {6, 1, 11, 59, "06-01 11:59 AM:"}, {6, 1, 13, 1, "06-01 1:01 PM:"},
    };
    for (const Case& c : cases) {
        g_fixedMoment = LocalDateTime{2020, c.month, c.day, c.hour, c.minute, 0};
        LogCapture log;
        LogErrorMessage("x%d", 1);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].line, std::string(c.stamp) + "x1\r\n") << c.hour << ":" << c.minute;
        EXPECT_EQ(log.Lines()[0].channel, LogChannel::Error);
    }
}

TEST_F(LogTest, MissingClockGivesPlaceholdersAndANote) {
    SetLocalTimeSource(&BrokenClock);
    LogCapture log;
    LogMessage("still logged");
    ASSERT_EQ(log.Lines().size(), 1u);
    // The backslash keeps two question marks and the dash from being read as a trigraph, which
    // would turn them into a tilde. The text compared is plain question marks.
    EXPECT_EQ(log.Lines()[0].line, "?\?-?? ?:?? ??:still logged\r\n");
    EXPECT_EQ(log.Lines()[0].text, "still logged");
    ASSERT_FALSE(output_.empty());
    // The note goes to the debugger output without a stamp and isn't a log line, since the capture
    // holds one line. Just the first and last outputs are checked, so the number of notes is left
    // open.
    EXPECT_EQ(output_[0], "Msg:Get date function failed.\n\r\n");
    EXPECT_EQ(output_.back(), "?\?-?? ?:?? ??:still logged\r\n");
}

TEST_F(LogTest, LongTextIsCutAndTheLineStillEndsInCrLf) {
    const std::string longText(6000, 'a');
    LogCapture log;
    LogMessage("%s", longText.c_str());
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& line = log.Lines()[0].line;
    // One place of the buffer is kept for the terminator. The text gives way to the stamp and the
    // line ending, so even a cut line ends properly.
    EXPECT_EQ(line.size(), static_cast<size_t>(kLogBufferSize - 1));
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
    EXPECT_EQ(line.substr(0, 15), "07-24 3:07 PM:a");
}

TEST_F(LogTest, DataTextPassedAsArgumentIsNeverAFormat) {
    LogCapture log;
    const char* fromScript = "%s %n %d %%";
    LogErrorMessage("Bad name %s", fromScript);
    // The specifiers inside the argument come out unchanged, including the doubled percent sign.
    // If the finished text were used as a format again, %n would write through a pointer that was
    // never passed.
    EXPECT_TRUE(log.HasError("Bad name %s %n %d %%"));
}

TEST_F(LogTest, NoFilesOutsideDebugMode) {
    LogMessage("one");
    LogErrorMessage("two");
    EXPECT_FALSE(folder_.Exists("debug.txt"));
    EXPECT_FALSE(folder_.Exists("errors.txt"));
    // Both lines still reach the debugger output; the debug flag governs the files alone.
    EXPECT_EQ(output_.size(), 2u);
}

TEST_F(LogTest, DebugModeAppendsEachLogToItsFile) {
    g_appInfo.debugMode = true;
    LogMessage("first %d", 1);
    LogErrorMessage("bad %s", "thing");
    LogMessage("second");
    EXPECT_EQ(folder_.Read("debug.txt"), "07-24 3:07 PM:first 1\r\n07-24 3:07 PM:second\r\n");
    EXPECT_EQ(folder_.Read("errors.txt"), "07-24 3:07 PM:bad thing\r\n");
}

TEST_F(LogTest, UnwritableLogFileIsReportedOnceAndTheLineStillGoesOut) {
    g_appInfo.debugMode = true;
    SetLogFolder((folder_.Path() + "/missing/folder").c_str());
    std::vector<std::string> echoed;
    SetLogConsoleEcho([](void* c, LogChannel, const char* line) { static_cast<std::vector<std::string>*>(c)->push_back(line); },
                      &echoed);
    LogCapture log;
    LogErrorMessage("lost on disk");
    // The line itself, then one report of the failed open (not repeated for ever).
    ASSERT_EQ(log.Texts().size(), 2u);
    EXPECT_EQ(log.Texts()[1], "lost on disk");
    // The file is tried before the line is passed on, so the report of the failed open comes first
    // and the line that caused it second.
    EXPECT_EQ(log.Texts()[0], "Can't open " + folder_.Path() + "/missing/folder/errors.txt to write");
    EXPECT_EQ(echoed.size(), 2u);
    EXPECT_EQ(output_.size(), 2u);
}

// A debug log that cannot be opened is reported in the error log; when the
// error log cannot be opened either, each failure is reported once.
TEST_F(LogTest, UnwritableDebugLogIsReportedInTheErrorLog) {
    g_appInfo.debugMode = true;
    // A folder with the log's name makes opening the file fail while the rest of the log folder
    // stays writable.
    folder_.MakeDir("debug.txt");
    const std::string debugFailed = "Can't open " + folder_.Path() + "/debug.txt to write";
    {
        LogCapture log;
        LogMessage("lost on disk");
        EXPECT_EQ(log.Texts(), (std::vector<std::string>{debugFailed, "lost on disk"}));
        // The report is an ordinary error line, so it gets its own stamp and lands in the other
        // file, which can be opened.
        EXPECT_EQ(folder_.Read("errors.txt"), "07-24 3:07 PM:" + debugFailed + "\r\n");
    }
    folder_.MakeDir("both/debug.txt");
    folder_.MakeDir("both/errors.txt");
    SetLogFolder((folder_.Path() + "/both").c_str());
    LogCapture log;
    LogMessage("lost twice");
    const std::string inner = folder_.Path() + "/both/";
    // The failures nest, and the innermost comes out first. The message can't open debug.txt,
    // reporting that can't open errors.txt, and the report of this second failure isn't written to
    // a file again. Then the debug report and the message follow.
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Can't open " + inner + "errors.txt to write",
                                                     "Can't open " + inner + "debug.txt to write", "lost twice"}));
}

TEST_F(LogTest, ConsoleEchoOnlyWhileInstalled) {
    std::vector<std::string> echoed;
    LogMessage("before the console");
    SetLogConsoleEcho([](void* c, LogChannel, const char* line) { static_cast<std::vector<std::string>*>(c)->push_back(line); },
                      &echoed);
    LogMessage("with the console");
    // The echo function is still installed here; the null console pointer alone keeps the line
    // from it.
    g_engine.console = nullptr;  // no longer published: nothing reaches it
    LogMessage("console field cleared");
    g_engine.console = reinterpret_cast<CConsole*>(&output_);
    SetLogConsoleEcho(nullptr, &echoed);
    LogMessage("after the console");
    ASSERT_EQ(echoed.size(), 1u);
    EXPECT_EQ(echoed[0], "07-24 3:07 PM:with the console\r\n");
}

TEST_F(LogTest, ConsoleThatLogsWhileEchoingIsNotCalledAgain) {
    int calls = 0;
    SetLogConsoleEcho([](void* c, LogChannel, const char*) {
        ++*static_cast<int*>(c);
        LogErrorMessage("console ring full");
    }, &calls);
    LogCapture log;
    LogMessage("one line");
    // The line logged from inside the echo is captured but not echoed, otherwise the two would
    // call each other without end.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"one line", "console ring full"}));
}

TEST_F(LogTest, CapturesNestAndRestore) {
    LogCapture outer;
    {
        LogCapture inner;
        LogMessage("inside");
        EXPECT_EQ(inner.Texts(), std::vector<std::string>{"inside"});
    }
    LogMessage("outside");
    // The inner capture also passed its line on to the outer one, which therefore holds both.
    EXPECT_EQ(outer.Texts(), (std::vector<std::string>{"inside", "outside"}));
}

TEST(LocalTimeFormat, RejectsOutOfRangeFieldsAndSmallBuffers) {
    char text[16];
    EXPECT_FALSE(FormatDateMMdd(LocalDateTime{2020, 13, 1, 0, 0, 0}, text, sizeof text));
    EXPECT_STREQ(text, "");
    EXPECT_FALSE(FormatTime12h(LocalDateTime{2020, 1, 1, 24, 0, 0}, text, sizeof text));
    EXPECT_FALSE(FormatTime12h(LocalDateTime{2020, 1, 1, 10, 0, 0}, text, 5));
    // "10:00 AM" needs eight characters and a terminator, so 9 is the smallest size that works.
    EXPECT_TRUE(FormatTime12h(LocalDateTime{2020, 1, 1, 10, 0, 0}, text, 9));
    EXPECT_STREQ(text, "10:00 AM");
    EXPECT_TRUE(FormatLocalDate(text, sizeof text));  // the real clock answers
    EXPECT_EQ(std::string(text).size(), 5u);
}

}  // namespace
