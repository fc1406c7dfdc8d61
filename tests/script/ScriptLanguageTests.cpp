// The language rules as a table of snippets: each body runs as MAIN of a new
// script, then variables and logged errors are checked.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/script/ScriptHarness.h"

namespace {

// Builds a small script from each table row, runs it, and compares the variables and errors it
// leaves with those the row expects. The parameterized test takes a row index, wraps the row's
// body in MAIN, and runs it in a harness of its own, so no row sees another's state. The tests
// after it cover what a row can't hold: several functions or scripts, broken function headers,
// plain log messages, and names built in C++.
struct Snippet {
    const char* name;
    const char* body;  // lines of MAIN's body (MAIN's body starts at line 3)
    // Names are looked up in upper case, the form the script stores: int x is read back as X.
    // Values are compared as text, floats with six decimals and vector3 parts with four. An empty
    // list checks no variable.
    std::vector<std::pair<const char*, const char*>> vars;
    // The whole list is compared, so an empty one demands a run without errors, and a row that
    // causes two errors must give both.
    std::vector<const char*> errors;  // exact error texts expected, in order
};

// With an int on the left, the float is truncated before the op: 5 += 2.7 gives 5 + 2 = 7, 5 *=
// 1.5 gives 5 * 1 = 5, and 5 /= 0.5 turns into a division by zero, which logs an error and keeps
// 5.
const std::vector<Snippet>& Snippets() {
    // Several rows add a different power of ten per branch, so R tells which branches ran: 100 for
    // "abc" against "xyz" means == and < failed and <= held. Texts are unescaped twice, by C++ and
    // then by the script. In the $score$ row the script turns the token into 42, a doubled
    // backslash into one, $$ into $ and \n into a line break, while \q stays.
    static const std::vector<Snippet> table = {
        {"two statements on one line assign only the first", "int x;\nint y;\nx = 5; y = 6;", {{"X", "5"}, {"Y", "0"}}, {}},
        {"comment lines and trailing comments", "int x;\n// x = 9;\n/ x = 8;\nx = 4; // later", {{"X", "4"}}, {}},
        {"repeated declaration keeps first and still assigns", "int x = 5;\nx = 1;\nint x = 5;", {{"X", "5"}}, {}},
        {"int division truncates toward zero", "int a = 7;\nint b = -7;\na /= 2;\nb /= 2;", {{"A", "3"}, {"B", "-3"}}, {}},
        {"float plus int and int plus float", "float f = 1.5;\nint i = 1;\nf += 2;\ni += 2.7;",
         {{"F", "3.500000"}, {"I", "3"}}, {}},
        {"float to int assignment truncates", "int a = 2.9;\nint b = -2.9;", {{"A", "2"}, {"B", "-2"}}, {}},
        {"int with float ops truncate the float first", "int a = 5;\nint b = 5;\na += 2.7;\nb *= 1.5;",
         {{"A", "7"}, {"B", "5"}}, {}},
        {"int divided by zero is left unchanged", "int a = 5;\na /= 0;", {{"A", "5"}}, {"Error with op 6 dealing with ints."}},
        {"int divided by a float below one", "int a = 5;\na /= 0.5;", {{"A", "5"}}, {"Error with op 6 dealing with ints."}},
        {"INT_MIN divided by -1 wraps", "int a = -2147483647;\na -= 1;\na /= -1;", {{"A", "-2147483648"}}, {}},
        {"int overflow wraps", "int a = 2147483647;\na += 1;", {{"A", "-2147483648"}}, {}},
        {"huge float to int saturates", "float f = 3.0;\nint a;\nf *= 1000000000.0;\nf *= 1000000000.0;\na = f;",
         {{"A", "2147483647"}}, {}},
        {"string set from int is refused", "string s = \"keep\";\ns = 5;", {{"S", "keep"}},
         {"Don't know how to SET wchar to a int."}},
        {"vector3 set from int keeps its value",
         "vector3 v;\nv = MakeVector3(1.0, 2.0, 3.0);\nv = 4;", {{"V", "X: 1.0000 Y: 2.0000 Z: 3.0000"}},
         {"Don't know how to SET vector3 to a int."}},
        {"vector3 add and multiply", "vector3 v;\nvector3 w;\nv = MakeVector3(1.0, 2.0, 3.0);\nw = v;\nv += w;\nv *= w;",
         {{"V", "X: 2.0000 Y: 4.0000 Z: 6.0000"}}, {"Error with op 7 dealing with vector3."}},
        {"strings cannot be joined", "string s = \"a\";\ns += \"b\";", {{"S", "a"}},
         {"Don't know how to modify wchar with wchar."}},
        {"number scanning", "int a = 7x;\nint b = 1e3;\nfloat c = 2.5;\nint d = -3;\nfloat e = -.5;",
         {{"A", "7"}, {"B", "1"}, {"C", "2.500000"}, {"D", "-3"}, {"E", "-0.500000"}}, {}},
        {"assignment of a quoted text holding =", "string s = \"a = b\";", {{"S", "a = b"}}, {}},
        {"escaped backslash ends the string", "string s = \"C:\\\\\";\nint x = 1;", {{"S", "C:\\\\"}, {"X", "1"}}, {}},
        {"constant 2.5 into int", "int a;\na = 2.5;", {{"A", "2"}}, {}},
        {"false if skips its nested block", "int a;\nint b;\nif (a == 1)\n{\nif (a == 0)\n{\nb = 5;\n}\nb = 6;\n}\na = 9;",
         {{"A", "9"}, {"B", "0"}}, {}},
        {"true if enters its block", "int a = 1;\nint b;\nif (a == 1)\n{\nb = 5;\n}", {{"B", "5"}}, {}},
        {"string comparisons compare lengths", "string a = \"abc\";\nstring b = \"xyz\";\nint r;\nif (a == b)\n{\nr += 1;\n}\n"
                                               "if (a < b)\n{\nr += 10;\n}\nif (a <= b)\n{\nr += 100;\n}",
         {{"R", "100"}}, {}},
        {"equal ints are <= and >= but not < or >",
         "int a = 3;\nint b = 3;\nint r;\nif (a <= b)\n{\nr += 1;\n}\nif (a >= b)\n{\nr += 10;\n}\n"
         "if (a < b)\n{\nr += 100;\n}\nif (a > b)\n{\nr += 1000;\n}",
         {{"R", "11"}}, {}},
        {"equal floats are <= and >= but not < or >",
         "float a = 2.5;\nfloat b = 2.5;\nint r;\nif (a <= b)\n{\nr += 1;\n}\nif (a >= b)\n{\nr += 10;\n}\n"
         "if (a < b)\n{\nr += 100;\n}\nif (a > b)\n{\nr += 1000;\n}",
         {{"R", "11"}}, {}},
        {"an int equal to a float is <= and >= it",
         "int a = 4;\nfloat b = 4.0;\nint r;\nif (a <= b)\n{\nr += 1;\n}\nif (b >= a)\n{\nr += 10;\n}\n"
         "if (b < a)\n{\nr += 100;\n}\nif (a > b)\n{\nr += 1000;\n}",
         {{"R", "11"}}, {}},
        {"strings of different lengths are neither == nor alike",
         "string a = \"ab\";\nstring b = \"abc\";\nint r;\nif (a == b)\n{\nr += 1;\n}\nif (b == a)\n{\nr += 10;\n}\n"
         "if (a != b)\n{\nr += 100;\n}\nif (b != a)\n{\nr += 1000;\n}",
         {{"R", "1100"}}, {}},
        {"float to int at the ends of the int range",
         "int a;\nint b;\nint c;\nint d;\na = 2147483648.0;\nb = -2147483648.0;\nc = 2147483520.0;\n"
         "d = -2147483520.0;",
         {{"A", "2147483647"}, {"B", "-2147483648"}, {"C", "2147483520"}, {"D", "-2147483520"}}, {}},
        {"comparing vector3s is refused and false",
         "vector3 v;\nint r = 1;\nif (v == v)\n{\nr = 2;\n}", {{"R", "1"}},
         {"Don't know how to compare vector3 to a vector3 in IF statement."}},
        {"if without blank is a statement", "int a;\nif(a == 1)\n{\na = 5;\n}", {{"A", "5"}},
         {"if(a is an undeclared variable. (File: script\\test.c - Line 4)"}},
        {"if with an unknown op skips its block", "int a;\nif (a =< 1)\n{\na = 5;\n}", {{"A", "0"}},
         {"Unknown op in if statement. (File: script\\test.c - Line 4)"}},
        {"if without parenthesis skips its block", "int a;\nif a == 1\n{\na = 5;\n}\na += 1;", {{"A", "1"}},
         {"Missing left parenthesis in if statement. (a == 1) (File: script\\test.c - Line 4)."}},
        {"if without right end skips its block", "int a;\nif (a == 1\n{\na = 5;\n}\na += 2;", {{"A", "2"}},
         {"Error in if statement. (File: script\\test.c - Line 4)"}},
        {"blank behind the if's parenthesis leaves no left operand", "int a;\nif ( a == 0 )\n{\na = 4;\n}\na += 1;",
         {{"A", "1"}},
         {" is an undeclared variable. (File: script\\test.c - Line 4)",
          "Unknown op in if statement. (File: script\\test.c - Line 4)"}},
        {"global takes its type word after one blank", "global  int g = 1;", {},
         {"global  int g is an undeclared variable. (File: script\\test.c - Line 3)"}},
        {"brace on the if line is ignored", "int a;\nint b;\nif (a == 1) {\nb = 5;\n}\nb = 7;", {{"B", "5"}},
         {"Expected to find a function header, not b = 7; in script script\\test.c at line 8.",
          "Expected to find a function header, not } in script script\\test.c at line 9."}},
        {"goto loop", "int i;\nint acc;\nloop:\nacc += i;\ni += 1;\nif (i < 10)\n{\ngoto loop;\n}", {{"ACC", "45"}}, {}},
        {"goto to a missing label", "int a;\ngoto nowhere;\na = 1;", {{"A", "1"}}, {"Goto command missing target."}},
        {"labels keep their case", "int a;\ngoto END;\na = 1;\nend:", {{"A", "1"}}, {"Goto command missing target."}},
        {"goto into a skipped block", "int a;\nint b;\nif (a == 1)\n{\ninside:\nb += 1;\n}\nif (b < 3)\n{\ngoto inside;\n}",
         {{"B", "3"}}, {}},
        {"return ends the function", "int a;\na = 1;\nreturn;\na = 2;", {{"A", "1"}}, {}},
        {"return followed by more is no return", "int returnx;\nreturnx = 3;", {{"RETURNX", "3"}}, {}},
        {"undeclared variable", "x = 1;", {}, {"x is an undeclared variable. (File: script\\test.c - Line 3)"}},
        {"undeclared function", "Nothing(1);", {}, {"NOTHING is an undeclared function. (File: script\\test.c - Line 3)"}},
        {"too few parms", "int a;\na = RandomRange();", {{"A", "0"}},
         {"RANDOMRANGE requires 2 parms, not 0. (File: script\\test.c - Line 4)"}},
        {"fewer values than parms", "int a = 5;\na = RandomRange(4);", {{"A", "5"}},
         {"Function RANDOMRANGE requires 2 parms, not 1. (File: script\\test.c - Line 4)"}},
        {"ten values for nine parms", "LogMsg(\"a\", 2);", {},
         {"Function LOGMSG requires 1 parms, not 2. (File: script\\test.c - Line 3)"}},
        {"parm type mismatch still compiles", "float f;\nf = FRandomRange(2, 2);", {{"F", "2.000000"}},
         {"Parm 0 expecting a float, not a int in function FRANDOMRANGE. (File: script\\test.c - Line 4)",
          "Parm 1 expecting a float, not a int in function FRANDOMRANGE. (File: script\\test.c - Line 4)"}},
        {"string missing closing quotes", "string s;\ns = \"abc;", {{"S", ""}},
         {"String abc; missing closing quotes (File: script\\test.c - Line 4)"}},
        {"declaration without ; or =", "int x", {}, {"Missing ; or = while declaring a variable. (x) (File: script\\test.c - Line 3)"}},
        {"call statement without its ;", "int a;\nLogMsg(\"hi\")\na = 1;", {{"A", "1"}}, {}},
        {"function names ignore case", "int a;\na = randomrange(3, 3);", {{"A", "3"}}, {}},
        {"bare value line runs nothing", "int a;\na;\na = 2;", {{"A", "2"}}, {}},
        {"wait assigned does not suspend", "int a;\na = Wait(5);\na = 3;", {{"A", "3"}}, {"Don't know how to SET int to a wait."}},
        {"expansion of tokens and escapes", "int score = 42;\nstring s;\ns = StringExpand(\"$score$\\\\n$$\\n\\\"\\q\");",
         {{"S", "42\\n$\n\"\\q"}}, {}},
        {"expansion of a missing token goes on", "string s;\nint b = 2;\ns = StringExpand(\"a$nope$b$b$\");",
         {{"S", "ab2"}}, {"Unable to find string token NOPE in script script\\test.c."}},
        {"expansion of float and vector", "float f = 1.5;\nvector3 v;\nstring s;\ns = StringExpand(\"$f$|$v$\");",
         {{"S", "1.500000|X: 0.0000 Y: 0.0000 Z: 0.0000"}}, {}},
        {"unclosed token takes the rest", "int ab = 7;\nstring s;\ns = StringExpand(\"x$ab\");", {{"S", "x7"}}, {}},
        {"assignment stores literal unexpanded", "string s = \"$x$\";", {{"S", "$x$"}}, {}},
        {"vector3 getters", "float x;\nfloat z;\nvector3 v;\nv = MakeVector3(1.5, 2.0, 3.25);\nx = Vector3GetX(v);\nz = Vector3GetZ(v);",
         {{"X", "1.500000"}, {"Z", "3.250000"}}, {}},
        {"vector3 getter given no vector3", "float x = 5.0;\nx = Vector3GetY(1);", {{"X", "0.000000"}},
         {"Parm 0 expecting a vector3, not a int in function VECTOR3GETY. (File: script\\test.c - Line 4)"}},
    };
    return table;
}

// The parameter is the row's index, so the framework identifies a failing case by number; the
// row's name comes from the text streamed after each check.
class SnippetTest : public ::testing::TestWithParam<size_t> {};

TEST_P(SnippetTest, GivesItsValuesAndMessages) {
    const Snippet& s = Snippets()[GetParam()];
    ScriptHarness h;
    // Two lines go before the body, which makes its first line number 3 in the expected messages.
    // The newline before the brace keeps it off a last line such as end: or one without its ;.
    std::string source = "void MAIN()\n{\n" + std::string(s.body) + "\n}\n";
    int index = h.Load(source);
    ASSERT_GE(index, 0);
    h.engine.RunFunction(index, "MAIN");
    for (const auto& [name, value] : s.vars) EXPECT_EQ(h.Var(index, name), value) << s.name << ": " << name;
    std::vector<std::string> errors = h.log.Errors();
    std::vector<std::string> expected(s.errors.begin(), s.errors.end());
    EXPECT_EQ(errors, expected) << s.name;
}

// The range is half open, so a new row becomes a test with no change here. A row inserted in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Language, SnippetTest, ::testing::Range<size_t>(0, Snippets().size()));

// SUB ends without setting a result, so the assignment is handed a value of type none, logs an
// error and leaves A at 4.
TEST(ScriptLanguage, ScriptFunctionResultIsNone) {
    ScriptHarness h;
    int index = h.Load("void SUB()\n{\n}\nvoid MAIN()\n{\nint a = 4;\na = SUB();\n}\n");
    h.engine.RunFunction(index, "MAIN");
    EXPECT_EQ(h.Var(index, "A"), "4");
    EXPECT_TRUE(h.log.HasError("Don't know how to SET int to a none."));
}

// The = stands inside the quoted parameter, after an escaped quote. A scan that took that quote
// for the end of the text would see an assignment, and the call would not log its message.
TEST(ScriptLanguage, EscapedQuotesInACallAreNoAssignment) {
    ScriptHarness h;
    h.RunMain("LogMsg(\"He said \\\"x = 1\\\"\");");
    EXPECT_TRUE(h.log.HasMessage("He said \"x = 1\""));
    EXPECT_TRUE(h.log.Errors().empty());
}

// The first script runs before the second is loaded, so g_speed exists by the time b.c names it.
// MINE copies 2.5 before the += and keeps it, while the global becomes 3.5.
TEST(ScriptLanguage, GlobalDeclaredInOneScriptIsSeenByLaterOnes) {
    ScriptHarness h;
    int first = h.Load("void MAIN()\n{\nglobal float g_speed = 2.5;\n}\n", "script\\a.c");
    h.engine.RunFunction(first, "MAIN");
    int second = h.Load("void MAIN()\n{\nfloat mine;\nmine = g_speed;\ng_speed += 1;\n}\n", "script\\b.c");
    h.engine.RunFunction(second, "MAIN");
    EXPECT_EQ(h.Var(second, "MINE"), "2.500000");
    // Globals are kept in script 0, not in the script that declared them.
    EXPECT_EQ(h.Var(0, "G_SPEED"), "3.500000");
    EXPECT_TRUE(h.log.Errors().empty());
}

TEST(ScriptLanguage, HeaderAndBraceErrors) {
    ScriptHarness h;
    h.Load("int x;\nvoid NONAME\nvoid MAIN()\nx = 1;\n{\n}\n");
    std::vector<std::string> want = {
        "Expected to find a function header, not int x; in script script\\test.c at line 1.",
        "Couldn't read function name NONAME in script\\test.c at line 2.",
        "Expected a { (File: script\\test.c - Line 4).",
    };
    EXPECT_EQ(h.log.Errors(), want);
}

// Both declarations share slot 0 and the second assigns 5 again, so the result is 5 + 1 = 6. The
// notice is a plain message, which a row's error list can't check.
TEST(ScriptLanguage, RepeatedDeclarationLogsToTheDebugLog) {
    ScriptHarness h;
    int index = h.RunMain("int x = 5;\nint x = 5;\nx += 1;");
    EXPECT_EQ(h.Var(index, "X"), "6");
    EXPECT_TRUE(h.log.HasMessage("Var X already exists in slot 0."));
    EXPECT_TRUE(h.log.Errors().empty());
}

// Declaration and use must be cut alike for the 40 letters to reach one variable, giving 3 + 1 =
// 4. A cut in just one of the two places would leave the += without its variable.
TEST(ScriptLanguage, LongNamesAreCutToThirtyOneCharacters) {
    ScriptHarness h;
    std::string name(40, 'q');
    int index = h.RunMain("int " + name + " = 3;\n" + name + " += 1;");
    EXPECT_EQ(h.Var(index, std::string(31, 'Q').c_str()), "4");
}

// Used as a printf format, %d and %s would read arguments that were not passed and %n would write
// through one, so the texts must reach the log unchanged.
TEST(ScriptLanguage, LogTextIsNeverAFormat) {
    ScriptHarness h;
    h.RunMain("LogMsg(\"100%d %s %n\");\nLogError(\"50%s\");\nint a = 3;\nLogMsg(a);");
    EXPECT_TRUE(h.log.HasMessage("100%d %s %n"));
    EXPECT_TRUE(h.log.HasError("50%s"));
    EXPECT_TRUE(h.log.HasMessage(""));
}

// Each of the 300 rounds appends the ten letters of S to T. After 202 rounds T has 2020
// characters, the next has room for three more, and the length then stays at 2023, so the cut can
// fall inside a token's value. The $$ in the middle closes one token and opens the next; it is no
// literal $ here.
TEST(ScriptLanguage, LongExpansionIsCut) {
    ScriptHarness h;
    int index = h.RunMain("string s = \"abcdefghij\";\nstring t;\nint i;\nloop:\nt = StringExpand(\"$t$$s$\");\n"
                          "i += 1;\nif (i < 300)\n{\ngoto loop;\n}");
    EXPECT_EQ(h.Var(index, "T").size(), 2023u);
}

// The token holds 35 characters, and the last four are dropped before the lookup. They are still
// read up to the closing $, so > directly follows the 9.
TEST(ScriptLanguage, TokenNamesAreCut) {
    ScriptHarness h;
    std::string longName(31, 'k');
    int index = h.RunMain("int " + longName + " = 9;\nstring t;\nt = StringExpand(\"<$" + longName + "zzzz$>\");");
    EXPECT_EQ(h.Var(index, "T"), "<9>");
}

}  // namespace
