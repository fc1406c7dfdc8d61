// The weatherman keeps the sky: fair weather from the start, and now and
// then a storm that rolls in, strikes a few bolts of lightning ahead of
// Rulvan with a flash each, and passes again.
void ONCREATE()
{
int weather;
int player;
int cam;
int bolt;
int strikes;
int pause;
vector3 p;
vector3 c;
vector3 top;
vector3 bottom;
float x;
float z;
float d;
float ground;
return;
}
void STRIKE()
{
// A bolt beyond Rulvan, seen from the camera, and a flash.
p = EntGetPosition(player);
c = EntGetPosition(cam);
x = Vector3GetX(p);
x -= Vector3GetX(c);
x *= 0.7;
x += Vector3GetX(p);
d = FRandomRange(-6.0, 6.0);
x += d;
z = Vector3GetZ(p);
z -= Vector3GetZ(c);
z *= 0.7;
z += Vector3GetZ(p);
d = FRandomRange(-6.0, 6.0);
z += d;
ground = GetGroundHeight(x, z);
bottom = MakeVector3(x, ground, z);
ground += 60.0;
top = MakeVector3(x, ground, z);
bolt = CreateLightning("bolt", top, bottom);
EntWeatherFlash(weather, 150);
return;
}
void MAIN()
{
weather = CreateEntWeather("Sky");
EntWeatherLoad(weather, "data\\fair.dat");
LogMsg("Fair weather over the town (thing $weather$).");
player = EntGetByName("Rulvan");
cam = EntGetByName("Main Camera");
if (player < 0)
{
LogError("The weatherman found no Rulvan to strike near.");
return;
}
loop:
Wait(20000);
LogMsg("A storm rolls in.");
EntWeatherFade(weather, "data\\storm.dat", 5000, 1.0);
Wait(6000);
strikes = 0;
storm:
STRIKE();
Wait(350);
EntKill(bolt);
strikes += 1;
pause = RandomRange(1200, 2600);
Wait(pause);
if (strikes < 5)
{
goto storm;
}
LogMsg("The storm passes.");
EntWeatherFade(weather, "data\\fair.dat", 6000, 1.0);
Wait(7000);
goto loop;
}
void ONKILL()
{
return;
}
