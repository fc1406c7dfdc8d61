// The dialog, choice and conversation functions.
#include "scriptlib/DialogFunctions.h"

#include <string>

#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "interface/CConversation.h"
#include "interface/CTextBox.h"
#include "interface/CTextChoice.h"
#include "interface/CThingFont.h"
#include "scriptlib/NativeSupport.h"

namespace scriptlib {
namespace {

// The default dialog: laid out for 800 by 600 at this position, its text
// area, art and icon offsets.
constexpr float kStyleX = 144, kStyleY = 188;
constexpr int kStyleFont = 2;

// The three finders take the id from slot 0, so every function that uses them must have its thing
// as first parameter. The caller supplies the message for a bad id and treats null as nothing left
// to do.
CTextBox* FindBox(const CScriptPassVars* block, const char* badIdFormat, const char* function) {
    return FindKind<CTextBox>(block, 0, badIdFormat, function, "text box");
}

// The result also goes to WaitOn, which takes a CTextBox, so a choice box must stay a kind of text
// box.
CTextChoice* FindChoice(const CScriptPassVars* block, const char* badIdFormat, const char* function) {
    return FindKind<CTextChoice>(block, 0, badIdFormat, function, "text choice");
}

CConversation* FindConversation(const CScriptPassVars* block, const char* badIdFormat, const char* function) {
    return FindKind<CConversation>(block, 0, badIdFormat, function, "conversation");
}

// A wide text parameter as it is; null after "<function>> parm <n> is not
// a string." when the slot holds none.
const char16_t* WideText(const CScriptPassVars* block, int slot, const char* function) {
    const char16_t* text = block->slots[slot].GetText();
    // Slots count from 0 but the message counts parameters from 1: a missing text in slot 1 is
    // reported as parm 2.
    if (text == nullptr) LogErrorMessage("%s> parm %d is not a string.", function, slot + 1);
    return text;
}

// The box (when found) resumes the calling script when the player answers;
// the call answers the player wait (a statement then suspends).
void WaitOn(CTextBox* box, CScriptPassVars* block) {
    // With no box the wait result stays unset, since nothing would be there to take the player's
    // answer and resume the script.
    if (box == nullptr) return;
    box->SetWaitingScript(block->caller);
    SetWaitResult(block);
}

// The creator pattern for the three kinds, named by the script's text.
template <class T>
void CreateNamed(CScriptPassVars* block, const char* function, bool initDevice) {
    std::string name;
    // The name is read before anything is allocated, so a call without a usable text creates
    // nothing and sets no result.
    if (!ReadText(block, 0, function, &name)) return;
    // The new thing is handed over at once and not touched here again; the script gets whatever id
    // comes back, a negative one included.
    const int id = AddCreatedThing(new T(), &name, initDevice);
    SetIntResult(block, id);
}

}  // namespace

void CreateDialog(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CreateNamed<CTextBox>(block, "CreateDialog", true);
}

void CreateDialogChoice(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CreateNamed<CTextChoice>(block, "CreateDialogChoice", true);
}

// A conversation has no device objects of its own.
void CreateConversation(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CreateNamed<CConversation>(block, "CreateConversation", false);
}

void DialogClear(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    if (CTextBox* box = FindBox(block, "DialogClear> first parm %d is invalid.", "DialogClear")) box->Clear();
}

void DialogAdd(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CTextBox* box = FindBox(block, "DialogAdd> first parm %d is invalid.", "DialogAdd");
    // The text is looked at only once the box is found, so a bad id is not followed by a second
    // message about the text. A null text then covers both failures, and the box is known to exist
    // wherever the text does.
    const char16_t* text = box != nullptr ? WideText(block, 1, "DialogAdd") : nullptr;
    if (text != nullptr) box->AddText(text);
}

void DialogSet(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CTextBox* box = FindBox(block, "DialogSet> first parm %d is invalid.", "DialogSet");
    const char16_t* text = box != nullptr ? WideText(block, 1, "DialogSet") : nullptr;
    if (text != nullptr) box->SetText(text);
}

void FontSet(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    std::string face, file;
    // The file is read only when the face could be read, and both must succeed before the font
    // system is touched, so a bad text leaves the fonts as they were.
    if (!ReadText(block, 1, "FontSet", &face) || !ReadPath(block, 2, "FontSet", &file)) return;
    CThingFont* fonts = g_engine.font;
    if (fonts == nullptr) {
        LogErrorMessage("FontSet> Can't change font, font system not initted at all yet.");
        return;
    }
    // A negative font number turns into a very large one in the cast: -1 becomes 4294967295 with a
    // 32-bit unsigned. ChangeFont therefore needs only an upper limit to tell a bad number.
    fonts->ChangeFont(static_cast<unsigned>(ReadInt(block, 0)), face.c_str(), file.c_str(), ReadInt(block, 3));
}

void DialogWaitForOk(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    // A bad id arrives in WaitOn as null and ends there, so the lookup needs no test here.
    WaitOn(FindBox(block, "DialogWaitForOk> first parm %d is invalid.", "DialogWaitForOk"), block);
}

void ConversationGetDialog(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CConversation* talk =
        FindConversation(block, "ConversationGetDialog> first parm %d is invalid.", "ConversationGetDialog");
    // When the conversation is not found, no result is set at all, not even a zero.
    if (talk != nullptr) SetIntResult(block, talk->GetDialog());
}

void ConversationGetChoice(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CConversation* talk =
        FindConversation(block, "ConversationGetChoice> first parm %d is invalid.", "ConversationGetChoice");
    if (talk != nullptr) SetIntResult(block, talk->GetChoice());
}

void ConversationSetPic(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CConversation* talk =
        FindConversation(block, "ConversationSetPic> first parm %d is invalid.", "ConversationSetPic");
    std::string file;
    // The path is read only for a conversation that exists; a failed read keeps the picture it
    // has.
    if (talk != nullptr && ReadPath(block, 1, "ConversationSetPic", &file)) talk->SetPic(file.c_str());
}

void DialogChoiceAdd(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CTextChoice* choice = FindChoice(block, "DialogChoiceAdd> first parm %d is invalid.", "DialogChoiceAdd");
    const char16_t* text = choice != nullptr ? WideText(block, 2, "DialogChoiceAdd") : nullptr;
    // The number from slot 1 travels with the line and is what identifies it when picked, so it
    // need not follow the order in which lines are added.
    if (text != nullptr) choice->AddChoice(ReadInt(block, 1), text);
}

void DialogChoiceWait(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    // The choice box waits through the same path as a plain text box: it keeps the calling script
    // and the call answers with the wait result.
    WaitOn(FindChoice(block, "DialogChoiceWait> first parm %d is invalid.", "DialogChoiceWait"), block);
}

void DialogChoiceClear(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CTextChoice* choice = FindChoice(block, "DialogChoiceClear> first parm %d is invalid.", "DialogChoiceClear");
    if (choice != nullptr) choice->Clear();
}

void DialogChoiceSetCurrent(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CTextChoice* choice =
        FindChoice(block, "DialogChoiceSetCurrent> first parm %d is invalid.", "DialogChoiceSetCurrent");
    if (choice != nullptr) choice->SetCurrent(ReadInt(block, 1));
}

// The default layout, made for 800 by 600 and moved to the middle of
// another screen size, with the fixed art under "interface\".
void DialogSetStyleDefault(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CTextBox* box = FindBox(block, "DialogSetStyleDefault got a bad id.", "DialogSetStyleDefault");
    if (box == nullptr) return;
    // Working copies, because the recentering changes them through pointers while the style
    // constants must stay as they are for the next call.
    float x = kStyleX, y = kStyleY;
    RecenterFor800x600(&x, &y);
    box->position.x = x;
    box->position.y = y;
    box->SetFont(kStyleFont);
    box->InitTextArea(512, 256, 20, 15, 440, 200);
    box->SetBackground("interface\\textbox.dds");
    box->SetUpIcon(462, 17, "interface\\arrow_up.dds", "interface\\arrow_up_2.dds");
    box->SetDownIcon(462, 180, "interface\\arrow_down.dds", "interface\\arrow_down_2.dds");
    box->SetOkIcon(216, 165, "interface\\dialog_ok.dds", "interface\\dialog_ok_2.dds");
    // The layout is worked out after the position, font, text area and icons are set, since a
    // change made later would not be part of it.
    box->UpdateLayout();
    // Creation already asked for device objects once, before these pictures were named, so they
    // are asked for again now that the art is known.
    box->InitDeviceObjects();
}

}  // namespace scriptlib
