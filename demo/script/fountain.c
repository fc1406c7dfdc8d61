// The square's fountain and a camp fire by the inn: two particle emitters
// set on the ground.
void ONCREATE()
{
int fountain;
int fire;
float y;
vector3 spot;
return;
}
void MAIN()
{
y = GetGroundHeight(80.0, 80.0);
spot = MakeVector3(80.0, y, 80.0);
fountain = CreateParticle("particle\\fountain.txt");
EntSetPosition(fountain, spot);
y = GetGroundHeight(73.0, 86.0);
spot = MakeVector3(73.0, y, 86.0);
fire = CreateParticle("particle\\fire.txt");
EntSetPosition(fire, spot);
LogMsg("The fountain ($fountain$) plays and the fire ($fire$) burns.");
}
void ONKILL()
{
return;
}
