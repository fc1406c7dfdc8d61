// Script functions through which scripts talk to the player: text boxes
// that show paged text and wait for OK, choice boxes that list lines with
// ids and wait for the player's pick (the id lands in "G_I_LAST_CHOICE"),
// conversations that combine a portrait, a text box and a choice box, the
// default look of a text box, and changing a text font. The things do the
// work (interface/); every message goes to the error log.
#pragma once

class CScriptPassVars;

namespace scriptlib {

void CreateDialog(CScriptPassVars* block);
void DialogClear(CScriptPassVars* block);
void DialogAdd(CScriptPassVars* block);
void DialogSet(CScriptPassVars* block);
void DialogChoiceSetCurrent(CScriptPassVars* block);
void FontSet(CScriptPassVars* block);
void DialogWaitForOk(CScriptPassVars* block);
void CreateDialogChoice(CScriptPassVars* block);
void CreateConversation(CScriptPassVars* block);
void ConversationGetDialog(CScriptPassVars* block);
void ConversationGetChoice(CScriptPassVars* block);
void DialogChoiceAdd(CScriptPassVars* block);
void ConversationSetPic(CScriptPassVars* block);
void DialogChoiceWait(CScriptPassVars* block);
void DialogChoiceClear(CScriptPassVars* block);
void DialogSetStyleDefault(CScriptPassVars* block);

}  // namespace scriptlib
