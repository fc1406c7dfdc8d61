// The demo's screen: a banner with the game's name, the town's magic as a
// meter that the button below fills, and the mouse pointer to click it with.
// The console opens and closes on the grave key, left of 1.
void ONCREATE()
{
return;
}
void MAIN()
{
int font;
int banner;
int caption;
int hint;
int back;
int meter;
int label;
int button;
int words;
int pointer;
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
hint = CreateEntPic("Hint");
EntSetFastText(hint, 0, "Click the button to fill the magic.  ` opens the console.");
EntSetPicTextColor(hint, 255, 255, 255, 255);
EntSetXY(hint, 220.0, 86.0);
EntSetLayer(hint, 2);
back = CreateEntPic("MagicBack");
EntSetSprite(back, "interface\\meter_back.dds");
EntSetXY(back, 580.0, 556.0);
EntSetLayer(back, 1);
meter = CreateEntPicMeter("Magic", 1, 0.5);
EntSetSprite(meter, "interface\\meter.dds");
EntSetFastText(meter, 0, "");
EntSetPicTextColor(meter, 255, 255, 255, 255);
EntSetXY(meter, 580.0, 556.0);
EntSetLayer(meter, 2);
words = CreateEntPic("MagicLabel");
EntSetFastText(words, font, "Magic");
EntSetXY(words, 520.0, 554.0);
EntSetLayer(words, 2);
button = CreateEntButton("FillButton", "interface\\button.dds", "interface\\button_2.dds", "script\\button.c");
EntSetXY(button, 20.0, 546.0);
EntSetLayer(button, 3);
label = CreateEntPic("FillLabel");
EntSetFastText(label, font, "Fill the magic");
EntSetPicTextColor(label, 255, 255, 255, 255);
EntSetXY(label, 38.0, 554.0);
EntSetLayer(label, 4);
pointer = CreateEntMouse("Pointer");
EntSetSprite(pointer, "interface\\pointer.dds");
EntSetXY(pointer, 400.0, 300.0);
LogMsg("The screen shows the banner, the magic meter, its button and the pointer.");
}
void ONKILL()
{
return;
}
