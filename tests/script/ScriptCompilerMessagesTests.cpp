// What the compiler says about lines a game maker gets half right: an
// unclosed string in a call, a call without its closing parenthesis, and a
// function header left at the end of the file without a body.
#include <gtest/gtest.h>

#include "script/ScriptBuiltins.h"
#include "tests/script/ScriptHarness.h"

namespace {

float g_speed = 0;
int g_speedCalls = 0;

void SpeedFn(CScriptPassVars* b) {
    g_speed = b->slots[1].GetFloat();
    ++g_speedCalls;
}

class ScriptCompilerMessages : public ::testing::Test {
protected:
    ScriptCompilerMessages() {
        h.engine.GetGlobalScript()->AddFunction("EntSetSpeed", SpeedFn, MakeScriptSignature(VAR_NONE, VAR_INT, VAR_FLOAT));
        g_speed = 0;
        g_speedCalls = 0;
    }
    ScriptHarness h;
};

TEST_F(ScriptCompilerMessages, AnUnclosedStringInACallIsNamedAsSuch) {
    const int s = h.Load("void MAIN()\n{\nLogMsg(\"unterminated);\nLogMsg(\"after\");\n}\n", "script\\talk.c");
    EXPECT_EQ(h.log.Errors(),
              (std::vector<std::string>{"String unterminated); missing closing quotes (File: script\\talk.c - Line 3)"}));
    h.log.Clear();
    h.engine.RunFunction(s, "MAIN");  // the broken line is passed over
    EXPECT_EQ(h.log.Messages(), (std::vector<std::string>{"after"}));
}

TEST_F(ScriptCompilerMessages, ACallWithoutItsClosingParenthesisStillCompiles) {
    const int s = h.Load("void MAIN()\n{\nint i_my_id;\ni_my_id = 4;\nEntSetSpeed(i_my_id, 3.0;\nEntSetSpeed(i_my_id, 1.5\n}\n");
    EXPECT_TRUE(h.log.Errors().empty());
    h.engine.RunFunction(s, "MAIN");
    EXPECT_EQ(g_speedCalls, 2);
    EXPECT_FLOAT_EQ(g_speed, 1.5f);
}

TEST_F(ScriptCompilerMessages, AHeaderAtTheEndWithoutABodyIsAnEmptyFunction) {
    const int s = h.Load("void MAIN()\n{\nLogMsg(\"main\");\nTAIL();\n}\nvoid TAIL()\n", "script\\cut.c");
    // TAIL is declared only after MAIN calls it: that call is the one error.
    EXPECT_EQ(h.log.Errors(), (std::vector<std::string>{"TAIL is an undeclared function. (File: script\\cut.c - Line 4)"}));
    CScript* script = h.engine.PeekScript(s);
    const int tail = script->FindFunction("TAIL");
    ASSERT_GE(tail, 0);
    EXPECT_EQ(script->GetFunction(tail)->GetOpCount(), 0);
    h.log.Clear();
    h.engine.RunFunction(s, "TAIL");
    h.engine.RunFunction(s, "MAIN");
    EXPECT_EQ(h.log.Texts(), (std::vector<std::string>{"main"}));
}

}  // namespace
