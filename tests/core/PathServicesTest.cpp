// Path services: folder and name parts, extensions, the program's folder.
#include "core/PathServices.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

// Runs the path helpers on fixed strings and compares both the written text and the returned flag.
// Functions that fill a caller's buffer get its size with it, and some tests make that buffer too
// small to pin down how text is cut or refused. The last test changes the process's working folder
// and puts it back, because that folder is shared by everything in the process.
TEST(PathServices, ChangeExtensionWorksOnTheFileName) {
    struct Case {
        const char* path;
        const char* extension;
        const char* result;
    };
    const Case cases[] = {
        {"tree.x", "dds", "tree.dds"},
        {"data\\old.set\\tree.x", "dds", "data\\old.set\\tree.dds"},
        {"zones\\v1.2\\forest.zon", "obj", "zones\\v1.2\\forest.obj"},
        {"a.b.c", "obj", "a.b.obj"},
        {"zones\\v1.2\\forest", "obj", "zones\\v1.2\\forest.obj"},
        {"noext", "x", "noext.x"},
        {"dir.d/", "x", "dir.d/.x"},
    };
    for (const Case& c : cases) {
        char path[64];
        std::strcpy(path, c.path);
        EXPECT_TRUE(ChangeExtension(path, sizeof path, c.extension));
        EXPECT_STREQ(path, c.result) << c.path;
        // The string overload must agree with the buffer version on each row.
        EXPECT_EQ(ChangeExtension(std::string(c.path), c.extension), c.result);
    }
    // "tree.dds" needs 8 characters plus the terminator, 9 bytes in all, so an 8-byte buffer is
    // refused and its old text stays whole.
    char tight[8] = "tree.x";
    EXPECT_FALSE(ChangeExtension(tight, sizeof tight, "dds"));
    EXPECT_STREQ(tight, "tree.x");
}

TEST(PathServices, HasExtensionComparesTheLastExtensionWithoutCase) {
    struct Case {
        const char* path;
        const char* extension;
        bool has;
    };
    // Just the text after the last dot of the last path part counts: "a.b" is a folder here, so
    // its ".b" is no match, and ".tar.gz" fails where ".gz" passes. A null path has no extension.
    const Case cases[] = {
        {"tree.MD2", ".md2", true},  {"tree", ".x", false},        {"model\\a.b\\tree", ".b", false},
        {"a.tar.gz", ".gz", true},   {"a.tar.gz", ".tar.gz", false}, {"Model\\Tree.X", ".x", true},
        {nullptr, ".x", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HasExtension(c.path, c.extension), c.has) << (c.path ? c.path : "null");
    }
}

TEST(PathServices, FolderAndNameParts) {
    EXPECT_STREQ(GetPathDir("model\\tree\\tree.x"), "model\\tree");
    EXPECT_STREQ(GetPathDir("model\\tree\\"), "model\\tree");
    EXPECT_STREQ(GetPathDir("tree.x"), "");
    // A folder part of 1000 characters comes back cut to its first 255.
    EXPECT_STREQ(GetPathDir(std::string(1000, 'a').append("\\b").c_str()), std::string(255, 'a').c_str());
    char name[16];
    EXPECT_TRUE(GetFileNameFromPath(name, sizeof name, "model\\tree\\tree.x"));
    EXPECT_STREQ(name, "tree.x");
    EXPECT_FALSE(GetFileNameFromPath(name, sizeof name, "tree.x"));
    EXPECT_STREQ(name, "tree.x");
    // Five bytes hold "long" and the terminator. A cut name still answers true, unlike the refusal
    // in ChangeExtension.
    EXPECT_TRUE(GetFileNameFromPath(name, 5, "a\\longname.txt"));
    EXPECT_STREQ(name, "long");
}

TEST(PathServices, ExeDirAndSetDirToExe) {
    const std::string dir = GetExeDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    char small[4];
    // Success is reported for a cut folder too: three characters and the terminator fill the
    // array.
    EXPECT_TRUE(GetExeDir(small, sizeof small));
    EXPECT_EQ(std::strlen(small), 3u);

    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_TRUE(SetDirToExe());
    char now[4096];
    ASSERT_NE(getcwd(now, sizeof now), nullptr);
    // getcwd gives no trailing slash here while GetExeDir ends in one, so it is added before
    // comparing.
    EXPECT_EQ(std::string(now) + "/", dir);
    ASSERT_EQ(chdir(saved), 0);
}
