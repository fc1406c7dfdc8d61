// Disk first, then the archive.
#include "core/DiskOrArchive.h"

#include "core/CTextParse.h"
#include "core/CZipFile.h"
#include "platform/ZipWriter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

class DiskOrArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        tmp.Write("script/both.c", "disk\r\n");
        tmp.Write("script/disk.c", "only disk\r\n");
        ASSERT_TRUE(platform::WriteZipArchive(
            tmp.File("resource.dat"),
            {{"script/both.c", "zip\r\n"}, {"script/zip.c", "only zip\r\n"}, {"p/fire.txt", std::string(6000, 'f')}}));
        ASSERT_TRUE(zip.Open(tmp.File("resource.dat").c_str()));
    }
    std::string P(const char* relative) const { return tmp.Path() + "/" + relative; }
    std::string FirstLine(CZipFile* from, const char* relative) {
        CTextParse parse;
        if (!OpenTextDiskThenArchive(parse, from, P(relative).c_str())) {
            return "<none>";
        }
        char* line = nullptr;
        parse.GetNextLine(&line);
        // The line is copied into the returned string before parse is destroyed, so the result
        // does not depend on the parser's memory.
        return line;
    }
    TempFolder tmp;
    CZipFile zip;
};

} // namespace

TEST_F(DiskOrArchiveTest, DiskWinsOverTheArchive) {
    // The archive is asked with the same path the disk was: members are
    // named relative to the archive, so open one built with full paths.
    CZipFile full;
    // A folder such as /tmp/x becomes the prefix tmp/x/, because the member names are written
    // without a leading slash.
    const std::string base = tmp.Path().substr(1) + "/";
    ASSERT_TRUE(platform::WriteZipArchive(tmp.File("full.dat"), {{base + "script/both.c", "zip\r\n"},
                                                                 {base + "script/zip.c", "only zip\r\n"}}));
    ASSERT_TRUE(full.Open(tmp.File("full.dat").c_str()));
    EXPECT_EQ(FirstLine(&full, "script\\both.c"), "disk");
    EXPECT_EQ(FirstLine(&full, "SCRIPT\\DISK.c"), "only disk");
    // A null archive means disk only, so a script that exists just in the archive is not found.
    EXPECT_EQ(FirstLine(nullptr, "script\\zip.c"), "<none>");
    EXPECT_TRUE(ExistsOnDiskOrInArchive(nullptr, P("script/disk.c").c_str()));
    EXPECT_FALSE(ExistsOnDiskOrInArchive(nullptr, P("script/zip.c").c_str()));
}

TEST_F(DiskOrArchiveTest, RelativeNamesFallBackToTheArchive) {
    CTextParse parse;
    ASSERT_TRUE(OpenTextDiskThenArchive(parse, &zip, "script\\zip.c"));
    char* line = nullptr;
    parse.GetNextLine(&line);
    EXPECT_STREQ(line, "only zip");
    EXPECT_TRUE(ExistsOnDiskOrInArchive(&zip, "Script\\Zip.c"));
    EXPECT_FALSE(ExistsOnDiskOrInArchive(&zip, "script\\none.c"));

    char buffer[5000];
    size_t got = 0;
    // The member has 6000 bytes and the buffer 5000. The read fails as a whole and does not return
    // a cut text.
    EXPECT_FALSE(ReadDiskThenArchive(&zip, "p\\fire.txt", buffer, sizeof buffer, &got));  // too big
    EXPECT_TRUE(ReadDiskThenArchive(&zip, "script\\zip.c", buffer, sizeof buffer, &got));
    EXPECT_EQ(std::string(buffer, got), "only zip\r\n");
    EXPECT_TRUE(ReadDiskThenArchive(&zip, P("script/disk.c").c_str(), buffer, sizeof buffer, &got));
    // The file holds 11 bytes, but its line end is read as a single newline, so 10 arrive. The
    // archive read above keeps both line end bytes.
    EXPECT_EQ(std::string(buffer, got), "only disk\n");  // text mode on disk
}
