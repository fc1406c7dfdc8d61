// The greeter stands west of where Rulvan starts, humming, and talks to him
// when he comes up to it: it waves, turns gold and holds a conversation (its
// portrait, what it says and three answers: Up, Down and Enter, or a click
// on a line). While they talk the town holds still (the pause level goes
// up). The answer changes the game: a berry turns Rulvan's marks red (or
// back to yellow), a story in a dialog that waits for OK tells what to do,
// or the greeter turns away, pale.
void ONCREATE()
{
int player;
int near;
int touched;
int touches;
int talk;
int said;
int answers;
int answer;
int story;
int red;
float d;
int hum;
vector3 here;
EntSetAnimTexture(i_my_id, "texture\\greeter.dds");
EntSetAnimByName(i_my_id, "stand", 0);
EntSetSpeed(i_my_id, 0.0);
SetOnTouch(i_my_id, 1);
LogMsg("Greeter $i_my_id$ waits by the road.");
return;
}
void ONTOUCH()
{
if (near == 0)
{
near = 1;
touched = 1;
}
return;
}
void MAIN()
{
// The greeter hums where it stands, for as long as the town lasts.
here = EntGetPosition(i_my_id);
hum = Sound3DPlay(here, "sound\\hum.wav", 9999);
player = EntGetByName("Rulvan");
loop:
if (touched == 1)
{
touched = 0;
goto greet;
}
if (near == 1)
{
d = EntDistance(i_my_id, player);
if (d > 7.0)
{
near = 0;
EntSetColor(i_my_id, 255, 255, 255, 255);
EntSetAnimByName(i_my_id, "stand", 0);
LogMsg("Greeter settles down again.");
}
}
Wait(250);
goto loop;
greet:
touches += 1;
LogMsg("Greeter was touched ($touches$), waves and turns gold.");
EntFace(i_my_id, player);
EntSetColor(i_my_id, 255, 210, 60, 255);
EntSetAnimByName(i_my_id, "wave", 0);
SetPauseLevel(1);
talk = CreateConversation("GreeterTalk");
ConversationSetPic(talk, "interface\\greeter_face.dds");
said = ConversationGetDialog(talk);
answers = ConversationGetChoice(talk);
DialogSet(said, "Good dog, Rulvan! The trees of the town have forgotten whose woods these are. Will you remind them?");
if (red == 0)
{
DialogChoiceAdd(answers, 1, "Woof! (eat the red berry it holds out)");
}
if (red == 1)
{
DialogChoiceAdd(answers, 1, "Woof! (eat the yellow berry it holds out)");
}
DialogChoiceAdd(answers, 2, "Which trees?");
DialogChoiceAdd(answers, 3, "Grr. (walk off)");
DialogChoiceSetCurrent(answers, 1);
DialogChoiceWait(answers);
answer = G_I_LAST_CHOICE;
EntKill(talk);
SetPauseLevel(0);
LogMsg("Greeter heard answer $answer$.");
if (answer == 1)
{
goto berry;
}
if (answer == 2)
{
goto tell;
}
LogMsg("Greeter turns away, pale.");
EntSetColor(i_my_id, 150, 170, 230, 255);
EntFaceAway(i_my_id, player);
EntSetAnimByName(i_my_id, "stand", 0);
goto loop;
berry:
if (red == 0)
{
red = 1;
RulvanSetPeeColor(1);
LogMsg("Rulvan ate the red berry: his marks are red now.");
EntSetColor(i_my_id, 255, 120, 120, 255);
goto loop;
}
red = 0;
RulvanSetPeeColor(0);
LogMsg("Rulvan ate the yellow berry: his marks are yellow again.");
EntSetColor(i_my_id, 255, 240, 120, 255);
goto loop;
tell:
EntSetColor(i_my_id, 120, 230, 140, 255);
SetPauseLevel(1);
story = CreateDialog("GreeterStory");
DialogSetStyleDefault(story);
DialogSet(story, "Five trees stand in this town: the old oak by the south road, two by the square and two by the houses in the north.\n");
DialogAdd(story, "Stand before a tree and hold Right Ctrl, and it turns gold: it is yours.\n");
DialogAdd(story, "When your bladder runs dry, drink from the bowl by the road.\n");
DialogAdd(story, "The walker fears a good howl, and the boxes only want to play. Mark all five trees, and you keep the woods.");
DialogWaitForOk(story);
EntKill(story);
SetPauseLevel(0);
LogMsg("Greeter told of the trees.");
EntSetAnimByName(i_my_id, "stand", 0);
goto loop;
}
void ONKILL()
{
return;
}
