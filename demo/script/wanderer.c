/* Walks at a steady speed and takes a new random heading every three seconds. */
void ONCREATE()
{
EntSetSpeed(i_my_id, 2.0);
EntSetTurnSpeed(i_my_id, 1.5);
return;
}
void MAIN()
{
float d;
loop:
d = FRandomRange(0.0, 6.28);
EntSetTargetDirection(i_my_id, d);
Wait(3000);
goto loop;
}
void ONKILL()
{
return;
}
