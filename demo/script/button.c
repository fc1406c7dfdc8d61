// The button under the magic meter: each click fills the town's magic by a
// quarter; a click on a full meter empties it again.
void ONCREATE()
{
int clicks;
int meter;
float magic;
return;
}
void MAIN()
{
return;
}
void ONCLICK()
{
clicks += 1;
meter = EntGetByName("Magic");
magic = EntMeterGet(meter);
if (magic > 0.99)
{
EntMeterSet(meter, 0.0);
LogMsg("Button clicked ($clicks$): the magic runs out.");
return;
}
EntMeterMod(meter, 0.25);
LogMsg("Button clicked ($clicks$): the magic grows.");
}
