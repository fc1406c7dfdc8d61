// A bouncing box: it drops onto the ground, and every few seconds kicks
// itself up with a little sideways push. At the top of the hop the push is
// taken back, so it falls freely and bounces lower and lower until it rests.
void ONCREATE()
{
int hops;
float fx;
float fz;
vector3 kick;
EntSetAnimTexture(i_my_id, "texture\\box.dds");
EntSetAnimByName(i_my_id, "idle", 0);
EntSetSpeed(i_my_id, 0.0);
EntSetBounce(i_my_id, 0.8);
EntSetGroundFriction(i_my_id, 0.02);
EntSetWallBounce(i_my_id, 1);
EntSetBounceSound(i_my_id, "sound\\bounce.wav", 1.0, 1);
LogMsg("Bouncer $i_my_id$ drops in.");
return;
}
void MAIN()
{
Wait(1500);
loop:
fx = FRandomRange(-0.02, 0.02);
fz = FRandomRange(-0.02, 0.02);
kick = MakeVector3(fx, 0.15, fz);
EntForceSet(i_my_id, kick);
EntSetAnimByName(i_my_id, "bounce", 0);
Wait(600);
kick = MakeVector3(0.0, 0.0, 0.0);
EntForceSet(i_my_id, kick);
hops += 1;
if (hops == 1)
{
LogMsg("Bouncer $i_my_id$ hops.");
}
Wait(2400);
EntSetAnimByName(i_my_id, "idle", 0);
Wait(600);
goto loop;
}
void ONKILL()
{
return;
}
