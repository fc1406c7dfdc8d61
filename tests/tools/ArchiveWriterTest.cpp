// The data kit's archive writer, read back through the engine's reader.
#include "tools/ArchiveWriter.h"

#include "core/CZipFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

// Writes an archive with the kit's writer and loads its members back through CZipFile. One member
// is collected from a source file on disk and the other is given directly as bytes. The second
// test covers a source file that does not exist.
TEST(ArchiveWriter, WritesMembersTheEngineFindsByDiskPath) {
    TempFolder tmp;
    // The length is given because the bytes are FF FE 6D 00; without it the string would stop at
    // the NUL and hold three.
    tmp.Write("src/script/init.c", std::string("\xFF\xFEm\0", 4));
    std::vector<ArchiveMember> members;
    ASSERT_TRUE(CollectArchiveMembers(tmp.Path() + "/src", {"script\\init.c"}, members));
    members.push_back({"particles\\fire.txt", "flame", false});
    const std::string archive = tmp.Path() + "/out/data\\resource.dat";  // folders are created
    ASSERT_TRUE(WriteArchive(archive.c_str(), members));
    ASSERT_TRUE(tmp.Exists("out/data/resource.dat"));

    CZipFile zip;
    ASSERT_TRUE(zip.Open(archive.c_str()));
    std::vector<char> bytes;
    // The case differs from the stored name on purpose, as lookups must ignore it. The same vector
    // serves the next load, which has to replace its content.
    ASSERT_TRUE(zip.LoadFile("Script\\Init.C", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string("\xFF\xFEm\0", 4));
    ASSERT_TRUE(zip.LoadFile("PARTICLES\\fire.txt", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "flame");
}

TEST(ArchiveWriter, MissingSourceFileFails) {
    TempFolder tmp;
    std::vector<ArchiveMember> members;
    EXPECT_FALSE(CollectArchiveMembers(tmp.Path(), {"none.c"}, members));
}
