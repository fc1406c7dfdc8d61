// The game's real one-time set-up on a fake device and a hand-driven clock:
// the start-up main runs "script\init.c" on the first tick, and the scripts
// it starts drive the world through the engine's functions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "core/EngineStatics.h"
#include "game/CEntRulvan.h"
#include "game/CMyD3DApplication.h"
#include "game/MainCallbacks.h"
#include "game/StartupMain.h"
#include "interface/CConsole.h"
#include "interface/CPic.h"
#include "interface/CThingStats.h"
#include "interface/CThingFont.h"
#include "platform/MessageBoxSink.h"
#include "resources/TextDrawer.h"
#include "script/CScriptEngine.h"
#include "scriptlib/NativeSupport.h"
#include "tests/scriptlib/NativeHarness.h"
#include "tests/scriptlib/StartupScenario.h"
#include "tests/support/FrameTestRig.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/DemoBuilder.h"
#include "tools/ItemFileWriter.h"
#include "tools/ScriptTextWriter.h"
#include "tools/ZoneFileWriter.h"
#include "world/CItemDatabase.h"
#include "world/CZone.h"
#include "world/ZoneStatics.h"
#include "world/ItemRecords.h"

namespace {

using StartupScenarioTest = StartupScenario;

TEST_F(StartupScenarioTest, InitScriptCreatesMovesWaitsAndReadsBack) {
    Script("script/init.c",
           "void ONCREATE()\n{\nLogMsg(\"init oncreate\");\n}\n"
           "void MAIN()\n{\nint e;\nint before;\nint after;\nvector3 p;\nint n;\n"
           "n = GetHost();\nLogMsg(\"host $n$\");\n"
           "e = CreateEntScript(\"Mover\", \"script\\\\mover.c\");\nEntSetPhysics(e, 0);\n"
           "p = MakeVector3(3.0, 0.0, 4.0);\nEntSetPosition(e, p);\nWait(50);\n"
           "p = EntGetPosition(e);\nLogMsg(\"mover at $p$\");\n"
           "EntKill(e);\nbefore = EntGetExist(e);\nWait(20);\nafter = EntGetExist(e);\n"
           "LogMsg(\"exist $before$ then $after$\");\n}\n");
    Script("script/mover.c", "void MAIN()\n{\nLogMsg(\"mover main\");\n}\n");
    CreateAndRun(12, 16);  // waits count clock time: about 190 ms
    EXPECT_TRUE(log.HasMessage("init oncreate"));
    EXPECT_TRUE(log.HasMessage("host 1"));
    EXPECT_TRUE(log.HasMessage("mover main"));
    EXPECT_TRUE(log.HasMessage("mover at X: 3.0000 Y: 0.0000 Z: 4.0000")) << ::testing::PrintToString(log.Texts());
    EXPECT_TRUE(log.HasMessage("exist 1 then 0"));
    // Script 0 holds the built-ins, the built engine functions and the globals.
    CScript* global = g_engine.scriptEngine->GetGlobalScript();
    EXPECT_GE(global->FindVarIndex("G_I_LAST_CHOICE"), 0);
    EXPECT_GE(global->FindVarIndex("G_ST_LAST_STRING"), 0);
    EXPECT_GE(global->FindFunction("ZONELOAD"), 0);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(StartupScenarioTest, StartupMainRunsOnceAndItsKillLogs) {
    Script("script/init.c", "void MAIN()\n{\nLogMsg(\"init main\");\n}\n");
    CreateAndRun(3, 16);
    EXPECT_EQ(log.CountContaining("init main"), 1);
    MainStart();  // a second start does nothing
    int entities = 0;
    g_thingList.ResetIterator();
    for (CThing* t = g_thingList.GetNext(); t != nullptr; t = g_thingList.GetNext())
        entities += t->GetType() == kThingItem ? 1 : 0;
    EXPECT_EQ(entities, 1);
    MainKill();
    EXPECT_TRUE(log.HasMessage("Killing main"));
}

// Every id-taking function with a bad id, every refused case: the script
// reaches its last line and nothing the engine uses is harmed.
TEST_F(StartupScenarioTest, HostileScriptReachesItsLastLine) {
    std::string body = "void MAIN()\n{\nint i;\nfloat f;\nvector3 v;\nint bad = 424242;\n";
    const char* calls[] = {
        "EntSetPosition(bad, v);", "EntSetTargetPosition(bad, v);", "v = EntGetPosition(bad);",
        "EntSetDirection(bad, 1.0);", "f = EntGetDirection(bad);", "EntSetTilt(bad, 1.0);",
        "EntSetTargetTilt(bad, 1.0);", "EntSetTargetDirection(bad, 1.0);", "EntKill(bad);",
        "EntSetUniformScale(bad, 2.0);", "EntSetScale(bad, v);", "EntSetGroundFriction(bad, 1.0);",
        "EntSetBounce(bad, 1.0);", "EntSetPhysics(bad, 1);", "SetOnHit(bad, 1);", "EntSetNoDraw(bad, 1);",
        "i = EntGetNoDraw(bad);", "i = EntGetExist(bad);", "SetOnTouch(bad, 1);", "EntSetFollow(bad, bad);",
        "EntFace(bad, bad);", "EntFaceAway(bad, bad);", "f = EntDistance(bad, bad);", "EntForceMod(bad, 1.0, 1.0, 1.0);",
        "v = EntForceGet(bad);", "EntForceSet(bad, v);", "EntRunFunction(bad, \"MAIN\");", "EntSetColor(bad, 1, 2, 3, 4);",
        "EntSetSmartFade(bad, 1.0, 1.0);", "EntSetAnimTexture(bad, \"a.dds\");", "EntSetSpeed(bad, 1.0);",
        "EntSetCollisionType(bad, 1);", "EntSetSpecial(bad, 0, 1.0);", "EntSetMaxSpeed(bad, 1.0);",
        "EntSetTurnSpeed(bad, 1.0);", "EntSetAnimByName(bad, \"RUN\", 0);", "EntSetModel(bad, \"a.x\");",
        "EntRotateBaseFrameYX(bad, 1.0, 1.0);", "EntSetAnimSpeedMod(bad, 1.0);", "EntSetDrawOffset(bad, v);",
        "EntSetName(bad, \"x\");", "EntSetWallBounce(bad, 1);", "EntSetBounceSound(bad, \"b.wav\", 1.0, 1);",
        "EntSetSprite(bad, \"a.dds\");", "EntSetPauseLevel(bad, 1);", "i = EntGetPauseLevel(bad);",
        "EntSetIgnoreKill(bad, 1);", "EntReplaceTexture(bad, \"a\", \"b\", \"c.dds\");", "EntSetShadow(bad, 1);",
        // Wrong parameter types and refused cases.
        "EntSetPosition(1, 5);", "i = EntGetByName(7);", "i = FileExists(3);", "i = FileExists(\"..\\\\x\");",
        "v = GetRandomPointInSubZone(\"nowhere\");", "i = IsPositionValid(3, \"ALL\", 1);", "ZoneLoad(5);",
        "ZoneLoad(\"zones\\\\missing.zon\");", "i = CreateEntityFromTemplate(\"NoClass\", \"x\");",
        "i = CreateScriptFunction(\"script\\\\none.c\", \"MAIN\");", "EntKillByName(\"\");",
        "i = EntGetRandomByName(\"\");", "EntKillAllItems();", "EntKillAllPics();", "EntKillAll();",
    };
    for (const char* call : calls) body += std::string(call) + "\n";
    // Try to kill and rename every service thing (ids 1..10 are set-up things).
    for (int id = 1; id <= 10; ++id) body += "EntSetName(" + std::to_string(id) + ", \"Renamed\");\n";
    body += "i = 1;\nloop:\nEntKill(i);\ni += 1;\nif (i < 11)\n{\ngoto loop;\n}\nLogMsg(\"last line\");\n}\n";
    Script("script/init.c", body);
    CreateAndRun(2, 16);
    EXPECT_TRUE(log.HasMessage("last line")) << ::testing::PrintToString(log.Errors());
    // Every service the engine uses is still in the scene list, unkilled.
    const void* services[] = {g_engine.resourceManager, g_engine.terrain, g_engine.camera, g_engine.buildingManager};
    for (const void* service : services) {
        ASSERT_NE(service, nullptr);
        bool found = false;
        g_thingList.ResetIterator();
        for (CThing* t = g_thingList.GetNext(); t != nullptr; t = g_thingList.GetNext())
            if (static_cast<const void*>(t) == service) found = !t->IsKilled();
        EXPECT_TRUE(found);
    }
    EXPECT_EQ(g_thingList.FindByName("Renamed"), nullptr);
}

// A zone loaded from the init script: its placed item runs its template's
// script ("ONCREATE") on the next tick, and the load is followed by the
// catch-up ticks.
TEST_F(StartupScenarioTest, ZoneLoadPlacesItemsThatRunTheirScripts) {
    ASSERT_TRUE(datakit::WriteZoneFile(folder.File("zones/yard.zon"), datakit::MakeGeneratedZone(4, 4, 1)));
    const uint32_t classId = CItemDatabase::GetClassIdFromName("Props");
    ClassTemplate barrel = datakit::MakeTemplate("Barrel", "texture\\grass.dds", "script\\barrel.c");
    ASSERT_TRUE(datakit::WriteCategoryFile(folder.File("data/props.ent"), classId, {&barrel}));
    ItemRecord placed;
    placed.classId = classId;
    placed.templateIndex = 0;
    std::snprintf(placed.name, sizeof placed.name, "%s", "Barrel1");
    placed.position[0] = 6.0f;
    placed.position[2] = 7.0f;
    ASSERT_TRUE(datakit::WriteZoneObjectsFile(folder.File("zones/yard.obj"), {&placed}));
    Script("script/barrel.c", "void ONCREATE()\n{\nLogMsg(\"barrel oncreate\");\n}\nvoid MAIN()\n{\n}\n");
    Script("script/init.c", "void MAIN()\n{\nint t;\nZoneLoad(\"zones\\\\yard.zon\");\n"
                            "t = EntGetByName(\"Barrel1\");\nLogMsg(\"loaded $t$\");\n}\n");
    CreateAndRun(1, 16);
    ASSERT_NE(g_engine.zone, nullptr);
    EXPECT_EQ(g_engine.zone->Width(), 4);
    CThing* item = g_thingList.FindByName("Barrel1");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(log.HasMessage("loaded " + std::to_string(item->GetId())));
    const std::vector<std::string> texts = log.Texts();
    const auto loaded = std::find(texts.begin(), texts.end(), "loaded " + std::to_string(item->GetId()));
    EXPECT_NE(std::find(loaded, texts.end(), "barrel oncreate"), texts.end());
    // The first tick ran the load; about a hundred catch-up ticks followed.
    EXPECT_GE(g_engine.tickCount, 102);
}

// The demo folder as the build writes it: its init script loads the demo
// zone (whose objects file places the creatures) without a single error line.
TEST_F(StartupScenarioTest, DemoInitScriptRunsCleanly) {
    std::string error;
    ASSERT_TRUE(datakit::BuildDemoFolder(std::string(ENGINE_SOURCE_DIR) + "/demo", folder.Path(), &error)) << error;
    CreateAndRun(20, 16);
    EXPECT_TRUE(log.HasMessage("Demo town loaded.")) << ::testing::PrintToString(log.Texts());
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
    ASSERT_NE(g_engine.zone, nullptr);
    EXPECT_GT(g_engine.zone->Width(), 1);  // the demo town, not the empty zone
    CThing* walker = g_thingList.FindByName("Walker");  // placed by the town's objects file
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->GetType(), kThingItem);
    // The player, and the screen: banner, caption, the bladder meter, the
    // marks meter, the button and the pointer.
    ASSERT_NE(g_engine.player, nullptr);
    EXPECT_EQ(g_thingList.FindByName("Rulvan"), static_cast<CThing*>(g_engine.player));
    for (const char* name : {"Banner", "Caption", "BLADDER", "Marks", "HowlButton", "Pointer"})
        EXPECT_NE(dynamic_cast<CPic*>(g_thingList.FindByName(name)), nullptr) << name;
    auto* button = dynamic_cast<CPic*>(g_thingList.FindByName("HowlButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_GE(button->GetOwnScript(), 0);
}

// Set-up steps 9 and 10 and the start-up main's font step: three text
// fonts (font 0 made 16 high on the first tick), the console receiving the
// log, both kept from scripts' kills.
TEST_F(StartupScenarioTest, TheSetUpMakesTheFontSystemAndTheConsole) {
    Script("script/init.c", "void MAIN()\n{\nLogMsg(\"init main\");\n}\n");
    CreateAndRun(3, 16);
    CThingFont* fonts = g_engine.font;
    ASSERT_NE(fonts, nullptr);
    ASSERT_EQ(fonts->GetFontCount(), 3);
    EXPECT_EQ(fonts->GetFont(0)->GetLogFont().lfHeight, 16);
    EXPECT_EQ(fonts->GetRealFontHeight(0), 16);
    EXPECT_EQ(fonts->GetRealFontHeight(1), 36);
    EXPECT_EQ(fonts->GetRealFontHeight(2), 24);
    EXPECT_TRUE(fonts->GetFastFont(0) != nullptr && fonts->GetFastFont(0)->IsReady());
    CConsole* console = g_engine.console;
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(g_thingList.FindById(console->GetId()), console);
    const std::string last = console->GetLine(console->GetLineCount() - 1);
    EXPECT_NE(last.find("init main"), std::string::npos);
    EXPECT_EQ(GetTextDrawer(), static_cast<ITextDrawer*>(fonts));
    EXPECT_TRUE(scriptlib::IsServiceThing(fonts));
    EXPECT_TRUE(scriptlib::IsServiceThing(console));
}

// Set-up step 17: the statistics overlay, short frame-rate display, drawn
// last in every frame and kept from scripts' kills.
TEST_F(StartupScenarioTest, TheSetUpMakesTheStatisticsOverlay) {
    Script("script/init.c", "void MAIN()\n{\nreturn;\n}\n");
    CreateAndRun(3, 16);
    auto* stats = dynamic_cast<CThingStats*>(g_thingList.FindByName("Stats"));
    ASSERT_NE(stats, nullptr);
    EXPECT_TRUE(stats->IsFrameRateMode());
    EXPECT_TRUE(stats->IsDisplayOn());
    EXPECT_TRUE(scriptlib::IsServiceThing(stats));
    rig.Device()->ClearLog();
    rig.clock.AdvanceMs(16);
    app.Render3DEnvironment();
    const std::vector<RecordedDraw>& draws = rig.Device()->Draws();
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws.back().fvf, 0x144u);  // the fast font's quads come last
    float x = 0;
    std::memcpy(&x, draws.back().vertices.data(), 4);
    EXPECT_FLOAT_EQ(x, 1.5f);
}

// PostQuitMessage asks the main window to close, with both parameters 0.
TEST_F(StartupScenarioTest, PostQuitMessagePostsCloseToTheMainWindow) {
    Script("script/init.c", "void MAIN()\n{\nPostQuitMessage();\nLogMsg(\"posted\");\n}\n");
    CreateAndRun(1, 16);
    ASSERT_TRUE(log.HasMessage("posted"));
    ASSERT_NE(rig.window, nullptr);
    bool close = false;
    for (const WindowMessage& m : rig.window->queue)
        close = close || (m.message == WM_CLOSE && m.wParam == 0 && m.lParam == 0);
    EXPECT_TRUE(close);
}

}  // namespace
