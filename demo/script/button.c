// The Howl button: Rulvan howls, and the walker runs off away from him.
void ONCREATE()
{
int howls;
int walker;
int player;
return;
}
void MAIN()
{
return;
}
void ONCLICK()
{
howls += 1;
SoundPlay("sound\\howl.wav");
walker = EntGetByName("Walker");
player = EntGetByName("Rulvan");
if (walker >= 0)
{
EntFaceAway(walker, player);
EntSetSpeed(walker, 6.0);
}
LogMsg("Rulvan howls ($howls$) and the walker runs.");
}
