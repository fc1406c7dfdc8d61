// Text-input pictures fed by typed characters through the input manager,
// meters easing and firing, and the mouse pointer's moves and picks.
#include <gtest/gtest.h>

#include <cstring>

#include "interface/CMouse.h"
#include "interface/CPicInput.h"
#include "interface/CPicMeter.h"
#include "tests/interface/InterfaceTestKit.h"
#include "world/CCamera.h"
#include "world/CEntItem.h"

namespace {

CPicInput* Input(InterfaceScope& ui, const char* text = "") {
    CPicInput* input = ui.Add(new CPicInput());
    input->SetFastText(0, text);
    return input;
}

void Type(InterfaceScope& ui, const std::string& text) {
    ui.keys->typed += text;
    ui.Tick();
}

// A thing that is hit by every ray (for the pointer's pick).
class Target : public CThing {
public:
    void HandleMessage(const ThingMessage& message, void* parameter) override {
        // The parameter's type depends on the message number, so the cast must stay behind the
        // check. The hit is offered without looking at the ray.
        if (message.number == kMsgRayPick) static_cast<RayPickQuery*>(parameter)->OfferHit(this, 0.5f, {0, 0, 0});
    }
};

}  // namespace

TEST(TextInput, CollectsTypedCharactersUpToFifteen) {
    InterfaceScope ui;
    CPicInput* input = Input(ui);
    EXPECT_EQ(input->GetType(), kThingPicInput);
    Type(ui, "hello");
    EXPECT_STREQ(input->GetText(), "hello");
    Type(ui, "\x08\x08");
    EXPECT_STREQ(input->GetText(), "hel");
    Type(ui, std::string(20, 'x'));
    // 3 + 20 would be 23, so the last eight are dropped. Escape, typed next, does not clear the
    // text.
    EXPECT_EQ(std::strlen(input->GetText()), 15u);
    Type(ui, "\x1b");
    EXPECT_EQ(std::strlen(input->GetText()), 15u);
    CPicInput* empty = Input(ui);
    // Backspace on an empty text must not step back before its start.
    empty->OnChar(8);
    EXPECT_STREQ(empty->GetText(), "");
}

TEST(TextInput, EnterWithoutATriggerChangesNothing) {
    InterfaceScope ui;
    CPicInput* input = Input(ui, "abc");
    Type(ui, "\r");
    EXPECT_STREQ(input->GetText(), "abc");
    EXPECT_FALSE(input->IsKilled());
}

TEST(TextInput, EnterHandsTheTextOverRunsTheFunctionAndRemovesThePicture) {
    InterfaceScope ui;
    CScript* global = ui.scripts.GetGlobalScript();
    // The text is handed over in this global script variable, which must exist before Enter is
    // typed. Case does not matter in these names: the script asks for it in capitals, and "named"
    // finds NAMED.
    global->AddVar("g_st_last_string", VAR_WCHAR);
    CEntItem* entity = ui.ScriptedEntity("void NAMED()\n{\nLogMsg(\"named $G_ST_LAST_STRING$\");\n}\n");
    CPicInput* input = Input(ui);
    // The id is read now because the tick removes the picture, and input is not to be used after
    // that.
    const int id = input->GetId();
    input->SetTrigger(0, 0, entity->GetId(), "named");
    Type(ui, "Rulvan\r");  // Enter kills it, and the tick's think pass removes it
    EXPECT_TRUE(ui.log.HasMessage("named Rulvan"));
    EXPECT_EQ(ui.List().FindById(id), nullptr);
}

TEST(TextInput, WithoutTheGlobalOrTheEntityItSaysSoAndStillGoes) {
    InterfaceScope ui;
    CPicInput* input = Input(ui, "x");
    input->SetName("Entry");
    input->SetTrigger(0, 0, 4242, "named");
    // OnChar is called directly, with no tick after it, so the killed picture is still there to be
    // asked. Neither the missing variable nor the missing entity keeps it from being killed.
    input->OnChar(13);
    EXPECT_TRUE(ui.log.Contains("there is no G_ST_LAST_STRING"));
    EXPECT_TRUE(ui.log.HasError("CPicInput (Entry), can't run trigger.  ent doesn't exist."));
    EXPECT_TRUE(input->IsKilled());
}

TEST(TextInput, APausedInputIgnoresTypingButObeysTheKill) {
    InterfaceScope ui;
    CPicInput* input = Input(ui);
    g_engine.pauseLevel = 3;
    Type(ui, "abc");
    EXPECT_STREQ(input->GetText(), "");
    g_engine.pauseLevel = 0;
    input->SetPauseLevel(0);
    KillAllOfType(&ui.List(), kThingPicInput);
    EXPECT_TRUE(input->IsKilled());
}

TEST(TextInput, TheCursorBlinksAndNeverPassesTheTextField) {
    InterfaceScope ui;
    CPicInput* input = Input(ui, std::string(300, 'a').c_str());
    // SetFastText is not held to the fifteen typed characters but to a field of 256 with the end
    // mark: 300 are cut to 255.
    EXPECT_EQ(std::strlen(input->GetText()), 255u);
    input->Render();  // no room for the cursor: nothing is appended
    EXPECT_EQ(std::strlen(input->GetText()), 255u);
    EXPECT_TRUE(input->IsCursorShown());
    ui.clock.AdvanceMs(500);
    input->Render();
    EXPECT_FALSE(input->IsCursorShown());
}

TEST(Meter, SetShowsAtOnceModEasesTowardTheClampedTarget) {
    InterfaceScope ui;
    CPicMeter* meter = ui.Add(new CPicMeter());
    meter->SetFastText(0, "");
    // SetValue moves the shown value and the target together. ModValue adds to the target alone,
    // 0.3 + 0.5 = 0.8, and leaves the shown value to follow.
    meter->SetValue(0.3f);
    meter->UpdatePercentText();
    EXPECT_STREQ(meter->GetText(), " 30");
    meter->ModValue(0.5f);
    EXPECT_FLOAT_EQ(meter->GetTarget(), 0.8f);
    float last = meter->GetShown();
    for (int frame = 0; frame < 50; ++frame) {
        meter->Render();
        EXPECT_GT(meter->GetShown(), last);
        last = meter->GetShown();
    }
    for (int frame = 0; frame < 1000; ++frame) meter->Ease();
    EXPECT_FLOAT_EQ(meter->GetShown(), 0.8f);
    // The target stays within 0 and 1: 0.8 + 2 stops at 1, and 1 - 2 stops at 0.
    meter->ModValue(2.0f);
    EXPECT_FLOAT_EQ(meter->GetTarget(), 1.0f);
    meter->ModValue(-2.0f);
    EXPECT_FLOAT_EQ(meter->GetTarget(), 0.0f);
    // The text is three characters wide: a blank and two digits below 100, so 0.05 reads " 05".
    const std::pair<float, const char*> texts[] = {{0.05f, " 05"}, {0.5f, " 50"}, {1.0f, "100"}};
    for (auto [value, text] : texts) {
        meter->SetValue(value);
        meter->UpdatePercentText();
        EXPECT_STREQ(meter->GetText(), text);
    }
}

TEST(Meter, AFallingTriggerFiresOnceTheShownValueGetsThere) {
    InterfaceScope ui;
    CEntItem* entity = ui.ScriptedEntity("void LOW()\n{\nLogMsg(\"low\");\n}\n");
    CPicMeter* meter = ui.Add(new CPicMeter());
    meter->SetValue(0.5f);
    // SetValue sets the target too, so the target of 0 has to come after it.
    meter->SetTarget(0.0f);
    meter->SetTrigger(CPic::kTriggerFalling, 0.2f, entity->GetId(), "low");
    int frames = 0;
    // The tick checks the trigger and Render moves the value, so each tick in the loop still sees
    // a value above 0.2. The first tick after the loop fires and the second must not fire again.
    // The frame limit ends the loop if the value never gets there.
    while (meter->GetShown() > 0.2f && frames < 10000) {
        ui.Tick();
        EXPECT_FALSE(ui.log.HasMessage("low"));
        meter->Render();
        ++frames;
    }
    ui.Tick();
    ui.Tick();
    EXPECT_EQ(ui.log.CountContaining("low"), 1);
    meter->SetTrigger(9, 0.2f, entity->GetId(), "low");
    ui.Tick(2);
    // An unknown type is reported in each tick, not once: two ticks, two lines.
    EXPECT_EQ(ui.log.CountContaining("is using an unknown trigger type (9)"), 2);
}

TEST(Meter, DrawsItsBarClampedButKeepsTheValue) {
    InterfaceScope ui;
    CPicMeter* meter = ui.Add(new CPicMeter());
    meter->SetSprite("bar", ui.Sprite("bar.dds", 100, 10).c_str());
    meter->InitDeviceObjects();
    meter->SetValue(1.5f);
    ui.device->ClearLog();
    meter->Render();
    ASSERT_EQ(ui.device->Draws().size(), 1u);
    float right = 0;
    std::memcpy(&right, ui.device->Draws()[0].vertices.data() + 28, 4);  // second corner's x
    // 1.5 is drawn as a full bar, 100 pixels wide, while the shown value itself is left above 1.
    EXPECT_FLOAT_EQ(right, 100.5f);
    EXPECT_GT(meter->GetShown(), 1.4f);
    meter->SetValue(0.25f);
    ui.device->ClearLog();
    meter->Render();
    std::memcpy(&right, ui.device->Draws()[0].vertices.data() + 28, 4);
    EXPECT_NEAR(right, 100.5f * 0.25f, 0.5f);
}

TEST(Mouse, FollowsTheMouseAndIsBroughtBackOnTheScreen) {
    InterfaceScope ui;
    CMouse* mouse = ui.Add(new CMouse());
    EXPECT_STREQ(mouse->GetName(), "Mouse");
    EXPECT_EQ(mouse->GetSortLevel(), 200100);
    ui.Tick();  // the first poll reports no movement
    ui.keys->mouse.dx = -5;
    ui.keys->mouse.dy = -3;
    ui.Tick();
    EXPECT_FLOAT_EQ(mouse->position.x, -5.0f);
    EXPECT_FLOAT_EQ(mouse->position.y, -3.0f);
    ui.keys->mouse.dx = 7;
    ui.keys->mouse.dy = 2;
    ui.Tick();
    // The x of -5 is first brought back to 0 and then moved by 7; added to -5 it would give 2. The
    // pointer may thus stand outside the screen until the next tick.
    EXPECT_FLOAT_EQ(mouse->position.x, 7.0f);
    EXPECT_FLOAT_EQ(mouse->position.y, 2.0f);
}

TEST(Mouse, ALeftClickPicksThingsAndClicksPictures) {
    InterfaceScope ui;
    ui.input.SetExclusiveMouse(true);  // the buttons come with the mouse's state
    auto* camera = new CCamera();
    ui.List().AddThing(camera);
    g_engine.camera = camera;
    camera->SetProjection(3.14159265f / 4.0f, 800.0f / 600.0f, 0.1f, 1000.0f);
    camera->UpdateView();
    CMouse* mouse = ui.Add(new CMouse());
    CPic* pic = ui.Add(new CPic());
    pic->SetSprite("p", ui.Sprite("p.dds", 20, 20).c_str());
    pic->InitDeviceObjects();
    // The 20 x 20 picture covers 40 to 60 both ways, so the move to (50, 50) lands in its middle.
    pic->SetScreenPosition(40, 40);
    pic->clickFlag = true;
    ui.Tick();
    ui.keys->mouse.dx = 50;
    ui.keys->mouse.dy = 50;
    ui.keys->mouse.buttons[0] = kKeyDownBit;
    ui.Tick(2);  // the press is read, then its edge
    EXPECT_TRUE(pic->IsClicked());
    EXPECT_FALSE(ui.log.HasMessage("Clicked thing."));
    ui.List().AddThing(new Target());
    // A click is the change from up to down, so the button must be seen released before a press
    // can count again.
    ui.keys->mouse.buttons[0] = 0;
    ui.Tick(2);
    ui.keys->mouse.buttons[0] = kKeyDownBit;
    ui.Tick(2);
    EXPECT_TRUE(ui.log.HasMessage("Clicked thing."));
    EXPECT_NE(mouse->PickAt(50, 50), nullptr);
}
