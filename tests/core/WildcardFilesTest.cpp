// Wildcard enumeration: sorted, plain files only, working folder untouched.
#include "core/WildcardFiles.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Checks that files are listed by wildcard without moving the process to another folder.
// GetNextWildcardFile keeps its place between calls: repeating the same folder and pattern gives
// the next name, and false ends the run and resets it. The working folder is read through this
// helper, which gives empty text if getcwd fails.
std::string WorkingFolder() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

} // namespace

TEST(WildcardFiles, AnswersSortedPlainFilesThenFalse) {
    TempFolder tmp;
    tmp.Write("Data/trees.ent", "");
    tmp.Write("Data/Animals.ENT", "");
    tmp.Write("Data/rocks.ent", "");
    tmp.Write("Data/readme.txt", "");
    // A folder whose name fits the pattern, which must not be listed.
    tmp.MakeDir("Data/folder.ent");
    const std::string before = WorkingFolder();
    // Differs in case from the "Data" on disk and ends in a backslash, so the lookup has to cope
    // with both.
    const std::string folder = tmp.Path() + "/data\\";
    std::vector<std::string> answered;
    char name[64];
    while (GetNextWildcardFile(folder.c_str(), "*.ent", name, sizeof name)) {
        answered.emplace_back(name);
        EXPECT_EQ(WorkingFolder(), before);
        // Ends the test if the enumeration never answers false, as the loop would otherwise run
        // on.
        ASSERT_LT(answered.size(), 10u);
    }
    EXPECT_EQ(answered, (std::vector<std::string>{"Animals.ENT", "rocks.ent", "trees.ent"}));
    EXPECT_EQ(WorkingFolder(), before);
    // A finished enumeration starts again on the next call.
    ASSERT_TRUE(GetNextWildcardFile(folder.c_str(), "t*", name, sizeof name));
    EXPECT_STREQ(name, "trees.ent");
    // One name starts with "t", so the second call with the same arguments finds the end.
    EXPECT_FALSE(GetNextWildcardFile(folder.c_str(), "t*", name, sizeof name));
    EXPECT_EQ(ListWildcardFiles(folder.c_str(), "*.*").size(), 4u);
}

TEST(WildcardFiles, MissingFolderOrNoMatchAnswersFalse) {
    TempFolder tmp;
    tmp.Write("data/a.txt", "");
    const std::string missing = tmp.Path() + "/none\\";
    LogCapture log;
    char name[64];
    EXPECT_FALSE(GetNextWildcardFile(missing.c_str(), "*.ent", name, sizeof name));
    EXPECT_TRUE(log.HasMessage("Error switching to dir " + missing + ", aborting wildcard delete command."));
    // The folder exists but holds no match, which is no error: the log still has the single line
    // from the missing folder.
    EXPECT_FALSE(GetNextWildcardFile((tmp.Path() + "/data").c_str(), "*.ent", name, sizeof name));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(WildcardFiles, PatternMatching) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    // The pattern must cover the whole name, ignoring case. A star may stand for nothing, and
    // "*.*" also takes names without a dot. A question mark needs exactly one character: in "t?.x"
    // it uses up the dot of "t.x", and the pattern's own dot then finds "x".
    const Case cases[] = {
        {"*.ent", "trees.ENT", true}, {"*.ent", "trees.ent.bak", false}, {"?ree*", "Tree.x", true},
        {"*", "", true},               {"a*b*c", "aXXbYYc", true},        {"a*b*c", "aXXbYY", false},
        {"*.*", "noext", true},        {"t?.x", "t.x", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
    }
}
