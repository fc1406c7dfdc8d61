// The demo's start: load the town (its zone objects bring the creatures),
// then hire the camera man who keeps the camera behind the walker, and put
// up the screen (script\hud.c).
void ONCREATE()
{
return;
}
void MAIN()
{
int cameraman;
ZoneLoad("data\\town.zon");
SoundMusicPlay("music\\town.mid", 9999);
LogMsg("Demo town loaded.");
cameraman = CreateEntScript("CameraMan", "script\\camera.c");
LogMsg("Camera man is thing $cameraman$.");
CreateEntScript("Weatherman", "script\\weather.c");
CreateEntScript("Fountains", "script\\fountain.c");
CreateEntScript("Hud", "script\\hud.c");
CreateEntScript("Keys", "script\\keys.c");
}
void ONKILL()
{
return;
}
