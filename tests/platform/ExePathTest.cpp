// The program's own path and folder listings.
#include "platform/DirectoryList.h"
#include "platform/ExePath.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(ExePath, NamesThisTestProgram) {
    const std::string path = platform::GetExecutablePath();
    EXPECT_NE(path.find("test_platform"), std::string::npos) << path;
    const std::string dir = platform::GetExecutableDir();
    // back() on an empty string is undefined, so an empty folder must stop the test here.
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // folder is a prefix of the path.
    EXPECT_EQ(path.rfind(dir, 0), 0u);
}

TEST(DirectoryList, ListsFilesAndFoldersWithoutDots) {
    TempFolder tmp;
    tmp.Write("a.ent", "");
    tmp.MakeDir("sub.ent");
    std::vector<platform::DirectoryEntry> entries;
    ASSERT_TRUE(platform::ListDirectory(tmp.Path(), entries));
    // Exactly two entries rules out "." and ".." and makes the indexing below valid.
    ASSERT_EQ(entries.size(), 2u);
    // The order of a listing is not relied on; sorting puts a.ent first.
    std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
    EXPECT_EQ(entries[0].name, "a.ent");
    EXPECT_FALSE(entries[0].isDirectory);
    EXPECT_TRUE(entries[1].isDirectory);
    EXPECT_FALSE(platform::ListDirectory(tmp.File("none"), entries));
}
