// The demo's screen: a banner with the game's name and the keys, the
// bladder's label (the player draws the bar itself), the "Marks" meter of
// the trees Rulvan has marked with its count, the Howl button, and the
// mouse pointer to click it with. When the last tree is marked the meter's
// trigger runs WON. The console opens and closes on the grave key, left
// of 1.
void ONCREATE()
{
int font;
int banner;
int caption;
int keys;
int back;
int meter;
int label;
int count;
int button;
int words;
int bladder;
int pointer;
int marked;
int shown;
float level;
return;
}
void MAIN()
{
font = AddFastFont("Arial", "", 18);
banner = CreateEntPic("Banner");
EntSetSprite(banner, "interface\\title.dds");
EntSetXY(banner, 200.0, 16.0);
EntSetLayer(banner, 1);
caption = CreateEntPic("Caption");
EntSetFastText(caption, font, "Rulvan: Keeper Of Woods");
EntSetPicTextColor(caption, 255, 224, 128, 255);
EntSetXY(caption, 236.0, 34.0);
EntSetLayer(caption, 2);
keys = CreateEntPic("Keys");
EntSetFastText(keys, 0, "W and S walk, A and D step aside, the mouse or the arrows turn,");
EntSetPicTextColor(keys, 255, 255, 255, 255);
EntSetXY(keys, 150.0, 86.0);
EntSetLayer(keys, 2);
keys = CreateEntPic("MoreKeys");
EntSetFastText(keys, 0, "Space jumps, Tab moves the camera, Right Ctrl pees.");
EntSetPicTextColor(keys, 255, 255, 255, 255);
EntSetXY(keys, 220.0, 106.0);
EntSetLayer(keys, 2);
bladder = CreateEntPic("BladderLabel");
EntSetFastText(bladder, font, "Bladder");
EntSetXY(bladder, 14.0, 534.0);
EntSetLayer(bladder, 6);
back = CreateEntPic("MarksBack");
EntSetSprite(back, "interface\\meter_back.dds");
EntSetXY(back, 580.0, 556.0);
EntSetLayer(back, 1);
meter = CreateEntPicMeter("Marks", 1, 0.0);
EntSetSprite(meter, "interface\\meter.dds");
EntSetXY(meter, 580.0, 556.0);
EntSetLayer(meter, 2);
EntPicSetTrigger(meter, 0, 0.99, i_my_id, "WON");
words = CreateEntPic("MarksLabel");
EntSetFastText(words, font, "Marks");
EntSetXY(words, 520.0, 554.0);
EntSetLayer(words, 2);
count = CreateEntPic("MarksCount");
EntSetFastText(count, 0, "Trees marked: 0 of 5");
EntSetPicTextColor(count, 255, 224, 128, 255);
EntSetXY(count, 600.0, 534.0);
EntSetLayer(count, 2);
button = CreateEntButton("HowlButton", "interface\\button.dds", "interface\\button_2.dds", "script\\button.c");
EntSetXY(button, 620.0, 480.0);
EntSetLayer(button, 3);
label = CreateEntPic("HowlLabel");
EntSetFastText(label, font, "Howl");
EntSetPicTextColor(label, 255, 255, 255, 255);
EntSetXY(label, 678.0, 488.0);
EntSetLayer(label, 4);
pointer = CreateEntMouse("Pointer");
EntSetSprite(pointer, "interface\\pointer.dds");
EntSetXY(pointer, 400.0, 300.0);
LogMsg("The screen shows the banner, the bladder, the marks and the Howl button.");
loop:
Wait(250);
level = EntMeterGet(meter);
level *= 5.0;
level += 0.5;
marked = level;
if (marked != shown)
{
shown = marked;
EntSetFastText(count, 0, "Trees marked: $shown$ of 5");
}
goto loop;
}
void WON()
{
int won;
EntSetFastText(count, 0, "All five trees marked!");
won = CreateEntPic("Won");
EntSetFastText(won, font, "Rulvan keeps the woods!");
EntSetPicTextColor(won, 255, 224, 128, 255);
EntSetXY(won, 300.0, 160.0);
EntSetLayer(won, 2);
SoundPlay("sound\\howl.wav");
LogMsg("Every tree is marked: Rulvan keeps the woods.");
}
void ONKILL()
{
return;
}
