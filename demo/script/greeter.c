// The greeter stands in the square humming and reacts to touch: it waves
// and turns gold. The player's touches reach "ONTOUCH" through SetOnTouch;
// until the player comes along, the greeter also counts the walker passing
// close by as a touch.
void ONCREATE()
{
int walker;
int near;
int touches;
float d;
int hum;
vector3 here;
EntSetAnimTexture(i_my_id, "texture\\greeter.dds");
EntSetAnimByName(i_my_id, "stand", 0);
EntSetSpeed(i_my_id, 0.0);
SetOnTouch(i_my_id, 1);
LogMsg("Greeter $i_my_id$ waits in the square.");
return;
}
void ONTOUCH()
{
touches += 1;
LogMsg("Greeter was touched ($touches$), waves and turns gold.");
EntSetColor(i_my_id, 255, 210, 60, 255);
EntSetAnimByName(i_my_id, "wave", 0);
return;
}
void MAIN()
{
walker = EntGetByName("Walker");
if (walker < 0)
{
LogError("Greeter found no Walker to wait for.");
return;
}
// The greeter hums where it stands, for as long as the town lasts.
here = EntGetPosition(i_my_id);
hum = Sound3DPlay(here, "sound\\hum.wav", 9999);
loop:
d = EntDistance(i_my_id, walker);
if (d < 5.0)
{
if (near == 0)
{
near = 1;
EntFace(i_my_id, walker);
EntRunFunction(i_my_id, "ONTOUCH");
}
}
if (d >= 5.0)
{
if (near == 1)
{
near = 0;
EntSetColor(i_my_id, 255, 255, 255, 255);
EntSetAnimByName(i_my_id, "stand", 0);
LogMsg("Greeter settles down again.");
}
}
Wait(250);
goto loop;
}
void ONKILL()
{
return;
}
