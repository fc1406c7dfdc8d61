// The greeter stands in the square humming and reacts to touch: it waves,
// turns gold and talks. The conversation shows its portrait, what it says and
// three answers (Up, Down and Enter, or a click on a line); the answer
// changes what it does: it dances, it tells of the woods in a dialog that
// waits for OK, or it bids farewell and turns away. The player's touches
// reach "ONTOUCH" through SetOnTouch; until the player comes along, the
// greeter also counts the walker passing close by as a touch.
void ONCREATE()
{
int walker;
int near;
int touches;
int touched;
int talk;
int said;
int answers;
int answer;
int story;
int spins;
float d;
int hum;
vector3 here;
EntSetAnimTexture(i_my_id, "texture\\greeter.dds");
EntSetAnimByName(i_my_id, "stand", 0);
EntSetSpeed(i_my_id, 0.0);
SetOnTouch(i_my_id, 1);
LogMsg("Greeter $i_my_id$ waits in the square.");
return;
}
void ONTOUCH()
{
touched = 1;
return;
}
void MAIN()
{
walker = EntGetByName("Walker");
if (walker < 0)
{
LogError("Greeter found no Walker to wait for.");
return;
}
// The greeter hums where it stands, for as long as the town lasts.
here = EntGetPosition(i_my_id);
hum = Sound3DPlay(here, "sound\\hum.wav", 9999);
loop:
d = EntDistance(i_my_id, walker);
if (d < 5.0)
{
if (near == 0)
{
near = 1;
touched = 1;
EntFace(i_my_id, walker);
}
}
if (d >= 5.0)
{
if (near == 1)
{
near = 0;
EntSetColor(i_my_id, 255, 255, 255, 255);
EntSetAnimByName(i_my_id, "stand", 0);
LogMsg("Greeter settles down again.");
}
}
if (touched == 1)
{
touched = 0;
goto greet;
}
Wait(250);
goto loop;
greet:
touches += 1;
LogMsg("Greeter was touched ($touches$), waves and turns gold.");
EntSetColor(i_my_id, 255, 210, 60, 255);
EntSetAnimByName(i_my_id, "wave", 0);
talk = CreateConversation("GreeterTalk");
ConversationSetPic(talk, "interface\\greeter_face.dds");
said = ConversationGetDialog(talk);
answers = ConversationGetChoice(talk);
DialogSet(said, "Well met, traveller! The woods have been restless since the rains. What brings you to the square?");
DialogChoiceAdd(answers, 1, "Show me a dance!");
DialogChoiceAdd(answers, 2, "Tell me about the woods.");
DialogChoiceAdd(answers, 3, "Nothing. Farewell.");
DialogChoiceSetCurrent(answers, 1);
DialogChoiceWait(answers);
answer = G_I_LAST_CHOICE;
EntKill(talk);
LogMsg("Greeter heard answer $answer$.");
if (answer == 1)
{
goto dance;
}
if (answer == 2)
{
goto tell;
}
LogMsg("Greeter bids farewell and turns away.");
EntSetColor(i_my_id, 160, 160, 200, 255);
EntFaceAway(i_my_id, walker);
EntSetAnimByName(i_my_id, "stand", 0);
goto loop;
dance:
LogMsg("Greeter dances in the square.");
EntSetColor(i_my_id, 220, 120, 255, 255);
EntSetTurnSpeed(i_my_id, 8.0);
spins = 0;
spin:
EntSetAnimByName(i_my_id, "wave", 0);
EntSetTargetDirection(i_my_id, 3.14);
Wait(350);
EntSetAnimByName(i_my_id, "stand", 0);
EntSetTargetDirection(i_my_id, 0.0);
Wait(350);
spins += 1;
if (spins < 4)
{
goto spin;
}
EntFace(i_my_id, walker);
goto loop;
tell:
EntSetColor(i_my_id, 120, 230, 140, 255);
story = CreateDialog("GreeterStory");
DialogSetStyleDefault(story);
DialogSet(story, "Long ago the keeper of the woods planted the first oak on this hill, and the town grew in its shade.\n");
DialogAdd(story, "Each spring the boxes in the square wake and hop about, and the walkers come down from the hills to trade.\n");
DialogAdd(story, "But since the rains the paths are flooded, the magic runs thin, and the old trees murmur at night.\n");
DialogAdd(story, "Keep the magic full, traveller, and the woods will keep you.");
DialogWaitForOk(story);
EntKill(story);
LogMsg("Greeter told of the woods.");
goto loop;
}
void ONKILL()
{
return;
}
