// The key-wait thing and the statistics overlay, driven by injected key
// events through the input manager's fake devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/CD3DApplication.h"
#include "core/KeyNames.h"
#include "core/Uni.h"
#include "interface/CThingInput.h"
#include "interface/CThingStats.h"
#include "resources/ResourceType.h"
#include "sound/SoundManagerDX.h"
#include "tests/interface/InterfaceTestKit.h"
#include "world/CGridTile.h"
#include "world/CZone.h"

namespace {

// An application frame whose statistics a test sets, published while it
// lives.
class StatsApp : public CD3DApplication {
public:
    StatsApp() { g_engine.app = this; }
    ~StatsApp() override { g_engine.app = nullptr; }
    void SetStats(float fps, const char* frame, const char* device) {
        m_fps = fps;
        std::snprintf(m_frameStats, sizeof m_frameStats, "%s", frame);
        std::snprintf(m_deviceStats, sizeof m_deviceStats, "%s", device);
    }
};

class KeyWaitStatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui.scripts.GetGlobalScript()->AddVar("g_st_last_string", VAR_WCHAR);
        g_engine.host = 1;
    }
    // One tick with exactly these keys held.
    void Hold(std::initializer_list<int> codes) {
        ui.keys->ReleaseAll();
        for (int code : codes) ui.keys->Press(code);
        ui.Tick();
    }
    std::string LastString() {
        CScript* global = ui.scripts.GetGlobalScript();
        char16_t buffer[80];
        const size_t n = global->GetVar(global->FindVarIndex("G_ST_LAST_STRING"))->ToText(buffer, 80);
        return ToNarrow(std::u16string(buffer, n));
    }
    // A script suspended in its MAIN; it logs "resumed" when it runs on.
    int WaitingScript() {
        const int index = ui.scripts.NewScript();
        const std::string text = datakit::Utf8ToScriptText("void MAIN()\n{\nWait(100000);\nLogMsg(\"resumed\");\n}\n");
        ui.scripts.LoadScriptFromMemory("script\\wait.c", text.data(), text.size(), index);
        ui.scripts.RunFunction(index, "MAIN");
        return index;
    }
    CThingInput* AddWait(int script) {
        auto* wait = ui.Add(new CThingInput());
        wait->SetWaitingScript(script);
        return wait;
    }
    // The glyph triangles drawn since the last clear.
    UINT Triangles() const {
        UINT count = 0;
        for (const RecordedDraw& draw : ui.device->Draws()) count += draw.primitives;
        return count;
    }
    // The first vertex's x, y and colour of the draw.
    static void FirstVertex(const RecordedDraw& draw, float* x, float* y, uint32_t* colour) {
        std::memcpy(x, draw.vertices.data(), 4);
        std::memcpy(y, draw.vertices.data() + 4, 4);
        std::memcpy(colour, draw.vertices.data() + 16, 4);
    }

    InterfaceScope ui;
};

TEST_F(KeyWaitStatsTest, AKeyWaitEndsAtANamedKeyAndResumesItsScript) {
    const int script = WaitingScript();
    CThingInput* wait = AddWait(script);
    EXPECT_EQ(wait->GetType(), kThingPlain);
    EXPECT_EQ(wait->GetSortLevel(), 0);
    Hold({});
    Hold({KEY_LSHIFT, 183});  // 183 has no name: the highest held key decides
    EXPECT_TRUE(wait->IsArmed());
    EXPECT_FALSE(ui.log.HasMessage("resumed"));
    Hold({KEY_LSHIFT, KEY_F11});
    EXPECT_EQ(LastString(), "f11");
    EXPECT_TRUE(ui.log.HasMessage("resumed"));
    EXPECT_FALSE(wait->IsArmed());
    EXPECT_TRUE(wait->IsKilled());
    const int id = wait->GetId();
    Hold({});
    EXPECT_EQ(ui.List().FindById(id), nullptr);
}

// The waiting script's slot freed and taken by another script: the key
// ends the wait and resumes nobody.
TEST_F(KeyWaitStatsTest, AKeyWaitNeverResumesAScriptThatTookItsIndex) {
    const int script = WaitingScript();
    CThingInput* wait = AddWait(script);
    ui.scripts.DeleteScript(script);
    const int other = WaitingScript();
    ASSERT_EQ(other, script);
    ui.log.Clear();
    Hold({KEY_A});
    EXPECT_TRUE(wait->IsKilled());
    EXPECT_EQ(LastString(), "a");
    EXPECT_FALSE(ui.log.HasMessage("resumed"));
    EXPECT_TRUE(ui.scripts.PeekScript(other)->IsWaiting());
}

TEST_F(KeyWaitStatsTest, AKeyWaitWithoutAScriptStillTakesTheKey) {
    CThingInput* wait = AddWait(-1);
    Hold({KEY_SPACE});
    EXPECT_TRUE(wait->IsKilled());
    EXPECT_EQ(LastString(), "space");
}

TEST_F(KeyWaitStatsTest, TheOverlayDrawsTheFrameRateInTheTopLeftCorner) {
    StatsApp app;
    app.SetStats(59.5f, "59.50 fps (800x600x32) (D16)", "HAL (pure hw vp): Card");
    auto* stats = ui.Add(new CThingStats());
    EXPECT_STREQ(stats->GetName(), "Stats");
    EXPECT_EQ(stats->GetSortLevel(), 20000000);
    EXPECT_TRUE(stats->IsDisplayOn());
    EXPECT_FALSE(stats->IsFrameRateMode());
    stats->SetFrameRateMode(true);
    char line[32];
    CThingStats::FormatFrameRate(line, sizeof line);
    EXPECT_STREQ(line, "FPS: 59.50");
    ui.device->ClearLog();
    stats->Render();
    ASSERT_EQ(ui.device->Draws().size(), 1u);
    EXPECT_EQ(Triangles(), 2u * 9u);  // F P S : 5 9 . 5 0
    float x = 0, y = 0;
    uint32_t colour = 0;
    FirstVertex(ui.device->Draws()[0], &x, &y, &colour);
    EXPECT_FLOAT_EQ(x, 1.5f);
    EXPECT_FLOAT_EQ(y, 0.5f);
    EXPECT_EQ(colour, 0xFFFFFF00u);
    // The full statistics: the frame line at y = 20, the device line at 0.
    stats->SetFrameRateMode(false);
    ui.device->ClearLog();
    stats->Render();
    ASSERT_EQ(ui.device->Draws().size(), 2u);
    FirstVertex(ui.device->Draws()[0], &x, &y, &colour);
    EXPECT_FLOAT_EQ(y, 19.5f);
    FirstVertex(ui.device->Draws()[1], &x, &y, &colour);
    EXPECT_FLOAT_EQ(y, -0.5f);
}

// Left Ctrl with F hides and shows the overlay, at any pause level; F alone
// or with Right Ctrl does nothing.
TEST_F(KeyWaitStatsTest, LeftCtrlWithFHidesAndShowsTheOverlay) {
    StatsApp app;
    auto* stats = ui.Add(new CThingStats());
    stats->SetFrameRateMode(true);
    g_engine.pauseLevel = 50;
    const struct {
        std::initializer_list<int> keys;
        bool shown;
    } steps[] = {
        {{KEY_F}, true},
        {{}, true},
        {{KEY_RCONTROL, KEY_F}, true},
        {{}, true},
        {{KEY_LCONTROL, KEY_F}, false},
        {{KEY_LCONTROL, KEY_F}, false},  // held, not hit again
        {{KEY_LCONTROL}, false},
        {{KEY_LCONTROL, KEY_F}, true},
    };
    for (const auto& step : steps) {
        Hold(step.keys);
        EXPECT_EQ(stats->IsDisplayOn(), step.shown);
    }
    stats->SetDisplayOn(false);
    ui.device->ClearLog();
    stats->Render();
    EXPECT_TRUE(ui.device->Draws().empty());
}

TEST_F(KeyWaitStatsTest, LeftCtrlWithHSwitchesTheTileGridOnTheHost) {
    CZone zone;
    zone.InitEmpty(1, 1, 5.0f, 3.0f);
    g_engine.zone = &zone;
    ui.Add(new CThingStats());
    Hold({KEY_H});
    EXPECT_EQ(ui.List().FindByName("TILEGRID"), nullptr);
    Hold({});
    Hold({KEY_LCONTROL, KEY_H});
    auto* grid = dynamic_cast<CGridTile*>(ui.List().FindByName("TILEGRID"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(g_engine.gridTile, grid);
    EXPECT_EQ(grid->Vertices().size(), 54u);  // built at once: 9 tiles
    EXPECT_EQ(grid->Buffers().size(), 1u);
    Hold({});
    Hold({KEY_LCONTROL, KEY_H});
    EXPECT_TRUE(grid->IsKilled());
    Hold({});
    EXPECT_EQ(ui.List().FindByName("TILEGRID"), nullptr);
    EXPECT_EQ(g_engine.gridTile, nullptr);
    // Not the host: nothing.
    g_engine.host = 0;
    Hold({});
    Hold({KEY_LCONTROL, KEY_H});
    EXPECT_EQ(ui.List().FindByName("TILEGRID"), nullptr);
    g_engine.zone = nullptr;
}

// F8 lists every thing, F9 every resource, F11 the sounds, in the log.
TEST_F(KeyWaitStatsTest, TheListingKeysWriteTheLog) {
    ui.Add(new CThingStats());
    auto* named = new CThing();
    named->SetName("Lamp");
    ui.List().AddThing(named);
    ui.List().AddThing(new CThing());
    ui.manager->AddResourceWithId(7, kResourceTexture, "texture\\lamp.dds");
    Hold({KEY_F8});
    EXPECT_TRUE(ui.log.HasMessage("Stats at sort level 20000000"));
    EXPECT_TRUE(ui.log.HasMessage("Lamp at sort level 0"));
    EXPECT_TRUE(ui.log.HasMessage("Unknown at sort level 0"));
    int listed = 0;
    for (const std::string& text : ui.log.Messages()) listed += text.find(" at sort level ") != std::string::npos;
    EXPECT_EQ(listed, ui.List().GetCount());
    EXPECT_FALSE(ui.log.HasMessage("Listing resources..."));
    Hold({KEY_F8, KEY_F9});  // F8 held: no second listing
    const std::vector<std::string> messages = ui.log.Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Lamp at sort level 0"), 1);
    EXPECT_TRUE(ui.log.HasMessage("Listing resources..."));
    EXPECT_TRUE(ui.log.Contains("texture\\lamp.dds"));
    Hold({KEY_F11});
    EXPECT_TRUE(ui.log.HasMessage("Sound not initted, can't list sounce resources."));
}

// With a published sound manager F11 counts its sounds (none before Init).
TEST_F(KeyWaitStatsTest, F11CountsTheSoundsOfThePublishedManager) {
    vrn::SoundManagerDX sound;
    g_engine.soundManager = &sound;
    ui.Add(new CThingStats());
    Hold({KEY_F11});
    EXPECT_TRUE(ui.log.HasMessage("Currently there are 0 sound instances running."));
    g_engine.soundManager = nullptr;
}

}  // namespace
