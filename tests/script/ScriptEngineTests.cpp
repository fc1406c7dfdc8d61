// The script table, loading from disk and from the archive, the built-ins and
// the sharing of one compiled file between scripts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/Random.h"
#include "script/ScriptBuiltins.h"
#include "tests/script/ScriptHarness.h"
#include "tests/support/TempFolder.h"
#include "tools/ArchiveWriter.h"

namespace {

// Checks how CScriptEngine hands out script slots, reports misuse, runs its native functions and
// loads scripts from disk or an archive. Each test has its own harness: it loads text, usually
// runs MAIN, then reads variables back as text or searches the captured log. Slot 0 holds the
// natives and the global variables, so the first new script is 1. A load fills a slot that
// NewScript has already given, and answers that slot's index or -1.
const char* const kBuiltins[] = {"RANDOMRANGE", "FRANDOMRANGE", "WAIT",        "LOGMSG",      "LOGERROR",
                                 "MAKEVECTOR3", "VECTOR3GETX",  "VECTOR3GETY", "VECTOR3GETZ", "STRINGEXPAND"};

// Natives are addressed by index as well as by name, so their order of registration matters:
// inserting one would shift every later index. Names come back in upper case.
TEST(ScriptEngine, BuiltinsAreScriptZeroFunctionsZeroToNine) {
    ScriptHarness h;
    CScript* g = h.engine.GetGlobalScript();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->GetFunctionCount(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_STREQ(g->GetFunction(i)->GetName(), kBuiltins[i]);
    EXPECT_EQ(h.engine.GetParmCount(0, 5), 3);  // MakeVector3
    EXPECT_EQ(h.engine.GetParmCount(0, 2), 1);  // Wait
    EXPECT_EQ(g->GetFunction(2)->GetSignature().slots[9].GetType(), VAR_WAIT);
    EXPECT_EQ(CScriptEngine::Instance(), &h.engine);
}

// A slot number alone does not identify a script, because a new script can take over a deleted
// one's slot; the serial tells the two apart.
TEST(ScriptEngine, IndicesAreReusedAndSerialsAreNot) {
    ScriptHarness h;
    EXPECT_EQ(h.engine.NewScript(), 1);
    EXPECT_EQ(h.engine.NewScript(), 2);
    uint32_t s1 = h.engine.GetScriptSerial(1);
    h.engine.DeleteScript(1);
    h.engine.DeleteScript(2);
    EXPECT_EQ(h.engine.NewScript(), 1);
    EXPECT_NE(h.engine.GetScriptSerial(1), s1);
    EXPECT_EQ(h.engine.NewScript(), 2);
    EXPECT_EQ(h.engine.NewScript(), 3);
    // The lowest free slot first, whatever order they were freed in.
    for (int i = 4; i <= 6; ++i) EXPECT_EQ(h.engine.NewScript(), i);
    // Slots 1 to 6 are in use. Freeing 5 and then 2 gives back 2, 5 and then 7, so the slot freed
    // first is not the first reused. The earlier part, freeing 1 then 2 and getting 1, rules out
    // the slot freed last.
    h.engine.DeleteScript(5);
    h.engine.DeleteScript(2);
    EXPECT_EQ(h.engine.NewScript(), 2);
    EXPECT_EQ(h.engine.NewScript(), 5);
    EXPECT_EQ(h.engine.NewScript(), 7);
}

TEST(ScriptEngine, TableMessages) {
    ScriptHarness h;
    EXPECT_EQ(h.engine.GetScript(-1), nullptr);
    EXPECT_TRUE(h.log.HasError("GetScript: Script -1 is out of range."));
    int s = h.engine.NewScript();
    h.engine.DeleteScript(s);
    EXPECT_EQ(h.engine.GetScript(s), nullptr);
    EXPECT_TRUE(h.log.HasError("GetScript returning inactive script 1."));
    EXPECT_FALSE(h.engine.IsScriptActive(7));
    EXPECT_TRUE(h.log.HasError("Script 7 does not exist."));
    EXPECT_FALSE(h.engine.IsScriptActive(s));
    EXPECT_TRUE(h.log.HasError("Script 1 is not active."));
    // Running in an inactive script answers false, unlike a missing function in an active script,
    // which answers true.
    EXPECT_FALSE(h.engine.RunFunction(s, "MAIN"));
}

TEST(ScriptEngine, RunningAMissingFunctionIsLoggedAndAnswersTrue) {
    ScriptHarness h;
    int s = h.Load("void ONCREATE()\n{\n}\n", "script\\only.c");
    EXPECT_TRUE(h.engine.RunFunction(s, "MAIN"));
    EXPECT_TRUE(h.log.HasError("Unable to locate function MAIN in script script\\only.c."));
}

TEST(ScriptEngine, AddVarOfADeclaredNameAnswersItsIndex) {
    ScriptHarness h;
    int s = h.Load("void MAIN()\n{\nint other;\nint i_my_id;\n}\n");
    CScript* script = h.engine.PeekScript(s);
    // Declaring happens at load, so MAIN need not run: other takes slot 0 and i_my_id slot 1.
    // Adding the name again makes no second variable.
    EXPECT_EQ(script->AddVar("i_my_id", VAR_INT), 1);
    EXPECT_TRUE(h.log.HasMessage("Var I_MY_ID already exists in slot 1."));
}

TEST(ScriptEngine, RandomBuiltinsUseTheEngineSource) {
    ScriptHarness h;
    // The first call takes 32767 and the second 0. FRandomRange then gets the top value, 2 + 1 * 2
    // = 4, which fits draws that start over and a reversed range, RandomRange(5, 0), that uses
    // none.
    const int draws[] = {32767, 0};
    ScriptedRandomSource source(draws, 2);
    SetRandomSourceForTesting(&source);
    int s = h.RunMain("int a;\nint b;\nint z;\nfloat f;\na = RandomRange(1, 3);\nb = RandomRange(1.9, 3.9);\n"
                      "z = RandomRange(5, 0);\nf = FRandomRange(2.0, 4.0);");
    // The source is a local, so the global pointer to it must be cleared before the test returns.
    SetRandomSourceForTesting(nullptr);
    EXPECT_EQ(h.Var(s, "A"), "3");  // the top draw gives b, never b + 1
    EXPECT_EQ(h.Var(s, "B"), "1");  // floats truncated: (1, 3) with draw 0
    EXPECT_EQ(h.Var(s, "Z"), "0");
    EXPECT_EQ(h.Var(s, "F"), "4.000000");
}

// Members are destroyed in reverse order, so the engine, which may have an archive open, goes
// before the folder holding it.
class ScriptFiles : public ::testing::Test {
protected:
    std::string Path(const char* relative) { return folder.Path() + "/" + relative; }
    TempFolder folder;
    ScriptHarness h;
};

TEST_F(ScriptFiles, LoadsAUnicodeFileFromDisk) {
    folder.Write("script/Init.c", datakit::Utf8ToScriptText("void MAIN()\r\n{\r\n\tint a = 3;\r\n}\r\n"));
    // Windows path: backslash and another case.
    std::string path = Path("SCRIPT\\init.c");
    int s = h.engine.NewScript();
    EXPECT_EQ(h.engine.LoadScript(path.c_str(), s), s);
    h.engine.RunFunction(s, "MAIN");
    EXPECT_EQ(h.Var(s, "A"), "3");
    // The script keeps the path as the caller spelled it, not the file's spelling on disk.
    EXPECT_STREQ(h.engine.PeekScript(s)->GetPath(), path.c_str());
}

TEST_F(ScriptFiles, AnsiFileIsRefused) {
    // Written as plain bytes, without the FF FE mark that Utf8ToScriptText puts in front.
    folder.Write("ansi.c", "void MAIN()\r\n{\r\n}\r\n");
    std::string path = Path("ansi.c");
    int s = h.engine.NewScript();
    EXPECT_EQ(h.engine.LoadScript(path.c_str(), s), -1);
    EXPECT_TRUE(h.log.HasError("Error in " + path + ". We only support reading Unicode script files.  Sorry."));
    // A failed load does not free the slot: the script stays active with no functions, and
    // deleting it is up to the caller.
    EXPECT_TRUE(h.engine.IsScriptActive(s));
    EXPECT_EQ(h.engine.PeekScript(s)->GetFunctionCount(), 0);
}

TEST_F(ScriptFiles, MissingFileSaysSo) {
    std::string path = Path("nothing.c");
    int s = h.engine.NewScript();
    EXPECT_EQ(h.engine.LoadScript(path.c_str(), s), -1);
    EXPECT_TRUE(h.log.HasError("Unable to find file " + path + "."));
    // A missing file must not also be reported as one in the wrong encoding.
    EXPECT_FALSE(h.log.Contains("Unicode"));
}

TEST_F(ScriptFiles, LoadsFromTheArchiveWhenNotOnDisk) {
    std::string archive = Path("data\\resource.dat");
    ASSERT_TRUE(WriteArchive(archive.c_str(),
                             {{"script\\zipped_only_test.c",
                               datakit::Utf8ToScriptText("void MAIN()\n{\nint z = 11;\n}\n"), true}}));
    ASSERT_TRUE(h.engine.OpenZip(archive.c_str()));
    int s = h.engine.NewScript();
    // Archive members are found whatever the case of the name asked for.
    EXPECT_EQ(h.engine.LoadScript("Script\\Zipped_Only_Test.c", s), s);
    h.engine.RunFunction(s, "MAIN");
    EXPECT_EQ(h.Var(s, "Z"), "11");
    int t = h.engine.NewScript();
    EXPECT_EQ(h.engine.LoadScript("script\\not_there_test.c", t), -1);
    EXPECT_TRUE(h.log.HasError("Unable to find file script\\not_there_test.c."));
}

TEST_F(ScriptFiles, DiskWinsOverTheArchive) {
    // The member is stored under the file's own (absolute) name, so that the
    // same path names both.
    std::string path = Path("both.c");
    const std::string& member = path;
    std::string archive = Path("resource.dat");
    ASSERT_TRUE(WriteArchive(archive.c_str(),
                             {{member, datakit::Utf8ToScriptText("void MAIN()\n{\nint v = 2;\n}\n"), true}}));
    ASSERT_TRUE(h.engine.OpenZip(archive.c_str()));
    folder.Write("both.c", datakit::Utf8ToScriptText("void MAIN()\n{\nint v = 1;\n}\n"));
    int s = h.engine.NewScript();
    ASSERT_EQ(h.engine.LoadScript(path.c_str(), s), s);
    h.engine.RunFunction(s, "MAIN");
    EXPECT_EQ(h.Var(s, "V"), "1");
    // Without the file on disk the member is read.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    // The path is the same as in the first load, yet the value must now be 2: code compiled from
    // the deleted file may not be reused for the archive's member.
    int t = h.engine.NewScript();
    ASSERT_EQ(h.engine.LoadScript(member.c_str(), t), t);
    h.engine.RunFunction(t, "MAIN");
    EXPECT_EQ(h.Var(t, "V"), "2");
}

TEST_F(ScriptFiles, InstancesShareCodeButNotVariables) {
    folder.Write("ent.c", datakit::Utf8ToScriptText("void MAIN()\n{\nint n;\nglobal int g_made;\nn += 1;\ng_made += 1;\n"
                                                   "x = 1;\n}\n"));
    std::string path = Path("ent.c");
    int a = h.engine.NewScript();
    h.engine.LoadScript(path.c_str(), a);
    int b = h.engine.NewScript();
    // This takes slot 0 in b, so its n lands in slot 1, while a and c have n in slot 0. The body
    // comparison below is therefore made between a and c.
    h.engine.PeekScript(b)->AddVar("i_my_id", VAR_INT);  // a variable before loading
    h.engine.LoadScript(path.c_str(), b);
    int c = h.engine.NewScript();
    h.engine.LoadScript(path.c_str(), c);
    // Every load reports like a compile: the undeclared x each time, the
    // global found again from the second load on.
    EXPECT_EQ(h.log.CountContaining("x is an undeclared variable."), 3);
    EXPECT_EQ(h.log.CountContaining("Var G_MADE already exists in slot 0."), 2);
    EXPECT_EQ(h.engine.PeekScript(a)->GetFunction(0)->GetBody(), h.engine.PeekScript(c)->GetFunction(0)->GetBody());
    // Two runs of a and one of b give 2 and 1 in their own n but 3 in the shared global. Script c
    // never runs, and its n exists with 0 from the load alone.
    h.engine.RunFunction(a, "MAIN");
    h.engine.RunFunction(a, "MAIN");
    h.engine.RunFunction(b, "MAIN");
    EXPECT_EQ(h.Var(a, "N"), "2");
    EXPECT_EQ(h.Var(b, "N"), "1");
    EXPECT_EQ(h.Var(c, "N"), "0");
    EXPECT_EQ(h.Var(0, "G_MADE"), "3");
}

TEST_F(ScriptFiles, ChangedFileIsCompiledAgain) {
    folder.Write("c.c", datakit::Utf8ToScriptText("void MAIN()\n{\nint v = 1;\n}\n"));
    std::string path = Path("c.c");
    int a = h.engine.NewScript();
    h.engine.LoadScript(path.c_str(), a);
    // Both texts have the same length, so a comparison of file sizes could not notice the change.
    folder.Write("c.c", datakit::Utf8ToScriptText("void MAIN()\n{\nint v = 2;\n}\n"));
    int b = h.engine.NewScript();
    h.engine.LoadScript(path.c_str(), b);
    // Script a runs only after the second load and must still give 1: compiling the new text may
    // not replace code that a loaded script holds.
    h.engine.RunFunction(a, "MAIN");
    h.engine.RunFunction(b, "MAIN");
    EXPECT_EQ(h.Var(a, "V"), "1");
    EXPECT_EQ(h.Var(b, "V"), "2");
}

TEST_F(ScriptFiles, FixtureBytesAreUtf16WithBomAndCrLf) {
    std::string bytes = datakit::Utf8ToScriptText("a\nb");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);
    // The mark takes two bytes and a, CR, LF and b two each, 10 in all. The length is passed
    // because the text contains zeros, and the literal is split because the a would otherwise be
    // read as part of the hex escape.
    EXPECT_EQ(bytes, std::string("\xFF\xFE" "a\0\r\0\n\0b\0", 10));
}

}  // namespace
