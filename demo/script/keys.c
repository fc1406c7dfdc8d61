// A key wait on the screen: a line at its foot names the last key the
// player pressed (Shift, Ctrl, Alt, Escape, F1 and F2 do not count).
void ONCREATE()
{
return;
}
void MAIN()
{
int line;
line = CreateEntPic("KeyLine");
EntSetFastText(line, 0, "Press any key.");
EntSetPicTextColor(line, 255, 255, 255, 255);
EntSetXY(line, 280.0, 574.0);
EntSetLayer(line, 2);
loop:
WaitForKey(0);
EntSetFastText(line, 0, "You pressed $g_st_last_string$.");
goto loop;
}
void ONKILL()
{
return;
}
