void ONCREATE()
{
return;
}
void MAIN()
{
int e;
int cam;
vector3 p;
float h;
ZoneLoad("data\\town.zon");
e = CreateEntScript("Wanderer", "script\\wanderer.c");
EntSetModel(e, "texture\\dirt.dds");
h = GetGroundHeight(60.0, 40.0);
p = MakeVector3(60.0, h, 40.0);
EntSetPosition(e, p);
cam = EntGetByName("Main Camera");
p = MakeVector3(60.0, 18.0, 10.0);
EntSetPosition(cam, p);
EntSetTilt(cam, 0.45);
EntSetDirection(cam, 0.0);
LogMsg("Demo zone loaded, wanderer is $e$.");
}
void ONKILL()
{
return;
}
