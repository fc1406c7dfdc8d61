// Zip archives written with ZipWriter and read back with ZipArchive.
#include "platform/ZipArchive.h"
#include "platform/ZipWriter.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Runs one member through the whole cycle: locate, size, open, read, close. The close code goes
// back to the caller instead of being expected to be 0 here, because the wrong-checksum test needs
// it to be nonzero.
std::string ReadMember(platform::ZipArchive& zip, const char* name, int* closeCode) {
    EXPECT_TRUE(zip.Locate(name)) << name;
    uint64_t size = 0;
    EXPECT_EQ(zip.CurrentSize(&size), 0);
    std::string data(size, '\0');
    EXPECT_EQ(zip.OpenCurrent(), 0);
    const int n = zip.ReadCurrent(data.data(), uint32_t(size));
    *closeCode = zip.CloseCurrent();
    // A failed read gives an empty string, and a short read cuts the string to the bytes
    // delivered, so either one shows up in the caller's comparison.
    data.resize(n < 0 ? 0 : size_t(n));
    return data;
}

} // namespace

TEST(ZipArchive, RoundTripsStoredAndDeflatedMembers) {
    TempFolder tmp;
    const std::string path = tmp.File("a.zip");
    const std::string big(10000, 'z');
    ASSERT_TRUE(platform::WriteZipArchive(path, {{"script/init.c", "hello"}, {"Data\\Big.txt", big, false}}));
    auto zip = platform::ZipArchive::Open(path.c_str());
    ASSERT_NE(zip, nullptr);
    // Starts at a nonzero value, so the 0 expected below has to come from CloseCurrent.
    int close = -1;
    EXPECT_EQ(ReadMember(*zip, "SCRIPT/Init.C", &close), "hello");
    EXPECT_EQ(close, 0);
    EXPECT_EQ(ReadMember(*zip, "data/big.txt", &close), big);  // stored with a backslash
    EXPECT_FALSE(zip->Locate("script/other.c"));
    EXPECT_EQ(zip->MemberNames().size(), 2u);
}

TEST(ZipArchive, OpensFromMemoryAndRefusesJunk) {
    TempFolder tmp;
    const std::string path = tmp.File("m.zip");
    ASSERT_TRUE(platform::WriteZipArchive(path, {{"x.txt", "abc"}}));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses round the first iterator keep this line from being parsed as a
    // function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto zip = platform::ZipArchive::OpenMemory(bytes.data(), bytes.size());
    ASSERT_NE(zip, nullptr);
    int close = -1;
    EXPECT_EQ(ReadMember(*zip, "X.TXT", &close), "abc");
    EXPECT_EQ(platform::ZipArchive::OpenMemory("not a zip", 9), nullptr);
    EXPECT_EQ(platform::ZipArchive::Open(tmp.File("missing.zip").c_str()), nullptr);
}

TEST(ZipArchive, WrongCrcIsReportedOnClose) {
    TempFolder tmp;
    platform::ZipWriterMember bad{"bad.txt", "payload"};
    bad.overrideCrc = true;
    bad.declaredCrc = 0x12345678;
    const std::string path = tmp.File("crc.zip");
    ASSERT_TRUE(platform::WriteZipArchive(path, {bad}));
    auto zip = platform::ZipArchive::Open(path.c_str());
    ASSERT_NE(zip, nullptr);
    int close = 0;
    // The data still arrives whole. The mismatch shows only in the close code, so code that skips
    // that result would miss it.
    EXPECT_EQ(ReadMember(*zip, "bad.txt", &close), "payload");
    EXPECT_NE(close, 0);
}
