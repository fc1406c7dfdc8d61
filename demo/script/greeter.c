// The greeter stands west of Rulvan's start humming, and greets him when he
// comes up to it: it bows and blushes pink. When he leaves it stands again.
void ONCREATE()
{
int player;
int near;
int touches;
float d;
int hum;
vector3 here;
EntSetAnimTexture(i_my_id, "texture\\greeter.dds");
EntSetAnimByName(i_my_id, "stand", 0);
EntSetSpeed(i_my_id, 0.0);
SetOnTouch(i_my_id, 1);
LogMsg("Greeter $i_my_id$ waits by the road.");
return;
}
void ONTOUCH()
{
if (near == 1)
{
return;
}
near = 1;
touches += 1;
LogMsg("Greeter was touched ($touches$), bows and blushes.");
EntSetColor(i_my_id, 255, 150, 170, 255);
EntSetAnimByName(i_my_id, "bow", 0);
return;
}
void MAIN()
{
// The greeter hums where it stands, for as long as the town lasts.
here = EntGetPosition(i_my_id);
hum = Sound3DPlay(here, "sound\\hum.wav", 9999);
player = EntGetByName("Rulvan");
loop:
Wait(250);
if (near == 1)
{
d = EntDistance(i_my_id, player);
if (d > 6.0)
{
near = 0;
EntSetColor(i_my_id, 255, 255, 255, 255);
EntSetAnimByName(i_my_id, "stand", 0);
LogMsg("Greeter settles down again.");
}
}
goto loop;
}
void ONKILL()
{
return;
}
