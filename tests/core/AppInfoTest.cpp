// The application record's texts and the "-DEBUG" switch of the command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/AppInfo.h"
#include "core/Log.h"
#include "platform/DebugOutput.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

// Runs the command line parser against a temporary log folder and compares the application
// record's texts with freshly formatted ones. The fixture saves the global record and the debug
// output sink, swaps in a silent sink and a private folder, and puts everything back afterwards,
// so tests can change the globals freely.
void Discard(void*, const char*) {}

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before anything is changed, because the parser writes into this same global
        // record.
        saved_ = g_appInfo;
        g_appInfo.debugMode = false;
        previousSink_ = SetDebugOutputSink(&Discard, nullptr);
        SetLogFolder(folder_.Path().c_str());
    }
    void TearDown() override {
        // The log lets go of the folder here, before the fixture's members, and the folder with
        // them, are destroyed.
        SetLogFolder(nullptr);
        SetDebugOutputSink(previousSink_.sink, previousSink_.context);
        g_appInfo = saved_;
    }
    int CountLines(const std::string& text) const {
        int n = 0;
        // A comparison adds 1 or 0, so this counts line feeds; a last line without one is not
        // counted.
        for (char c : text) n += c == '\n';
        return n;
    }

    TempFolder folder_;
    AppInfo saved_{};
    DebugOutputHook previousSink_;
};

TEST_F(CommandLineTest, DebugSwitchTable) {
    std::string nineteen, twenty;
    // Eighteen words, each followed by a blank, so whatever is appended next is word 19. The
    // string below adds w19 and makes it word 20. The cases put an x after the switch to keep it
    // from being the last word, which is examined separately.
    for (int i = 1; i <= 18; ++i) nineteen += "w" + std::to_string(i) + " ";
    twenty = nineteen + "w19 ";
    struct Case {
        std::string line;
        bool debug;
    };
    const Case cases[] = {
        {"", false},
        {"-DEBUG", true},
        {"-debug", true},
        {"-DeBuG", true},
        {"map1 -debug", true},                  // the last word
        {"-debug map1", true},                  // the first word
        {nineteen + "-debug x", true},          // word 19
        {twenty + "-debug x", false},           // word 20 is not examined
        {"-DEBUG ", false},                     // trailing blank: the last word is empty
        {"a  -DEBUG x", false},                 // two blanks stop the scan before it
        {"x  -DEBUG", true},                    // ... unless it is the last word
        {"-DEBUGX", false},
        {"debug", false},
    };
    for (const Case& c : cases) {
        // The switch is cleared for each case, or one hit would make the later negative cases
        // fail.
        g_appInfo.debugMode = false;
        // A new capture per case keeps the message of an earlier line from counting for this one.
        LogCapture log;
        g_appInfo.ParseCommandLine(c.line.c_str());
        EXPECT_EQ(g_appInfo.debugMode, c.debug) << "'" << c.line << "'";
        EXPECT_EQ(log.HasMessage("Game started in debug mode."), c.debug) << "'" << c.line << "'";
        EXPECT_EQ(std::string(g_appInfo.commandLine), c.line);
    }
}

TEST_F(CommandLineTest, DebugDeletesOldDebugLogAndKeepsErrors) {
    folder_.Write("debug.txt", "old line\r\n");
    folder_.Write("errors.txt", "old error\r\n");
    g_appInfo.ParseCommandLine("-DEBUG");
    // Met twice (as the last and the first word): the file ends with one line.
    const std::string debugLog = folder_.Read("debug.txt");
    EXPECT_EQ(CountLines(debugLog), 1);
    EXPECT_NE(debugLog.find(":Game started in debug mode.\r\n"), std::string::npos);
    EXPECT_EQ(folder_.Read("errors.txt"), "old error\r\n");
    LogErrorMessage("new error");
    // The old line plus the new one: the error log is appended to, while the debug log was started
    // afresh.
    EXPECT_EQ(CountLines(folder_.Read("errors.txt")), 2);
}

TEST_F(CommandLineTest, WithoutDebugNoFileIsTouched) {
    folder_.Write("debug.txt", "old line\r\n");
    g_appInfo.ParseCommandLine("map1 map2");
    // Without debug mode this message must leave the old file as it was.
    LogMessage("not on disk");
    EXPECT_EQ(folder_.Read("debug.txt"), "old line\r\n");
    EXPECT_FALSE(folder_.Exists("errors.txt"));
}

TEST_F(CommandLineTest, LongLineIsCutAndNullIsEmpty) {
    const std::string longLine(400, 'x');
    g_appInfo.ParseCommandLine(longLine.c_str());
    // The record keeps the first 258 of the 400 characters.
    EXPECT_EQ(std::string(g_appInfo.commandLine), longLine.substr(0, 258));
    g_appInfo.ParseCommandLine(nullptr);
    EXPECT_STREQ(g_appInfo.commandLine, "");
    EXPECT_FALSE(g_appInfo.debugMode);
}

TEST(AppInfoRecord, TextsFromTheVersionNumber) {
    char expected[100];
    std::snprintf(expected, sizeof expected, "Alpha V%.2f - Compiled %s at %s.", g_appInfo.versionNumber, __DATE__, __TIME__);
    // The build date and time are those of the record's own file, so compare the shape.
    EXPECT_EQ(std::string(g_appInfo.versionText).substr(0, 23), std::string(expected).substr(0, 23));
    // The lengths can be compared although the moments differ, since __DATE__ always has 11
    // characters and __TIME__ has 8.
    EXPECT_EQ(std::string(g_appInfo.versionText).size(), std::string(expected).size());
    char shortText[12];
    std::snprintf(shortText, sizeof shortText, "V%.2f", g_appInfo.versionNumber);
    EXPECT_STREQ(g_appInfo.shortVersionText, shortText);
    EXPECT_STREQ(g_appInfo.shortVersionText, "V0.03");
    EXPECT_FLOAT_EQ(g_appInfo.versionNumber, 0.03f);
    EXPECT_STREQ(g_appInfo.windowTitle, "3VK - Rulvan: Keeper Of Woods");
}

}  // namespace
