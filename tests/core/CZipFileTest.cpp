// CZipFile: member lookup, whole-member reads, sizes and damaged members.
#include "core/CZipFile.h"

#include "platform/ZipWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds real archives in a temporary folder and checks what CZipFile finds and returns, through a
// load into a char pointer and a load into a vector. For the pointer form the capacity argument
// decides ownership: 0 makes LoadFile allocate a block that the caller frees with delete[], while
// a nonzero capacity makes it fill the caller's own buffer. MakeArchive uses one fixed path in the
// test's folder, and the archive must be written before it is opened.
class CZipFileTest : public ::testing::Test {
protected:
    // The write is checked with EXPECT_TRUE because the fatal ASSERT macros need a function
    // returning void, and this one returns the path.
    std::string MakeArchive(const std::vector<platform::ZipWriterMember>& members) {
        const std::string path = tmp.File("data/resource.dat");
        tmp.MakeDir("data");
        EXPECT_TRUE(platform::WriteZipArchive(path, members));
        return path;
    }
    TempFolder tmp;
};

} // namespace

TEST_F(CZipFileTest, FindsMembersByDiskPathWithoutCase) {
    CZipFile zip;
    EXPECT_FALSE(zip.Contains("script\\init.c"));  // closed
    // MakeArchive has not run yet, so nothing exists at this path and the open must fail. The same
    // object then opens a real archive, so a failed open does not spoil it.
    ASSERT_TRUE(zip.Open((tmp.Path() + "/DATA\\Resource.dat").c_str()) == false);
    ASSERT_TRUE(zip.Open(MakeArchive({{"script/init.c", "x"}, {"Particles\\Fire.txt", "y"}}).c_str()));
    EXPECT_TRUE(zip.Contains("SCRIPT\\Init.c"));
    EXPECT_TRUE(zip.Contains("script/init.c"));
    EXPECT_TRUE(zip.Contains("particles\\fire.TXT"));
    EXPECT_FALSE(zip.Contains("script\\init"));
    // A 300 character name that matches no member must simply give false.
    EXPECT_FALSE(zip.Contains(std::string(300, 'a').c_str()));
    zip.Close();
    EXPECT_FALSE(zip.IsOpen());
    EXPECT_FALSE(zip.Contains("script\\init.c"));
}

TEST_F(CZipFileTest, LoadsIntoANewBlockWithTwoSpareBytes) {
    CZipFile zip;
    ASSERT_TRUE(zip.Open(MakeArchive({{"script/a.c", "hello world"}}).c_str()));
    char* block = nullptr;
    uint32_t size = 0;
    uint32_t got = 0;
    ASSERT_TRUE(zip.LoadFile("Script\\A.c", &block, 0, &size, &got));
    EXPECT_EQ(size, 11u);
    EXPECT_EQ(got, 11u);
    // The member has 11 bytes, so these writes go to indexes 11 and 12 and the block must hold at
    // least 13.
    block[size] = block[size + 1] = 0;  // the caller's terminator fits
    EXPECT_STREQ(block, "hello world");
    delete[] block;

    std::vector<char> bytes;
    ASSERT_TRUE(zip.LoadFile("script\\a.c", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "hello world");
}

TEST_F(CZipFileTest, CallerBufferMustHoldTheMember) {
    CZipFile zip;
    ASSERT_TRUE(zip.Open(MakeArchive({{"p.txt", std::string(100, 'p')}}).c_str()));
    std::vector<char> buffer(100, 0);
    char* into = buffer.data();
    // 77 differs from the member's real size of 100, so an unwanted write to size would show.
    uint32_t size = 77;
    uint32_t got = 0;
    EXPECT_TRUE(zip.LoadFile("p.txt", &into, 100, &size, &got));
    EXPECT_EQ(size, 77u);  // not written with a caller buffer
    EXPECT_EQ(got, 100u);
    EXPECT_EQ(buffer[99], 'p');

    LogCapture log;
    EXPECT_FALSE(zip.LoadFile("p.txt", &into, 99, &size));
    EXPECT_TRUE(log.HasError("99 bytes isn't enough space to decompress p.txt into."));
    EXPECT_FALSE(zip.LoadFile("Q\\q.txt", &into, 99, &size));
    // The message shows the name with its backslash turned into a slash but its letter case kept.
    EXPECT_TRUE(log.HasError("file Q/q.txt not found in the zipfile"));
}

TEST_F(CZipFileTest, DamagedMembersFail) {
    platform::ZipWriterMember truncated{"short.txt", "only ten b"};
    truncated.overrideDeclared = true;
    // The member holds 10 bytes but declares 50, so the read ends before the declared size is
    // reached.
    truncated.declaredSize = 50;
    platform::ZipWriterMember huge{"huge.txt", "tiny"};
    huge.overrideDeclared = true;
    // With the two spare bytes added in 32-bit arithmetic, this size would wrap round to 1, so the
    // load has to fail and not allocate a tiny block.
    huge.declaredSize = 0xFFFFFFFFu;
    platform::ZipWriterMember badCrc{"crc.txt", "checked"};
    badCrc.overrideCrc = true;
    badCrc.declaredCrc = 1;
    CZipFile zip;
    ASSERT_TRUE(zip.Open(MakeArchive({truncated, huge, badCrc}).c_str()));
    LogCapture log;
    for (const char* name : {"short.txt", "huge.txt", "crc.txt"}) {
        char* block = nullptr;
        uint32_t size = 0;
        uint32_t got = 0;
        EXPECT_FALSE(zip.LoadFile(name, &block, 0, &size, &got)) << name;
        EXPECT_LE(got, size) << name;
        // The block starts as null and delete[] accepts null, so this line serves both a load that
        // failed before allocating and one that failed after.
        delete[] block;
    }
    // Three damaged members give three errors in total, so each failure is reported once and not
    // again by a later step.
    EXPECT_EQ(log.Errors().size(), 3u);
    EXPECT_TRUE(log.Contains("unzCloseCurrentFile"));
}

TEST_F(CZipFileTest, EmptyMemberAndReopen) {
    CZipFile zip;
    ASSERT_TRUE(zip.Open(MakeArchive({{"empty.txt", ""}}).c_str()));
    char* block = nullptr;
    // The start value of 9 proves that a successful load of an empty member writes the size 0.
    uint32_t size = 9;
    EXPECT_TRUE(zip.LoadFile("empty.txt", &block, 0, &size));
    EXPECT_EQ(size, 0u);
    delete[] block;
    EXPECT_FALSE(zip.Open(tmp.File("nothing.dat").c_str()));
    EXPECT_FALSE(zip.IsOpen());  // a failed open leaves it closed
}
