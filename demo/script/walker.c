// The walker wanders the town: it turns to a random heading, walks a few
// seconds, stops for a breath and sets off again. Walls turn it back.
void ONCREATE()
{
int legs;
int pause;
float heading;
EntSetAnimTexture(i_my_id, "texture\\walker.dds");
EntSetAnimByName(i_my_id, "walk", 0);
EntSetTurnSpeed(i_my_id, 1.5);
EntSetWallBounce(i_my_id, 1);
EntSetSpeed(i_my_id, 3.0);
LogMsg("Walker $i_my_id$ sets out.");
return;
}
void MAIN()
{
loop:
heading = FRandomRange(0.0, 6.28);
EntSetTargetDirection(i_my_id, heading);
EntSetSpeed(i_my_id, 3.0);
EntSetAnimByName(i_my_id, "walk", -1);
pause = RandomRange(2500, 4500);
Wait(pause);
legs += 1;
if (legs == 1)
{
LogMsg("Walker finished its first leg and rests.");
}
EntSetSpeed(i_my_id, 0.0);
EntSetAnimByName(i_my_id, "stand", 0);
Wait(1200);
goto loop;
}
void ONKILL()
{
LogMsg("Walker $i_my_id$ leaves.");
return;
}
