// File services: existence, text-mode reads and appends.
#include "core/FileServices.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

// The file functions are run against paths inside a temporary folder that each test makes for
// itself, so tests share no files. Results are checked through the returned flag, the byte count,
// the folder's own reader and the captured log. Null and empty arguments count as ordinary input:
// they give false or leave the file unchanged.
TEST(FileServices, CanOpenFileOnlyForReadableFiles) {
    TempFolder tmp;
    tmp.Write("Data/Textures.txt", "x");
    EXPECT_TRUE(CanOpenFile((tmp.Path() + "/data\\textures.TXT").c_str()));
    EXPECT_FALSE(CanOpenFile((tmp.Path() + "/data").c_str()));  // a folder
    EXPECT_FALSE(CanOpenFile((tmp.Path() + "/none.txt").c_str()));
    EXPECT_FALSE(CanOpenFile(""));
    EXPECT_FALSE(CanOpenFile(nullptr));
}

TEST(FileServices, ReadFileToBufferTurnsCrLfIntoLfAndCounts) {
    TempFolder tmp;
    const std::string path = tmp.Write("p.txt", "a\r\nb\rc\r\r\nd");
    char buffer[32];
    std::memset(buffer, '#', sizeof buffer);
    size_t got = 0;
    // A carriage return is dropped only directly before a line feed, so the 10 bytes on disk
    // become 8 and buffer[8] still holds the filler.
    ASSERT_TRUE(ReadFileToBuffer(buffer, path.c_str(), sizeof buffer, &got));
    EXPECT_EQ(std::string(buffer, got), "a\nb\rc\r\nd");
    EXPECT_EQ(buffer[got], '#');  // the rest is left as it was

    // The limit counts converted characters: three of them use up four bytes of the file, a, CR,
    // LF and b.
    ASSERT_TRUE(ReadFileToBuffer(buffer, path.c_str(), 3, &got));
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(std::string(buffer, 3), "a\nb");
    EXPECT_FALSE(ReadFileToBuffer(buffer, tmp.File("none").c_str(), 3, &got));
    EXPECT_EQ(got, 0u);
}

TEST(FileServices, AppendTextToFileCreatesThenAppends) {
    TempFolder tmp;
    const std::string path = tmp.File("debug.txt");
    AppendTextToFile("one\r\n", path.c_str());
    AppendTextToFile("two", path.c_str());
    AppendTextToFile("", path.c_str());
    AppendTextToFile(nullptr, path.c_str());
    EXPECT_EQ(tmp.Read("debug.txt"), "one\r\ntwo");
    // An existing file named in another case is appended to, not doubled.
    AppendTextToFile("!", (tmp.Path() + "/DEBUG.TXT").c_str());
    EXPECT_EQ(tmp.Read("debug.txt"), "one\r\ntwo!");
}

TEST(FileServices, AppendFailureIsLoggedOnce) {
    TempFolder tmp;
    const std::string path = tmp.File("no/such/folder/errors.txt");
    LogCapture log;
    AppendTextToFile("x", path.c_str());
    EXPECT_TRUE(log.HasError("Can't open " + path + " to write"));
    EXPECT_EQ(log.Errors().size(), 1u);
}
