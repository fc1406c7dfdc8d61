// A bone by the road: Rulvan eats it when he touches it, and it is gone.
void ONCREATE()
{
EntSetAnimTexture(i_my_id, "texture\\bone.dds");
EntSetSpeed(i_my_id, 0.0);
SetOnTouch(i_my_id, 1);
return;
}
void ONTOUCH()
{
SoundPlay("sound\\gulp.wav");
EntKill(i_my_id);
}
void MAIN()
{
return;
}
void ONKILL()
{
LogMsg("The bone is gone: Rulvan ate it.");
return;
}
