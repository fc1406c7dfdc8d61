// The picture, button, meter and text-input functions driven from scripts:
// what each creates and answers, layers by kind, timers and their waits,
// triggers, fast fonts, preloads and the messages for wrong targets.
#include <gtest/gtest.h>

#include <string>

#include "interface/CMouse.h"
#include "interface/CPic.h"
#include "interface/CPicInput.h"
#include "interface/CPicMeter.h"
#include "interface/CThingFont.h"
#include "interface/InterfaceSound.h"
#include "platform/Clock.h"
#include "platform/RecordingDevice.h"
#include "resources/CManager.h"
#include "resources/ResourceType.h"
#include "tests/scriptlib/NativeHarness.h"
#include "tests/scriptlib/PictureHarness.h"
#include "tests/support/TempFolder.h"
#include "world/CEntItem.h"

namespace {

std::string N(int v) { return std::to_string(v); }

}  // namespace

TEST(PictureFunctions, CreatorsNameTheirThingsAndAnswerIds) {
    PictureHarness h;
    const std::string longName(32, 'n');
    const int s = h.RunMain("int pic;\nint mouse;\nint meter;\nint input;\nint unnamed;\n"
                            "pic = CreateEntPic(\"Title\");\nmouse = CreateEntMouse(\"Pointer\");\n"
                            "meter = CreateEntPicMeter(\"Bar\", 1, 0.3);\ninput = CreatePicInput(\"Entry\", \"abc\", 0, 0);\n"
                            "unnamed = CreateEntPic(\"" + longName + "\");");
    // Ids are looked up with a cast to the expected class, so a thing of the wrong kind comes back
    // null and stops the test before it is used.
    auto* pic = dynamic_cast<CPic*>(h.List().FindById(h.IdOf(s, "PIC")));
    auto* mouse = dynamic_cast<CMouse*>(h.List().FindById(h.IdOf(s, "MOUSE")));
    auto* meter = dynamic_cast<CPicMeter*>(h.List().FindById(h.IdOf(s, "METER")));
    auto* input = dynamic_cast<CPicInput*>(h.List().FindById(h.IdOf(s, "INPUT")));
    ASSERT_TRUE(pic && mouse && meter && input);
    EXPECT_STREQ(pic->GetName(), "Title");
    EXPECT_STREQ(mouse->GetName(), "Pointer");
    EXPECT_EQ(mouse->GetLayer(), 100);
    EXPECT_EQ(meter->GetStyle(), 1);
    EXPECT_FLOAT_EQ(meter->GetShown(), 0.3f);
    EXPECT_STREQ(input->GetText(), "abc");
    EXPECT_EQ(input->GetSortLevel(), 200010);
    // A name of 32 characters is already refused, but the picture is still created and its id
    // answered.
    EXPECT_TRUE(h.log.HasError(longName + " is too long a thing name. 32 is the max."));
    EXPECT_NE(h.List().FindById(h.IdOf(s, "UNNAMED")), nullptr);
}

// For a CPic, EntSetLayer adds 200000, so layer 5 sorts at 200005. A text input starts at 200010
// when created, yet takes layer 5 as plain 5, just as the bare CThing takes 7.
TEST(PictureFunctions, LayersFollowTheKindOfThing) {
    PictureHarness h;
    auto* plain = new CThing();
    h.List().AddThing(plain);
    const int s = h.RunMain("int pic;\nint input;\npic = CreateEntPic(\"P\");\ninput = CreatePicInput(\"I\", \"\", 0, 0);\n"
                            "EntSetLayer(pic, 5);\nEntSetLayer(input, 5);\nEntSetLayer(" + N(plain->GetId()) + ", 7);\n"
                            "EntSetXY(pic, 12.5, 40);\nEntSetResAdjust(pic, 1, 800, 600);");
    auto* pic = dynamic_cast<CPic*>(h.List().FindById(h.IdOf(s, "PIC")));
    EXPECT_EQ(pic->GetSortLevel(), 200005);
    EXPECT_EQ(h.List().FindById(h.IdOf(s, "INPUT"))->GetSortLevel(), 5);
    EXPECT_EQ(plain->GetSortLevel(), 7);
    EXPECT_FLOAT_EQ(pic->position.x, 12.5f);
    EXPECT_FLOAT_EQ(pic->position.y, 40.0f);
    EXPECT_EQ(pic->anchorMode, 1);
}

// EntMeterGet reads the target, not the drawn bar. EntMeterMod stops at 1.0, since 0.8 + 0.5 would
// be 1.3, while EntMeterSet stores 1.5 as given.
TEST(PictureFunctions, MetersReadAndMoveTheirTarget) {
    PictureHarness h;
    const int s = h.RunMain("int m;\nfloat a;\nfloat b;\nfloat c;\nm = CreateEntPicMeter(\"M\", 1, 0.3);\na = EntMeterGet(m);\n"
                            "EntMeterSet(m, 0.8);\nEntMeterMod(m, 0.5);\nb = EntMeterGet(m);\nEntMeterSet(m, 1.5);\n"
                            "c = EntMeterGet(m);");
    EXPECT_EQ(h.Var(s, "A"), "0.300000");
    EXPECT_EQ(h.Var(s, "B"), "1.000000");
    EXPECT_EQ(h.Var(s, "C"), "1.500000");
    auto* meter = dynamic_cast<CPicMeter*>(h.List().FindById(h.IdOf(s, "M")));
    EXPECT_FLOAT_EQ(meter->GetShown(), 0.3f);  // the bar still shows the old value
    // A picture is no meter.
    h.RunMain("int p;\nfloat x = 2.0;\np = CreateEntPic(\"P\");\nx = EntMeterGet(p);\nEntMeterSet(p, 1.0);");
    EXPECT_TRUE(h.log.Contains("EntMeterGet> thing "));
    EXPECT_TRUE(h.log.Contains(" is not a meter."));
}

TEST(PictureFunctions, AButtonClicksWithItsSoundAndScript) {
    PictureHarness h;
    const std::string script = h.dir.Write("b.c", datakit::Utf8ToScriptText(
        "void ONCREATE()\n{\nreturn;\n}\nvoid MAIN()\n{\nreturn;\n}\nvoid ONCLICK()\n{\nLogMsg(\"pressed $i_my_id$\");\n}\n"));
    std::string escaped;
    // The path goes into a script string literal, where a backslash starts an escape, so each one
    // is doubled.
    for (char c : script) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    const int s = h.RunMain("int b;\nint plain;\nb = CreateEntButton(\"Go\", \"n.dds\", \"c.dds\", \"" + escaped +
                            "\");\nplain = CreateEntButton(\"Quiet\", \"n.dds\", \"c.dds\", \"\");");
    auto* button = dynamic_cast<CPic*>(h.List().FindById(h.IdOf(s, "B")));
    auto* plain = dynamic_cast<CPic*>(h.List().FindById(h.IdOf(s, "PLAIN")));
    ASSERT_TRUE(button && plain);
    EXPECT_TRUE(button->IsButton());
    EXPECT_TRUE(button->clickFlag);
    EXPECT_STREQ(button->GetClickSound(), "sound\\click.wav");
    EXPECT_GE(button->GetOwnScript(), 0);
    // A button with no script of its own holds -1 and still plays the click sound.
    EXPECT_EQ(plain->GetOwnScript(), -1);
    h.Run(10);
    // The click is set directly, without a mouse. Both sounds are expected after the next run of
    // 10, the script's message after a further 320.
    button->SetClicked(true);
    plain->SetClicked(true);
    h.Run(10);
    EXPECT_EQ(h.sounds, (std::vector<std::string>{"sound\\click.wav", "sound\\click.wav"}));
    h.Run(320);
    // The id in the message shows that i_my_id in the button's script holds the id of its owner.
    EXPECT_TRUE(h.log.HasMessage("pressed " + N(button->GetId())));
}

TEST(PictureFunctions, TimersTextsAndColours) {
    PictureHarness h;
    const int s = h.RunMain("int p;\nfloat t;\np = CreateEntPic(\"Clock\");\nEntSetFastText(p, 0, \"go\");\n"
                            "EntSetPicTimer(p, 59.0, 1.0, 1000, 2);\nEntSetPicTextColor(p, 255, 255, 0, 255);\n"
                            "t = EntGetPicTime(p);");
    auto* pic = dynamic_cast<CPic*>(h.List().FindById(h.IdOf(s, "P")));
    // Setting the timer replaces the text "go" at once. Style 2 writes minutes and seconds, while
    // EntGetPicTime answers the plain number.
    EXPECT_STREQ(pic->GetText(), "0:59");
    EXPECT_EQ(h.Var(s, "T"), "59.000000");
    EXPECT_EQ(pic->GetTextColor(), 0xFFFFFF00u);
    // One interval of 1000 passes, which adds the step of 1.0: 59 + 1 = 60, shown as 1:00.
    h.Run(1010);
    EXPECT_STREQ(pic->GetText(), "1:00");
    h.RunMain("EntSetPicTime(" + N(pic->GetId()) + ", 125.0);");
    EXPECT_STREQ(pic->GetText(), "2:05");
    // Timer first, then text: the text stops the timer.
    h.RunMain("EntSetPicTimer(" + N(pic->GetId()) + ", 0.0, 1.0, 10, 1);\nEntSetFastText(" + N(pic->GetId()) +
              ", 0, \"stopped\");");
    // Long enough for about ten steps at an interval of 10; a timer still running would have
    // overwritten the text.
    h.Run(100);
    EXPECT_STREQ(pic->GetText(), "stopped");
    const std::string longText(300, 't');
    h.RunMain("EntSetFastText(" + N(pic->GetId()) + ", 0, \"" + longText + "\");");
    // Text that is too long is cut to its first 255 characters, not refused.
    EXPECT_EQ(std::string(pic->GetText()), longText.substr(0, 255));
}

TEST(PictureFunctions, WaitForPicTimerHoldsTheScriptUntilTheValue) {
    PictureHarness h;
    auto* pic = new CPic();
    h.List().AddThing(pic);
    // Counts up from 0 by 1 every 100, so the awaited 3 is reached at 300: not yet after 250, but
    // passed after 350.
    pic->SetTimer(CPic::kTimerWhole, 0, 1, 100);
    const std::string id = N(pic->GetId());
    h.RunMain("LogMsg(\"waiting\");\nWaitForPicTimer(" + id + ", 3.0);\nLogMsg(\"released\");");
    EXPECT_TRUE(h.log.HasMessage("waiting"));
    EXPECT_FALSE(h.log.HasMessage("released"));
    h.Run(250);
    EXPECT_FALSE(h.log.HasMessage("released"));
    h.Run(100);
    EXPECT_TRUE(h.log.HasMessage("released"));
    // Assigned, it suspends nothing; a bad id suspends nothing either.
    h.RunMain("int w;\nw = WaitForPicTimer(" + id + ", 9.0);\nLogMsg(\"went on\");\nWaitForPicTimer(4242, 1.0);\n"
              "LogMsg(\"and on\");");
    // The timer is still far from 9, so this message proves that the assigned form returned
    // without waiting.
    EXPECT_TRUE(h.log.HasMessage("went on"));
    EXPECT_TRUE(h.log.HasMessage("and on"));
    EXPECT_TRUE(h.log.HasError("WaitForPicTimer> first parm 4242 is invalid."));
}

TEST(PictureFunctions, TriggersRunEntityFunctions) {
    PictureHarness h;
    auto* entity = new CEntItem();
    h.List().AddThing(entity);
    const std::string source = "void ONCREATE()\n{\nreturn;\n}\nvoid MAIN()\n{\nreturn;\n}\n"
                               "void DONE()\n{\nLogMsg(\"done\");\n}\nvoid NAMED()\n{\nLogMsg(\"named $G_ST_LAST_STRING$\");\n}\n";
    // This script supplies both trigger targets. The triggers name them in lower case, although
    // the functions are written DONE and NAMED.
    entity->LoadScript(h.dir.Write("e.c", datakit::Utf8ToScriptText(source)).c_str());
    const std::string e = N(entity->GetId());
    const int s = h.RunMain("int p;\nint i;\np = CreateEntPic(\"P\");\nEntSetPicTimer(p, 0.0, 1.0, 10, 1);\n"
                            "EntPicSetTrigger(p, 0, 2.0, " + e + ", \"done\");\ni = CreatePicInput(\"I\", \"\", 0, 0);\n"
                            "EntPicInputSetTrigger(i, " + e + ", \"named\");");
    // The timer passes 2 after about 20 and goes on to about 5, so a single message means the
    // trigger fires once and not on later steps.
    h.Run(50);
    EXPECT_EQ(h.log.CountContaining("done"), 1);
    auto* input = dynamic_cast<CPicInput*>(h.List().FindById(h.IdOf(s, "I")));
    ASSERT_NE(input, nullptr);
    // The carriage return ends the entry: the typed text is in G_ST_LAST_STRING when the trigger
    // function runs, which happens inside OnChar with no further Run, and the input is killed.
    for (char c : std::string("Tom\r")) input->OnChar(c);
    EXPECT_TRUE(h.log.HasMessage("named Tom"));
    EXPECT_TRUE(input->IsKilled());
    // Only a text input takes an input trigger.
    h.RunMain("EntPicInputSetTrigger(" + N(h.IdOf(s, "P")) + ", " + e + ", \"named\");");
    EXPECT_TRUE(h.log.HasError("EntPicInputSetTrigger> thing " + N(h.IdOf(s, "P")) + " is not a text input."));
}

TEST(PictureFunctions, AddFastFontCountsOnFromTheSystemsOwn) {
    PictureHarness h;
    const int s = h.RunMain("int a;\nint b;\na = AddFastFont(\"Arial\", \"\", 14);\nb = AddFastFont(\"Arial\", \"fonts\\\\none.ttf\", 10);");
    // Index 0 belongs to the system's own font, so added ones start at 1.
    EXPECT_EQ(h.Var(s, "A"), "1");
    EXPECT_EQ(h.Var(s, "B"), "2");
    // A font file that is not found is only logged: the font still gets index 2 and is ready for
    // use.
    EXPECT_TRUE(h.log.HasError("Unable to find font fonts\\none.ttf."));
    ASSERT_NE(h.fonts->GetFastFont(2), nullptr);  // built at once: the engine runs
    EXPECT_TRUE(h.fonts->GetFastFont(2)->IsReady());
}

TEST(PictureFunctions, PreloadGraphicKeepsOneSharedResource) {
    PictureHarness h;
    // The script paths are relative, so the temp folder has to be the working folder before the
    // preload runs. Declared after h, this goes back to the old folder before h is destroyed.
    WorkingFolderScope folder(h.dir.Path());
    ASSERT_TRUE(folder.Ok());
    h.dir.Write("art/a.dds", "");
    h.RunMain("PreloadGraphic(\"art\\\\a.dds\");\nPreloadGraphic(\"art\\\\a.dds\");\nPreloadGraphic(\"model\\\\tree.x\");");
    const int texture = h.manager->FindByName(kResourceTexture, "art\\a.dds");
    ASSERT_NE(texture, 0);
    // The second preload finds the first by name and adds a reference instead of another resource.
    EXPECT_EQ(h.manager->Get(texture)->GetRefCount(), 2);
    // The .x extension makes this an X mesh entry, although the test wrote no such file to the
    // folder.
    EXPECT_NE(h.manager->FindByName(kResourceXMesh, "model\\tree.x"), 0);
}
