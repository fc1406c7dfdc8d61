void ONCREATE()
{
return;
}
void MAIN()
{
return;
}
void ONKILL()
{
return;
}
