// The demo's start: load the town (its zone objects bring the creatures and
// the props), put Rulvan in it facing the old oak, and start the sky, the
// fountains and the screen (script\hud.c).
void ONCREATE()
{
return;
}
void MAIN()
{
int rulvan;
float y;
vector3 spot;
ZoneLoad("data\\town.zon");
SoundMusicPlay("music\\town.mid", 9999);
LogMsg("Demo town loaded.");
rulvan = CreateEntRulvan("Rulvan");
EntSetModel(rulvan, "rulvan\\rulvan.bvm");
EntSetAnimTexture(rulvan, "rulvan\\rulvan.dds");
y = GetGroundHeight(82.0, 50.0);
spot = MakeVector3(82.0, y, 50.0);
EntSetPosition(rulvan, spot);
EntSetDirection(rulvan, 0.0);
LogMsg("Rulvan (thing $rulvan$) is in town.");
CreateEntScript("Weatherman", "script\\weather.c");
CreateEntScript("Fountains", "script\\fountain.c");
CreateEntScript("Hud", "script\\hud.c");
CreateEntScript("Keys", "script\\keys.c");
}
void ONKILL()
{
return;
}
