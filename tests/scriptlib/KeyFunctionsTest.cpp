// The key functions through scripts, with key events injected into the
// input manager's fake devices: waiting for a key, reading and rebinding
// virtual keys (kept in "defaults.dat"), alias bindings.
#include "scriptlib/KeyFunctions.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "core/CInput.h"
#include "core/CSettings.h"
#include "core/KeyBinding.h"
#include "core/KeyNames.h"
#include "interface/CThingInput.h"
#include "scriptlib/KeyScriptHost.h"
#include "tests/core/FakeInputSystem.h"
#include "tests/scriptlib/NativeHarness.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr int KEY_J = 36;
constexpr int KEY_K = 37;
constexpr int KEY_B = 48;

class KeyFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(input.InitWithSystem(std::make_unique<FakeInputSystem>(keys), nullptr), S_OK);
        input.SetScriptHost(&GetScriptEngineKeyHost());
        g_engine.input = &input;
    }
    // One logic tick with exactly these keys held: input, think pass, resort.
    void Hold(std::initializer_list<int> codes) {
        keys->ReleaseAll();
        for (int code : codes) keys->Press(code);
        input.Update();
        h.List().ThinkAll();
        h.List().Resort();
    }
    std::string LastString() { return h.Var(0, "G_ST_LAST_STRING"); }
    // Runs a MAIN that sets "after" to 1 behind a key wait.
    int Waiter(const std::string& tag = "") {
        return h.RunMain("int after = 0;\nWaitForKey(0);\nafter = 1;\nLogMsg(\"after " + tag + "\");");
    }
    int KeyWaits() {
        int count = 0;
        for (CThing* t = h.List().GetNext(); t != nullptr; t = h.List().GetNext())
            count += dynamic_cast<CThingInput*>(t) != nullptr && !t->IsKilled();
        return count;
    }

    NativeHarness h;
    TempFolder folder;
    std::shared_ptr<FakeInputState> keys = std::make_shared<FakeInputState>();
    CInput input;
};

TEST_F(KeyFunctionsTest, AKeyWaitEndsAtANamedKeyAndNotAtTheModifiersOrEscapeF1F2) {
    const int s = Waiter();
    ASSERT_GE(s, 0);
    EXPECT_EQ(h.Var(s, "AFTER"), "0");
    EXPECT_EQ(KeyWaits(), 1);
    const int ignored[] = {KEY_ESCAPE, KEY_LCONTROL, KEY_RCONTROL, KEY_LSHIFT, KEY_RSHIFT,
                           KEY_LALT,   KEY_RALT,     KEY_F1,       KEY_F2};
    for (int code : ignored) {
        Hold({code});
        EXPECT_EQ(h.Var(s, "AFTER"), "0") << code;
    }
    Hold({KEY_ESCAPE, KEY_LSHIFT, KEY_RCONTROL, KEY_RALT, KEY_F1, KEY_F2});
    EXPECT_EQ(h.Var(s, "AFTER"), "0");
    Hold({KEY_LSHIFT, KEY_A});
    EXPECT_EQ(h.Var(s, "AFTER"), "1");
    EXPECT_EQ(LastString(), "a");
    Hold({KEY_B});  // the wait is over: nothing more is written
    EXPECT_EQ(LastString(), "a");
    EXPECT_EQ(KeyWaits(), 0);
}

// The global level raised above the wait's own: no key ends it until the
// level comes down again.
TEST_F(KeyFunctionsTest, APausedKeyWaitEndsOnlyWhenThePauseLevelComesDown) {
    const int s = Waiter();
    h.RunMain("SetPauseLevel(5);");
    Hold({KEY_A});
    Hold({KEY_X});
    EXPECT_EQ(h.Var(s, "AFTER"), "0");
    h.RunMain("SetPauseLevel(0);");
    Hold({KEY_X});  // still held from before: the key wait reads held keys
    EXPECT_EQ(h.Var(s, "AFTER"), "1");
    EXPECT_EQ(LastString(), "x");
    // A wait made at a raised level is not paused at that level.
    h.RunMain("SetPauseLevel(3);");
    const int raised = Waiter();
    Hold({KEY_SPACE});
    EXPECT_EQ(h.Var(raised, "AFTER"), "1");
    EXPECT_EQ(LastString(), "space");
}

// One key ends both waits, each resuming its own script, in the order of
// the scene list (the newer wait first).
TEST_F(KeyFunctionsTest, OneKeyEndsTwoWaitsEachResumingItsOwnScript) {
    const int first = Waiter("first");
    const int second = Waiter("second");
    EXPECT_EQ(KeyWaits(), 2);
    Hold({KEY_F12});
    EXPECT_EQ(h.Var(first, "AFTER"), "1");
    EXPECT_EQ(h.Var(second, "AFTER"), "1");
    const std::vector<std::string> texts = h.log.Messages();
    const auto a = std::find(texts.begin(), texts.end(), "after second");
    const auto b = std::find(texts.begin(), texts.end(), "after first");
    ASSERT_NE(a, texts.end());
    ASSERT_NE(b, texts.end());
    EXPECT_LT(a, b);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "after first"), 1);
    EXPECT_EQ(LastString(), "f12");
}

// Assigned, the call suspends nothing (the assignment fails); the key still
// ends the thing and names itself.
TEST_F(KeyFunctionsTest, AnAssignedKeyWaitSuspendsNothing) {
    const int s = h.RunMain("int w = 7;\nint after = 0;\nw = WaitForKey(3);\nafter = 1;");
    EXPECT_EQ(h.Var(s, "AFTER"), "1");
    EXPECT_EQ(h.Var(s, "W"), "7");
    EXPECT_EQ(KeyWaits(), 1);
    Hold({KEY_7});
    EXPECT_EQ(LastString(), "7");
    EXPECT_EQ(KeyWaits(), 0);
}

TEST_F(KeyFunctionsTest, VirtualKeysReadAndRebind) {
    const struct {
        const char* script;
        const char* text;
    } cases[] = {
        {"jump", "space"},
        {"FORWARD", "w"},
        {"Strafe_Left", "a"},
        {"NOSUCH", "BADVKEY"},
    };
    for (const auto& c : cases) {
        const int s = h.RunMain(std::string("string t;\nt = VKeyToString(\"") + c.script + "\");");
        EXPECT_EQ(h.Var(s, "T"), c.text) << c.script;
    }
    EXPECT_TRUE(h.log.HasError("Unable to find virtual key NOSUCH."));
    const int s = h.RunMain(
        "string t;\nstring u;\nVKeySet(\"FORWARD\", \"control,w\");\nt = VKeyToString(\"forward\");\n"
        "VKeySet(\"backward\", \"nokey\");\nu = VKeyToString(\"BACKWARD\");\nVKeySet(\"nothere\", \"q\");");
    EXPECT_EQ(h.Var(s, "T"), "w");
    EXPECT_EQ(h.Var(s, "U"), "none");
    EXPECT_TRUE(input.GetBinding(VK_FORWARD)->NeedsControl());
    EXPECT_TRUE(h.log.HasError("Unable to find virtual key nothere."));
    // FORWARD now needs control: w alone no longer drives it.
    Hold({KEY_W});
    EXPECT_FALSE(input.IsVKHeld(VK_FORWARD));
    Hold({KEY_LCONTROL, KEY_W});
    EXPECT_TRUE(input.IsVKHeld(VK_FORWARD));
}

// A rebinding is kept in "defaults.dat" and read back by the next run.
TEST_F(KeyFunctionsTest, RebindingsAreSavedToDefaultsDatAndReadBack) {
    h.RunMain("VKeySet(\"FORWARD\", \"control,q\");\nVKeySet(\"JUMP\", \"f11\");\n"
              "BindKeyToScript(\"k\", \"script\\\\none.c\", 0);");
    const std::string path = folder.Path() + "/defaults.dat";
    CSettings settings;
    ASSERT_TRUE(settings.Save(path.c_str()));
    auto keys2 = std::make_shared<FakeInputState>();
    CInput next;
    next.InitWithSystem(std::make_unique<FakeInputSystem>(keys2), nullptr);
    g_engine.input = &next;
    ASSERT_TRUE(CSettings().Load(path.c_str()));
    const int s = h.RunMain("string f;\nstring j;\nf = VKeyToString(\"FORWARD\");\nj = VKeyToString(\"JUMP\");");
    EXPECT_EQ(h.Var(s, "F"), "q");
    EXPECT_EQ(h.Var(s, "J"), "f11");
    EXPECT_TRUE(next.GetBinding(VK_FORWARD)->NeedsControl());
    // Only virtual-key bindings are kept: the alias binding is not.
    EXPECT_EQ(next.GetBindingCount(), VK_BASE_COUNT);
    g_engine.input = &input;
}

TEST_F(KeyFunctionsTest, BindKeyToScriptRunsTheAliasMainWhenTheKeyGoesDown) {
    const std::string alias = folder.Write("alias.c", datakit::Utf8ToScriptText("void MAIN()\n{\nLogMsg(\"alias ran\");\n}\n"));
    const int before = input.GetBindingCount();
    h.RunMain("BindKeyToScript(\"control,k\", \"" + alias + "\", 99);\nBindKeyToScript(\"control,k\", \"" + alias +
              "\", -5);\nBindKeyToScript(\"j\", \"missing.c\", 1);");
    ASSERT_EQ(input.GetBindingCount(), before + 3);
    for (int i = before; i < before + 3; ++i) {
        EXPECT_EQ(input.GetBinding(i)->GetVirtualKey(), -1);
        EXPECT_EQ(input.GetBinding(i)->GetExtra(), 0);  // the int is not read
    }
    EXPECT_TRUE(h.log.HasMessage("Error binding alias to script missing.c."));
    auto ran = [&] {
        const std::vector<std::string> texts = h.log.Messages();
        return std::count(texts.begin(), texts.end(), "alias ran");
    };
    Hold({KEY_K});
    EXPECT_EQ(ran(), 0);
    Hold({});
    Hold({KEY_LCONTROL, KEY_K});
    EXPECT_EQ(ran(), 2);  // both bindings of the key
    Hold({KEY_LCONTROL, KEY_K});  // held, not hit again
    EXPECT_EQ(ran(), 2);
    Hold({KEY_J});  // the binding without a script does nothing
    EXPECT_EQ(ran(), 2);
}

TEST_F(KeyFunctionsTest, WrongParameterTypesAreRefused) {
    const int s = h.RunMain("string t = \"old\";\nt = VKeyToString(4);\nVKeySet(\"FORWARD\", 5);\nBindKeyToScript(6, \"a.c\", 0);");
    EXPECT_EQ(h.Var(s, "T"), "old");
    EXPECT_TRUE(h.log.HasError("VKeyToString> parm 1 is not a string."));
    EXPECT_TRUE(h.log.HasError("VKeySet> parm 2 is not a string."));
    EXPECT_TRUE(h.log.HasError("BindKeyToScript> parm 1 is not a string."));
    EXPECT_EQ(input.GetBindingCount(), VK_BASE_COUNT);
}

}  // namespace
