// The game's script functions: registered after the engine's, creating the
// player from a script, refusing a long name and a second player, and the
// pee colour.
#include <gtest/gtest.h>

#include "effects/CParticleEmitter.h"
#include "game/CEntRulvan.h"
#include "game/GameScriptFunctions.h"
#include "script/CScriptFunction.h"
#include "tests/game/PlayerTestKit.h"
#include "tests/scriptlib/NativeHarness.h"

namespace {

// Runs small scripts through the harness and reads their variables back, to check what the added
// functions do to the thing list and the player. SetUp adds the functions to the harness's engine;
// RunMain then runs a script body and answers an id, with which Var looks up a variable by its
// upper-case name. PlayerById turns an id taken from a script into the player object. The two
// emitter files must be in place before a script creates or recolours the player.
class GameFunctions : public ::testing::Test {
protected:
    GameFunctions() : inFolder(folder.Path()) {
        folder.Write("rulvan/rulvan_pee.pss", kTestPee);
        folder.Write("rulvan/rulvan_pee_red.pss", kTestPee);
    }
    void SetUp() override { AddGameScriptFunctions(); }
    // The cast answers null for a thing of another type, so a non-null result also proves that the
    // id is a player's.
    CEntRulvan* PlayerById(int id) { return dynamic_cast<CEntRulvan*>(h.List().FindById(id)); }
    // The order of these members matters: the folder exists before it is entered, and at the end
    // the harness goes first, then the working folder is left, then the folder itself goes.
    TempFolder folder;
    WorkingFolderScope inFolder;
    NativeHarness h;
};

TEST_F(GameFunctions, AreRegisteredRightAfterTheEngineFunctions) {
    CScript* global = h.engine.GetGlobalScript();
    const int create = global->FindFunction("CREATEENTRULVAN");
    const int colour = global->FindFunction("RULVANSETPEECOLOR");
    const int last = global->FindFunction("ENTPICINPUTSETTRIGGER");
    ASSERT_GE(create, 0);
    EXPECT_EQ(colour, create + 1);
    EXPECT_GT(create, last);
    EXPECT_EQ(global->GetFunction(create)->GetSignature().slots[0].GetType(), VAR_WCHAR);
    EXPECT_EQ(global->GetFunction(create)->GetSignature().slots[9].GetType(), VAR_INT);
    EXPECT_EQ(global->GetFunction(colour)->GetSignature().slots[0].GetType(), VAR_INT);
}

TEST_F(GameFunctions, CreateEntRulvanNamesThePlayerAndAnswersItsId) {
    const int script = h.RunMain("int id;\nid = CreateEntRulvan(\"Hero\");");
    const int id = std::stoi(h.Var(script, "ID"));
    CEntRulvan* player = PlayerById(id);
    ASSERT_NE(player, nullptr);
    EXPECT_STREQ(player->GetName(), "Hero");
    EXPECT_EQ(g_engine.player, player);
}

TEST_F(GameFunctions, ALongNameIsRefusedAndThePlayerStaysPlayer) {
    const std::string forty(40, 'n');
    // Forty characters exceed the limit of 32. The call still creates the player, which keeps the
    // name "Player", and the script gets a valid id.
    const int script = h.RunMain("int id;\nid = CreateEntRulvan(\"" + forty + "\");");
    CEntRulvan* player = PlayerById(std::stoi(h.Var(script, "ID")));
    ASSERT_NE(player, nullptr);
    EXPECT_STREQ(player->GetName(), "Player");
    EXPECT_TRUE(h.log.HasError(forty + " is too long a thing name. 32 is the max."));
}

TEST_F(GameFunctions, ASecondPlayerIsRefusedWhileOneLives) {
    const int script = h.RunMain(
        "int a;\nint b;\na = CreateEntRulvan(\"Hero\");\nb = CreateEntRulvan(\"Other\");");
    const int a = std::stoi(h.Var(script, "A"));
    // The refused call answers the living player's id, so B equals A.
    EXPECT_EQ(h.Var(script, "B"), h.Var(script, "A"));
    EXPECT_TRUE(h.log.HasError("CreateEntRulvan> a player already exists (thing " + std::to_string(a) + ")."));
    int players = 0;
    h.List().ResetIterator();
    for (CThing* t = h.List().GetNext(); t; t = h.List().GetNext()) players += t->GetType() == kThingPlayer;
    EXPECT_EQ(players, 1);
    // Once it is killed, a new one may come.
    PlayerById(a)->SetKill(true);
    const int again = h.RunMain("int c;\nc = CreateEntRulvan(\"Next\");");
    EXPECT_NE(h.Var(again, "C"), h.Var(script, "A"));
}

TEST_F(GameFunctions, PeeColourGoesToTheLivingPlayerOnly) {
    h.RunMain("RulvanSetPeeColor(1);");  // no player: nothing happens
    const int script = h.RunMain("int id;\nid = CreateEntRulvan(\"Hero\");");
    CEntRulvan* player = PlayerById(std::stoi(h.Var(script, "ID")));
    ASSERT_NE(player, nullptr);
    h.RunMain("RulvanSetPeeColor(1);");
    EXPECT_STREQ(player->Emitter()->Path(), "rulvan\\rulvan_pee_red.pss");
    // 2 changes nothing: the red emitter chosen by 1 stays until 0 brings the plain one back.
    h.RunMain("RulvanSetPeeColor(2);");
    EXPECT_STREQ(player->Emitter()->Path(), "rulvan\\rulvan_pee_red.pss");
    h.RunMain("RulvanSetPeeColor(0);");
    EXPECT_STREQ(player->Emitter()->Path(), "rulvan\\rulvan_pee.pss");
}

// Stands outside the fixture, whose harness brings a script engine, because this case needs
// Instance() to be null.
TEST(GameScriptFunctions, WithoutAScriptEngineNothingIsAdded) {
    LogCapture log;
    ASSERT_EQ(CScriptEngine::Instance(), nullptr);
    AddGameScriptFunctions();
    EXPECT_TRUE(log.HasError("Scripting engine not initted, can't add kiv functions."));
}

}  // namespace
