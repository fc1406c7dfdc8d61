// A tree for Rulvan to mark: peed on (a hit), it turns autumn gold, chimes
// and counts one more mark on the screen's "Marks" meter (a fifth of it:
// there are five trees).
void ONCREATE()
{
int marked;
int marks;
vector3 here;
SetOnHit(i_my_id, 1);
return;
}
void ONHIT()
{
if (marked == 1)
{
return;
}
marked = 1;
EntSetColor(i_my_id, 255, 190, 60, 255);
here = EntGetPosition(i_my_id);
Sound3DPlay(here, "sound\\chime.wav", 1);
marks = EntGetByName("Marks");
EntMeterMod(marks, 0.2);
LogMsg("Rulvan marks tree $i_my_id$.");
}
void MAIN()
{
return;
}
void ONKILL()
{
return;
}
