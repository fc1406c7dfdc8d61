// Alias key bindings running real scripts through the script engine.
#include "scriptlib/KeyScriptHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/CInput.h"
#include "core/KeyBinding.h"
#include "core/KeyNames.h"
#include "script/CScriptEngine.h"
#include "tests/core/FakeInputSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/ScriptTextWriter.h"

namespace {

constexpr int KEY_K = 37;

// Gives the global as text, so tests can compare against "0" or "1", or a marker text when there
// is no global script or no such variable. The cast keeps the low byte of each UTF-16 unit, which
// is enough for digits.
std::string GlobalText(CScriptEngine& engine, const char* name) {
    CScript* global = engine.GetGlobalScript();
    const int index = global != nullptr ? global->FindVarIndex(name) : -1;
    if (index < 0) return "<missing>";
    char16_t buffer[64];
    const size_t length = global->GetVar(index)->ToText(buffer, 64);
    std::string text;
    for (size_t i = 0; i < length; ++i) text.push_back(static_cast<char>(buffer[i]));
    return text;
}

int LoadText(CScriptEngine& engine, const std::string& utf8) {
    const int index = engine.NewScript();
    const std::string bytes = datakit::Utf8ToScriptText(utf8);
    return engine.LoadScriptFromMemory("script\\setup.c", bytes.data(), bytes.size(), index);
}

class KeyScriptHostTest : public ::testing::Test {
protected:
    // MAIN of the setup script has to run, not just load, before a key is hit: its global
    // declaration creates g_hits, which the alias script only adds to.
    void SetUp() override {
        const int setup = LoadText(engine, "void MAIN()\n{\nglobal int g_hits = 0;\n}\n");
        ASSERT_GE(setup, 0);
        engine.RunFunction(setup, "MAIN");
        aliasPath = folder.Write("alias.c", datakit::Utf8ToScriptText("void MAIN()\n{\ng_hits += 1;\n}\n"));
        state = std::make_shared<FakeInputState>();
        input = std::make_unique<CInput>();
        ASSERT_EQ(input->InitWithSystem(std::make_unique<FakeInputSystem>(state), nullptr), S_OK);
        input->SetScriptHost(&GetScriptEngineKeyHost());
    }
    // The listed keys are the whole keyboard state for one update. A key that was also in the
    // previous Tick counts as held, so a new hit needs a Tick without it in between.
    void Tick(std::initializer_list<int> keys) {
        state->ReleaseAll();
        for (int key : keys) state->Press(key);
        input->Update();
    }

    TempFolder folder;
    std::string aliasPath;
    CScriptEngine engine;
    std::shared_ptr<FakeInputState> state;
    // Declared after engine so that it is destroyed first: bindings remove their scripts while the
    // engine still exists.
    std::unique_ptr<CInput> input;
};

TEST_F(KeyScriptHostTest, MainRunsOncePerHitWithTheModifierHeld) {
    LogCapture log;
    const int index = input->BindKeyToScript("control,k", aliasPath.c_str(), 5);
    const int script = input->GetBinding(index)->GetAliasScript();
    ASSERT_GT(script, 0);
    EXPECT_TRUE(engine.IsScriptActive(script));

    Tick({KEY_K});
    EXPECT_EQ(GlobalText(engine, "G_HITS"), "0");
    Tick({KEY_K, KEY_LCONTROL});  // k was already down: no hit
    EXPECT_EQ(GlobalText(engine, "G_HITS"), "0");
    // Leaves k out so that the next press is new and the count goes from 0 to 1.
    Tick({KEY_LCONTROL});
    Tick({KEY_K, KEY_LCONTROL});
    EXPECT_EQ(GlobalText(engine, "G_HITS"), "1");
    Tick({KEY_K, KEY_LCONTROL});
    // Trading the left control key for the right one while k stays down is no new hit.
    Tick({KEY_K, KEY_RCONTROL});
    EXPECT_EQ(GlobalText(engine, "G_HITS"), "1");
    Tick({});
    Tick({KEY_K, KEY_RCONTROL, KEY_LSHIFT});  // extra modifiers do not stop it
    EXPECT_EQ(GlobalText(engine, "G_HITS"), "2");
    EXPECT_TRUE(log.Errors().empty());

    // The script goes with its binding.
    input.reset();
    EXPECT_EQ(engine.PeekScript(script), nullptr);
}

TEST_F(KeyScriptHostTest, FailedLoadGivesTheSlotBack) {
    LogCapture log;
    // Taking a slot and giving it back shows which index the engine hands out next; a failed bind
    // must leave that same index free.
    const int expectedSlot = engine.NewScript();
    engine.DeleteScript(expectedSlot);
    const std::string missing = folder.File("missing.c");
    const int index = input->BindKeyToScript("k", missing.c_str(), 0);
    EXPECT_TRUE(log.HasMessage("Error binding alias to script " + missing + "."));
    // The binding itself is still made; only its script index stays at -1.
    EXPECT_EQ(input->GetBinding(index)->GetAliasScript(), -1);
    EXPECT_EQ(engine.PeekScript(expectedSlot), nullptr);
    EXPECT_EQ(engine.NewScript(), expectedSlot);
}

TEST_F(KeyScriptHostTest, BindingsOutlivingTheEngineDeleteNothing) {
    auto local = std::make_unique<CScriptEngine>();
    // Outlives local because of the reset below, so its destructor drops a script binding when no
    // engine is published any more.
    CInput other;
    other.SetScriptHost(&GetScriptEngineKeyHost());
    other.BindKeyToScript("k", aliasPath.c_str(), 0);
    local.reset();  // the engine goes first, as at exit
    EXPECT_EQ(CScriptEngine::Instance(), nullptr);
}

} // namespace
