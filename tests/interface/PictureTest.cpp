// Pictures: layers, hit tests, buttons (the click look, "sound\click.wav",
// "ONCLICK" 300 ms later), timers and their text modes, triggers, own
// scripts, pause levels and the kill message, and the drawing order.
#include <gtest/gtest.h>

#include "interface/CPic.h"
#include "resources/ResourceType.h"
#include "tests/interface/InterfaceTestKit.h"
#include "world/CEntItem.h"

namespace {

// A clickable picture showing a 32 x 16 sprite at (100, 50).
CPic* ClickablePic(InterfaceScope& ui, const char* name = "pic.dds") {
    // Add runs InitDeviceObjects before a sprite has been set, so the helper calls it again once
    // the sprite file is known. The picture belongs to the scene list from here on, and callers
    // must not delete it.
    CPic* pic = ui.Add(new CPic());
    pic->SetSprite(name, ui.Sprite(name, 32, 16).c_str());
    pic->InitDeviceObjects();
    pic->SetScreenPosition(100, 50);
    pic->clickFlag = true;
    return pic;
}

// Source for ScriptedEntity. The triggers ask for "boom" in lower case while the function is BOOM,
// so the tests also rely on function names matching regardless of case.
const char* kBoom = "void BOOM()\n{\nLogMsg(\"boom\");\n}\n";

}  // namespace

// A layer is an offset in the sort level: layer 5 gives 200000 + 5 = 200005, and the starting
// level of 199999 sits just below layer 0.
TEST(Picture, IsATypeFivePictureOnItsLayer) {
    InterfaceScope ui;
    CPic* pic = ui.Add(new CPic());
    EXPECT_EQ(pic->GetType(), kThingPic);
    EXPECT_STREQ(pic->GetName(), "CPic");
    EXPECT_EQ(pic->GetSortLevel(), 199999);
    pic->SetLayer(5);
    EXPECT_EQ(pic->GetSortLevel(), 200005);
    EXPECT_EQ(pic->GetLayer(), 5);
    EXPECT_EQ(pic->GetTextColor(), 0xFFFFFF00u);
    EXPECT_EQ(pic->GetTriggerEntity(), -1);
}

TEST(Picture, AClickOnItsSpriteSetsTheClickedFlag) {
    InterfaceScope ui;
    CPic* pic = ClickablePic(ui);
    const struct {
        float x, y;
        // The sprite covers x 100 to 131 and y 50 to 65, so (131, 65) is its last pixel. The
        // misses are one pixel to the left, then past the right edge, then below the bottom.
        bool hit;
    } points[] = {{100, 50, true}, {131, 65, true}, {116, 58, true}, {99, 58, false}, {140, 58, false}, {116, 70, false}};
    for (const auto& p : points) {
        // No tick runs in this loop, so nothing else takes the flag back. Without the reset, a hit
        // would still show at the next point.
        pic->SetClicked(false);
        ui.ClickAt(p.x, p.y);
        EXPECT_EQ(pic->IsClicked(), p.hit) << p.x << "," << p.y;
    }
    // The offset is measured from the picture's top left corner: 110 - 100 = 10 and 55 - 50 = 5.
    ui.ClickAt(110, 55);
    EXPECT_FLOAT_EQ(pic->GetClickOffsetX(), 10.0f);
    EXPECT_FLOAT_EQ(pic->GetClickOffsetY(), 5.0f);
    // Not clickable, or paused: no click.
    pic->SetClicked(false);
    pic->clickFlag = false;
    ui.ClickAt(110, 55);
    EXPECT_FALSE(pic->IsClicked());
    pic->clickFlag = true;
    // The picture's own pause level is 0, so an engine level of 1 is enough to shut it out even
    // though clickFlag is on again.
    g_engine.pauseLevel = 1;
    ui.ClickAt(110, 55);
    EXPECT_FALSE(pic->IsClicked());
}

TEST(Picture, TwoPicturesUnderOneClickAreBothClicked) {
    InterfaceScope ui;
    CPic* below = ClickablePic(ui, "a.dds");
    CPic* above = ClickablePic(ui, "b.dds");
    // The pick goes to every thing in the list and each picture tests the point for itself, so a
    // higher layer doesn't swallow the click for those below.
    above->SetLayer(50);
    ui.ClickAt(110, 55);
    EXPECT_TRUE(below->IsClicked());
    EXPECT_TRUE(above->IsClicked());
}

TEST(Picture, AButtonShowsItsClickLookPlaysTheClickAndRunsOnclickLater) {
    InterfaceScope ui;
    CPic* button = ui.Add(new CPic());
    // The picture is added first because SetButton refuses one that isn't in the scene list yet.
    button->SetButton(ui.Sprite("norm.dds", 32, 16).c_str(), ui.Sprite("click.dds", 32, 16).c_str());
    button->clickFlag = true;
    button->SetClickSound("sound\\click.wav");
    ASSERT_GE(button->LoadScript(ui.Script("button.c", "void ONCREATE()\n{\nreturn;\n}\nvoid MAIN()\n{\nreturn;\n}\n"
                                                         "void ONCLICK()\n{\nLogMsg(\"clicked $i_my_id$\");\n}\n")
                                     .c_str()),
              0);
    button->InitDeviceObjects();
    EXPECT_EQ(button->GetResourceId(), button->GetNormalTextureId());
    EXPECT_FALSE(button->noDraw);
    ui.Tick();  // ONCREATE and MAIN
    // Sets the same flag a ray pick would set. The next think takes it, plays the sound, swaps the
    // look and starts the wait for ONCLICK.
    button->SetClicked(true);
    ui.Tick();
    EXPECT_EQ(ui.sounds, std::vector<std::string>{"sound\\click.wav"});
    EXPECT_FALSE(button->IsClicked());
    EXPECT_TRUE(button->IsClickPending());
    EXPECT_EQ(button->GetResourceId(), button->GetClickTextureId());
    // Tick alone doesn't move the clock, so the wait began at 0 ms. This run stops at 290 ms, just
    // short of the 300 ms delay, and the next one ends at 310 ms.
    ui.Run(290);
    EXPECT_FALSE(ui.log.Contains("clicked"));
    ui.Run(20);
    EXPECT_TRUE(ui.log.HasMessage("clicked " + std::to_string(button->GetId())));
    EXPECT_FALSE(button->IsClickPending());
    EXPECT_EQ(button->GetResourceId(), button->GetNormalTextureId());
}

// The second click restarts the delay instead of queueing another ONCLICK, so two clicks close
// together end in a single call.
TEST(Picture, ASecondClickPostponesOnclick) {
    InterfaceScope ui;
    CPic* button = ui.Add(new CPic());
    button->SetButton(ui.Sprite("n.dds", 8, 8).c_str(), ui.Sprite("c.dds", 8, 8).c_str());
    button->LoadScript(ui.Script("b.c", "void ONCREATE()\n{\nreturn;\n}\nvoid MAIN()\n{\nreturn;\n}\n"
                                        "void ONCLICK()\n{\nLogMsg(\"clicked\");\n}\n")
                           .c_str());
    button->SetClicked(true);
    ui.Tick();
    ui.Run(200);
    button->SetClicked(true);
    // Run moves the clock before it ticks, so the second click is taken at 210 ms and ONCLICK is
    // now due at 510 ms. At 400 ms the first click's 300 ms mark has passed without a call; the
    // last run reaches 520 ms.
    ui.Run(200);
    EXPECT_FALSE(ui.log.HasMessage("clicked"));
    ui.Run(120);
    EXPECT_EQ(ui.log.CountContaining("clicked"), 1);
}

TEST(Picture, AButtonWithoutANormalLookStaysHiddenButForItsClick) {
    InterfaceScope ui;
    CPic* button = ui.Add(new CPic());
    button->SetButton("", ui.Sprite("c.dds", 8, 8).c_str());
    button->clickFlag = true;
    button->InitDeviceObjects();
    EXPECT_TRUE(button->noDraw);
    button->SetScreenPosition(10, 10);
    ui.ClickAt(12, 12);  // a hidden picture can still be hit
    EXPECT_TRUE(button->IsClicked());
    ui.Tick();
    EXPECT_FALSE(button->noDraw);
    // The click was taken at 0 ms, so after 310 ms the delay is over and the button returns to its
    // normal state, which here is hidden.
    ui.Run(310);
    EXPECT_TRUE(button->noDraw);
}

TEST(Picture, ButtonLooksAreNamedAfterTheIdAndGivenBack) {
    InterfaceScope ui;
    const std::string norm = ui.Sprite("n.dds", 8, 8), click = ui.Sprite("c.dds", 8, 8);
    CPic* first = ui.Add(new CPic());
    CPic* second = ui.Add(new CPic());
    first->SetButton(norm.c_str(), click.c_str());
    second->SetButton(norm.c_str(), click.c_str());
    // Both buttons use the same files, yet each gets its own resources because the name contains
    // the thing's id. One button's removal therefore can't take away the other's look.
    EXPECT_NE(first->GetClickTextureId(), second->GetClickTextureId());
    const std::string name = "BUTTON" + std::to_string(first->GetId()) + "click";
    EXPECT_EQ(ui.manager->FindByName(kResourceSprite, name.c_str()), first->GetClickTextureId());
    first->SetKill();
    // SetKill only marks the picture. The tick removes it, which frees the name, and FindByName
    // answers 0 for a name it doesn't hold.
    ui.Tick();
    EXPECT_EQ(ui.manager->FindByName(kResourceSprite, name.c_str()), 0);
    // A picture not yet in the scene list cannot be a button.
    CPic loose;
    EXPECT_FALSE(loose.SetButton(norm.c_str(), click.c_str()));
    EXPECT_TRUE(ui.log.Contains("can't be made a button before it is in the scene list"));
}

TEST(Picture, TimersWriteWholeNumbersOrMinutesAndSeconds) {
    InterfaceScope ui;
    CPic* pic = ui.Add(new CPic());
    // The text comes before the timer because setting a text stops a running timer, as the end of
    // this test shows.
    pic->SetFastText(0, "");
    // The arguments are the start value, the step and the interval in ms. From 59 the first step
    // falls at 1000 ms, so 990 ms still shows 0:59 and 1010 ms shows 1:00.
    pic->SetTimer(CPic::kTimerMinutes, 59, 1, 1000);
    EXPECT_STREQ(pic->GetText(), "0:59");
    ui.Run(990);
    EXPECT_STREQ(pic->GetText(), "0:59");
    ui.Run(20);
    EXPECT_STREQ(pic->GetText(), "1:00");
    // SetTime rewrites the text at once, without a tick: 125 is 2 * 60 + 5, with the seconds
    // padded to two digits.
    pic->SetTime(125);
    EXPECT_STREQ(pic->GetText(), "2:05");
    // Rounding affects the text alone. 7.6 is shown as 8, while GetTime still answers 7.6 at the
    // end.
    pic->SetTimer(CPic::kTimerWhole, 7.6f, 1, 1000);
    EXPECT_STREQ(pic->GetText(), "8");
    // Text first stops a timer.
    pic->SetFastText(0, "still");
    ui.Run(2000);
    EXPECT_STREQ(pic->GetText(), "still");
    EXPECT_FLOAT_EQ(pic->GetTime(), 7.6f);
}

TEST(Picture, ARisingTriggerFiresOnceAndStopsTheTimer) {
    InterfaceScope ui;
    CEntItem* entity = ui.ScriptedEntity(kBoom);
    CPic* pic = ui.Add(new CPic());
    pic->SetFastText(0, "");
    pic->SetTimer(CPic::kTimerWhole, 0, 1, 100);
    pic->SetTrigger(CPic::kTriggerRising, 10, entity->GetId(), "boom");
    // Counting from 0 by 1 each 100 ms, the timer meets the threshold of 10 after about one
    // second. The run lasts twice that, so a timer that went on would pass 10 or fire again.
    ui.Run(2000);
    EXPECT_EQ(ui.log.CountContaining("boom"), 1);
    EXPECT_FLOAT_EQ(pic->GetTime(), 10.0f);
    EXPECT_EQ(pic->GetTimerMode(), CPic::kTimerOff);
    EXPECT_EQ(pic->GetTriggerEntity(), -1);
}

TEST(Picture, TriggersOnMissingOrWrongTargetsAreReported) {
    InterfaceScope ui;
    CPic* other = ui.Add(new CPic());
    CPic* pic = ui.Add(new CPic());
    pic->SetName("Counter");
    // With a step of -1 each 10 ms, the first step takes 5 down to the falling threshold of 4. The
    // trigger is dropped even when its target can't run it, so each case below sets up timer and
    // trigger afresh.
    pic->SetTimer(CPic::kTimerWhole, 5, -1, 10);
    pic->SetTrigger(CPic::kTriggerFalling, 4, other->GetId(), "boom");
    ui.Run(20);
    EXPECT_TRUE(ui.log.Contains("CPic (Counter), can't run trigger.  thing " + std::to_string(other->GetId()) +
                                " is not a scripted entity."));
    EXPECT_EQ(pic->GetTriggerEntity(), -1);
    pic->SetTimer(CPic::kTimerWhole, 5, -1, 10);
    pic->SetTrigger(CPic::kTriggerFalling, 4, 9999, "boom");
    ui.Run(20);
    EXPECT_TRUE(ui.log.HasError("CPic (Counter), can't run trigger.  ent doesn't exist."));
    pic->SetTimer(CPic::kTimerWhole, 5, -1, 10);
    // An unknown type never fires, so it isn't dropped either: the 30 ms run makes three 10 ms
    // steps and logs three reports.
    pic->SetTrigger(7, 4, other->GetId(), "boom");
    ui.Run(30);
    EXPECT_EQ(ui.log.CountContaining("Counter is using an unknown trigger type (7)"), 3);
}

TEST(Picture, PauseLevelsGateThinkingClicksAndKills) {
    InterfaceScope ui;
    CPic* paused = ClickablePic(ui);
    paused->SetFastText(0, "");
    paused->SetTimer(CPic::kTimerWhole, 0, 1, 10);
    g_engine.pauseLevel = 5;  // the picture (0) is below it
    ui.Run(50);
    EXPECT_FLOAT_EQ(paused->GetTime(), 0.0f);
    ui.ClickAt(110, 55);
    EXPECT_FALSE(paused->IsClicked());
    // The kill message still reaches a picture too low to think or be clicked. The one at level 9
    // further down is above the engine's 5 and is spared.
    KillAllOfType(&ui.List(), kThingPic);
    EXPECT_TRUE(paused->IsKilled());

    CPic* above = ClickablePic(ui, "above.dds");
    above->SetPauseLevel(9);
    ui.ClickAt(110, 55);
    EXPECT_TRUE(above->IsClicked());
    KillAllOfType(&ui.List(), kThingPic);
    EXPECT_FALSE(above->IsKilled());
    above->SetPauseLevel(5);
    // ignoreKill protects the picture by itself, now that its level no longer lies above the
    // engine's.
    above->ignoreKill = true;
    KillAllOfType(&ui.List(), kThingPic);
    EXPECT_FALSE(above->IsKilled());
}

TEST(Picture, ItsOwnScriptStartsOnTheFirstThink) {
    InterfaceScope ui;
    CPic* pic = ui.Add(new CPic());
    EXPECT_EQ(pic->LoadScript("script\\missing.c"), -1);
    EXPECT_EQ(pic->GetOwnScript(), -1);
    ASSERT_GE(pic->LoadScript(ui.Script("p.c", "void ONCREATE()\n{\nLogMsg(\"create $i_my_id$\");\n}\n"
                                                "void MAIN()\n{\nLogMsg(\"main\");\n}\n")
                                  .c_str()),
              0);
    ui.Tick(2);
    const std::vector<std::string> started = {"create " + std::to_string(pic->GetId()), "main"};
    std::vector<std::string> seen;
    // Other parts of the engine log too, so just the script's two lines are kept, in order, to
    // show that ONCREATE runs before MAIN.
    for (const std::string& m : ui.log.Messages())
        if (m.rfind("create", 0) == 0 || m == "main") seen.push_back(m);
    EXPECT_EQ(seen, started);
    const int script = pic->GetOwnScript();
    pic->SetKill();
    ui.Tick();
    // The picture owns its script: removing the picture also empties the script's slot.
    EXPECT_EQ(ui.scripts.PeekScript(script), nullptr);
}

TEST(Picture, DrawsItsTextBeforeItsSpriteAndNothingWhenHidden) {
    InterfaceScope ui;
    CPic* pic = ClickablePic(ui);
    pic->SetFastText(0, "Hi");
    ui.device->ClearLog();
    pic->Render();
    std::vector<DeviceCall> draws;
    for (const RecordedCall& call : ui.device->Calls())
        if (call.call == DeviceCall::DrawPrimitive || call.call == DeviceCall::DrawPrimitiveUP) draws.push_back(call.call);
    // The text goes out through DrawPrimitive and the sprite through DrawPrimitiveUP, so the order
    // of call kinds gives the drawing order.
    EXPECT_EQ(draws, (std::vector<DeviceCall>{DeviceCall::DrawPrimitive, DeviceCall::DrawPrimitiveUP}));
    ui.device->ClearLog();
    // Hiding the texture sets noDraw, which also suppresses the text, so Render draws nothing at
    // all.
    pic->ShowTexture(0);
    EXPECT_TRUE(pic->noDraw);
    pic->Render();
    EXPECT_EQ(ui.device->Draws().size(), 0u);
}
