// The water bowl: Rulvan drinks when he touches it, and his bladder fills
// up again.
void ONCREATE()
{
int bladder;
float level;
EntSetAnimTexture(i_my_id, "texture\\bowl.dds");
SetOnTouch(i_my_id, 1);
return;
}
void ONTOUCH()
{
bladder = EntGetByName("BLADDER");
if (bladder < 0)
{
return;
}
level = EntMeterGet(bladder);
if (level > 0.99)
{
return;
}
EntMeterMod(bladder, 1.0);
SoundPlay("sound\\gulp.wav");
LogMsg("Rulvan drinks from the bowl.");
}
void MAIN()
{
return;
}
void ONKILL()
{
return;
}
