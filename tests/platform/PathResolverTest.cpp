// The path resolver: Windows paths onto real, case-sensitive folders.
#include "platform/PathResolver.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

namespace {

// Runs the body with the working folder set to a folder, restoring it.
class ScopedWorkingFolder {
public:
    explicit ScopedWorkingFolder(const std::string& folder) {
        char buffer[4096];
        // When getcwd fails the saved path is empty, and the destructor's chdir then fails and
        // reports it.
        saved_ = getcwd(buffer, sizeof buffer) ? buffer : "";
        EXPECT_EQ(chdir(folder.c_str()), 0);
    }
    ~ScopedWorkingFolder() { EXPECT_EQ(chdir(saved_.c_str()), 0); }

private:
    std::string saved_;
};

// Both strings are appended directly to the temporary folder's path, so each must begin with its
// own separator.
struct ResolveCase {
    const char* given;     // below the folder
    const char* expected;  // below the folder
};

void ExpectResolved(const TempFolder& tmp, std::initializer_list<ResolveCase> cases) {
    for (const ResolveCase& c : cases) {
        const std::string given = tmp.Path() + c.given;
        EXPECT_EQ(platform::ResolvePath(given.c_str()), tmp.Path() + c.expected) << c.given;
    }
}

} // namespace

TEST(PathResolver, MatchesEveryComponentWithoutCase) {
    TempFolder tmp;
    tmp.Write("Data/Textures.TXT", "x");
    tmp.Write("model/Tree/tree.X", "y");
    // Components that exist take the spelling on disk. Doubled separators collapse to one, a
    // trailing one stays, and "." and ".." are kept in the result. From the first missing
    // component on, the given spelling is used, so a path for a new file still lands in the real
    // folder.
    ExpectResolved(tmp, {
        {"\\data\\textures.txt", "/Data/Textures.TXT"},
        {"\\DATA\\TEXTURES.txt", "/Data/Textures.TXT"},
        {"/Model\\TREE\\Tree.x", "/model/Tree/tree.X"},
        {"\\model\\tree\\", "/model/Tree/"},
        {"\\model\\\\tree\\tree.x", "/model/Tree/tree.X"},
        {"\\data\\missing\\new.txt", "/Data/missing/new.txt"},
        {"\\data\\..\\DATA\\.\\textures.txt", "/Data/../Data/./Textures.TXT"},
    });
}

// Every letter folds both ways, the ends of the alphabet included; the
// characters next to them ('@' before 'A', '[' after 'Z', '`' before 'a',
// '{' after 'z') are not letters and match only themselves.
TEST(PathResolver, FoldsEveryLetterAndNothingBeside) {
    TempFolder tmp;
    tmp.Write("abcdefghijklmnopqrstuvwxyz.lower", "l");
    tmp.Write("ABCDEFGHIJKLMNOPQRSTUVWXYZ.UPPER", "u");
    // '@' and '`' differ only by 0x20, as do '[' and '{', which is the same bit that separates
    // upper from lower case letters. A fold that flipped this bit without checking for a letter
    // would resolve "/@1" to the existing "/`1".
    tmp.Write("`1", "");
    tmp.Write("{1", "");
    tmp.Write("@2", "");
    tmp.Write("[2", "");
    ExpectResolved(tmp, {
        {"/ABCDEFGHIJKLMNOPQRSTUVWXYZ.LOWER", "/abcdefghijklmnopqrstuvwxyz.lower"},
        {"/abcdefghijklmnopqrstuvwxyz.upper", "/ABCDEFGHIJKLMNOPQRSTUVWXYZ.UPPER"},
        {"/@1", "/@1"}, {"/[1", "/[1"}, {"/`2", "/`2"}, {"/{2", "/{2"},
    });
}

TEST(PathResolver, RelativePathsFollowTheWorkingFolder) {
    TempFolder tmp;
    tmp.Write("Script/Init.C", "init");
    // Declared after the temporary folder so that it is destroyed first, leaving the folder before
    // the folder's own destructor runs.
    ScopedWorkingFolder in(tmp.Path());
    EXPECT_EQ(platform::ResolvePath("script\\init.c"), "Script/Init.C");
    FILE* f = platform::OpenResolvedFile("SCRIPT\\INIT.c", "rb");
    ASSERT_NE(f, nullptr);
    // Zeroed and longer than the four bytes read, so the text is terminated for the string
    // comparison.
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, 4, f), 4u);
    std::fclose(f);
    EXPECT_STREQ(text, "init");
}

TEST(PathResolver, SeesFilesCreatedAfterAFolderWasCached) {
    TempFolder tmp;
    tmp.Write("logs/keep.txt", "");
    const std::string missing = tmp.Path() + "/LOGS/Debug.TXT";
    // This miss looks into the logs folder before debug.txt exists. A listing remembered from here
    // must not hide the file once it is written.
    EXPECT_FALSE(platform::ResolvedFileExists(missing.c_str()));
    tmp.Write("logs/debug.txt", "line");
    EXPECT_TRUE(platform::ResolvedFileExists(missing.c_str()));
    // With the cache dropped, the path is resolved from the disk as it is now.
    platform::DropPathCache();
    EXPECT_EQ(platform::ResolvePath(missing.c_str()), tmp.Path() + "/logs/debug.txt");
}

TEST(PathResolver, EmptyAndNullGiveNothing) {
    EXPECT_EQ(platform::ResolvePath(nullptr), "");
    EXPECT_EQ(platform::ResolvePath(""), "");
    EXPECT_EQ(platform::OpenResolvedFile(nullptr, "rb"), nullptr);
    EXPECT_FALSE(platform::ResolvedFileExists(""));
}

TEST(PathResolver, NarrowNamesMatchTheirUtf8Files) {
    TempFolder tmp;
    tmp.Write("caf\xC3\xA9.txt", "utf8");  // café.txt as UTF-8 on disk
    // The single byte E9 has to match the two bytes C3 A9 on disk, while the ASCII letters around
    // it still fold. The result carries the disk's bytes, which are the ones that open the file.
    const std::string narrow = tmp.Path() + "/CAF\xE9.TXT";  // Windows-1252
    EXPECT_EQ(platform::ResolvePath(narrow.c_str()), tmp.Path() + "/caf\xC3\xA9.txt");
}

TEST(PathResolver, FoldersAndFilesAreTold) {
    TempFolder tmp;
    tmp.Write("Data/a.ent", "");
    const std::string folder = tmp.Path() + "/data\\";
    const std::string file = tmp.Path() + "/data\\A.ENT";
    EXPECT_TRUE(platform::ResolvedDirectoryExists(folder.c_str()));
    EXPECT_FALSE(platform::ResolvedFileExists(folder.c_str()));
    EXPECT_TRUE(platform::ResolvedFileExists(file.c_str()));
    // On Linux, fopen can open a folder for reading, so a null result here cannot rest on fopen
    // alone.
    EXPECT_EQ(platform::OpenResolvedFile(folder.c_str(), "rb"), nullptr);
    EXPECT_TRUE(platform::RemoveResolvedFile(file.c_str()));
    EXPECT_FALSE(tmp.Exists("Data/a.ent"));
}
