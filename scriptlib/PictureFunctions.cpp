// The picture, button, meter and text-input functions.
#include "scriptlib/PictureFunctions.h"

#include <string>

#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "interface/CMouse.h"
#include "interface/CPic.h"
#include "interface/CPicInput.h"
#include "interface/CPicMeter.h"
#include "interface/CTextBox.h"
#include "interface/CThingFont.h"
#include "resources/CManager.h"
#include "resources/ResourceType.h"
#include "scriptlib/LookFunctions.h"
#include "scriptlib/NativeSupport.h"

namespace scriptlib {
namespace {

// Creates the 2D interface things for scripts and passes later settings on to them. The creators
// go through CreatePicture, which reads the name, adds the thing to the scene list and writes its
// id as the result. A creator with more to set up asks for no device objects there, applies its
// settings and then calls InitDeviceObjects itself if the engine runs. The other functions mostly
// resolve slot 0 to the needed kind, read their parameters and forward them, doing nothing more
// when either step fails.
constexpr const char* kClickSound = "sound\\click.wav";
constexpr int kInputLayer = 10;

// The kind test is a dynamic_cast, so things of classes derived from CPic pass as well; other
// things are logged as not being a picture.
CPic* FindPic(const CScriptPassVars* block, const char* badIdFormat, const char* function) {
    return FindKind<CPic>(block, 0, badIdFormat, function, "picture");
}

CPicMeter* FindMeter(const CScriptPassVars* block, const char* badIdFormat, const char* function) {
    return FindKind<CPicMeter>(block, 0, badIdFormat, function, "meter");
}

// The creator pattern for a picture of any kind: named by the script's
// text (a too-long name leaves it unnamed), device objects made as asked.
template <class T>
T* CreatePicture(CScriptPassVars* block, const char* function, bool initDevice) {
    std::string name;
    // The name is read before anything is allocated, so a slot without text creates no thing and
    // writes no result.
    if (!ReadText(block, 0, function, &name)) return nullptr;
    auto* pic = new T();
    // From here the scene list decides the thing's fate: when it refuses, AddCreatedThing has
    // already deleted pic and answers -1.
    const int id = AddCreatedThing(pic, &name, initDevice);
    SetIntResult(block, id);
    // On a negative id pic points to a deleted object, so callers get null and must stop. The
    // script has still received the -1 as its result.
    return id < 0 ? nullptr : pic;
}

}  // namespace

void PreloadGraphic(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    std::string file;
    CManager* manager = g_engine.resourceManager;
    if (!ReadPath(block, 0, "PreloadGraphic", &file) || manager == nullptr) return;
    // The comparison takes everything from the first dot of the last path part and ignores case.
    // "tree.x" and "TREE.X" are therefore loaded as meshes, while "tree.old.x" has the extension
    // ".old.x" and is loaded as a texture, like every other name.
    const int type = HasModelExtension(file, ".x") ? kResourceXMesh : kResourceTexture;
    // The reference is kept: the graphic stays loaded for the whole run.
    manager->EnsureLoaded(manager->LoadResource(type, file.c_str()));
}

void CreateEntPic(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    // A plain picture has nothing more to set, so its device objects may be made inside the
    // creator. The returned pointer can be dropped because the id is already written.
    CreatePicture<CPic>(block, "CreateEntPic", true);
}

void CreateEntPicMeter(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    // Device objects are held back with false so that the style and the starting value are in
    // place before InitDeviceObjects runs below.
    CPicMeter* meter = CreatePicture<CPicMeter>(block, "CreateEntPicMeter", false);
    if (meter == nullptr) return;
    meter->SetStyle(ReadInt(block, 1));
    meter->SetValue(ReadFloat(block, 2));
    // AddCreatedThing was told to skip this step, so it must be done here; it keeps the same
    // condition, that the engine runs.
    if (g_engine.engineRunning) meter->InitDeviceObjects();
}

void CreateEntMouse(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CreatePicture<CMouse>(block, "CreateEntMouse", true);
}

void CreateEntButton(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    std::string normal, click, script;
    // All three paths are checked before the button exists, so a refused one leaves no half-made
    // button behind and writes no result. The test stops at the first failure, which gives one
    // message. The name in slot 0 is read afterwards, by CreatePicture.
    if (!ReadPath(block, 1, "CreateEntButton", &normal) || !ReadPath(block, 2, "CreateEntButton", &click) ||
        !ReadPath(block, 3, "CreateEntButton", &script))
        return;
    CPic* button = CreatePicture<CPic>(block, "CreateEntButton", false);
    if (button == nullptr) return;
    button->SetButton(normal.c_str(), click.c_str());
    button->clickFlag = true;
    button->SetClickSound(kClickSound);
    // An empty path in slot 3 is the way to ask for a button without a script.
    if (!script.empty()) button->LoadScript(script.c_str());
    if (g_engine.engineRunning) button->InitDeviceObjects();
}

void CreatePicInput(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    std::string text;
    // The text is read ahead of creation so that a wrong type does not leave an input without its
    // text in the scene list.
    if (!ReadText(block, 1, "CreatePicInput", &text)) return;
    CPicInput* input = CreatePicture<CPicInput>(block, "CreatePicInput", false);
    if (input == nullptr) return;
    input->SetFastText(ReadInt(block, 3), text.c_str());
    input->SetLayer(kInputLayer);
    if (g_engine.engineRunning) input->InitDeviceObjects();
}

void EntPicSetTrigger(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CPic* pic = FindPic(block, "EntPicSetTrigger> first parm %d is invalid.", "EntPicSetTrigger");
    std::string function;
    // The function name in slot 4 is checked before the other slots are used, so a wrong type
    // leaves any earlier trigger untouched.
    if (pic == nullptr || !ReadText(block, 4, "EntPicSetTrigger", &function)) return;
    pic->SetTrigger(ReadInt(block, 1), ReadFloat(block, 2), ReadInt(block, 3), function.c_str());
}

void EntPicInputSetTrigger(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CPicInput* input = FindKind<CPicInput>(block, 0, "EntPicInputSetTrigger> first parm %d is invalid.",
                                           "EntPicInputSetTrigger", "text input");
    std::string function;
    if (input == nullptr || !ReadText(block, 2, "EntPicInputSetTrigger", &function)) return;
    // An input's trigger is fixed to the rising kind with 0 as its second argument; the script
    // chooses just the int in slot 1 and the function name.
    input->SetTrigger(CPic::kTriggerRising, 0.0f, ReadInt(block, 1), function.c_str());
}

void EntSetXY(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CVisualMulti* visual = FindVisualMulti(block, 0, "EntSetXY> first parm %d is invalid.", "EntSetXY");
    if (visual != nullptr) visual->SetScreenPosition(ReadFloat(block, 1), ReadFloat(block, 2));
}

// Text boxes and choices put their pictures on the layer, pictures go to
// layer + 200000, and every other thing takes the layer as its sort level.
void EntSetLayer(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CThing* thing = FindTarget(block, 0, "EntSetLayer> first parm %d is invalid.");
    if (thing == nullptr) return;
    const int layer = ReadInt(block, 1);
    // The type value picks the branch and the cast then confirms the class. A thing with a text
    // type that is not a CTextBox is logged and gets no layer at all; it does not fall through to
    // the sort level.
    if (thing->GetType() == kThingTextBox || thing->GetType() == kThingTextChoice) {
        if (auto* box = dynamic_cast<CTextBox*>(thing)) box->SetLayer(layer);
        else LogWrongKind(block, 0, "EntSetLayer", "text box");
    } else if (auto* pic = dynamic_cast<CPic*>(thing); pic != nullptr && thing->GetType() == kThingPic) {
        // Both the class and the type value must say picture. With layer 5, such a picture ends at
        // 200005, while a CPic reporting another type goes to the last branch and gets sort level
        // 5.
        pic->SetLayer(layer);
    } else {
        thing->SetSortLevel(layer);
    }
}

void EntSetResAdjust(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CVisualMulti* visual =
        FindVisualMulti(block, 0, "EntSetResAdjust> first parm %d is invalid.", "EntSetResAdjust");
    if (visual != nullptr) visual->SetScreenAnchor(ReadInt(block, 1), ReadInt(block, 2), ReadInt(block, 3));
}

void EntSetFastText(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CPic* pic = FindPic(block, "EntSetFastText> first parm %d is invalid.", "EntSetFastText");
    std::string text;
    if (pic == nullptr || !ReadText(block, 2, "EntSetFastText", &text)) return;
    pic->SetFastText(ReadInt(block, 1), text.c_str());
}

void EntSetPicTimer(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CPic* pic = FindPic(block, "EntSetPicTimer> first parm %d is invalid.", "EntSetPicTimer");
    // The slots are not in argument order: slot 4 goes first, followed by slots 1, 2 and 3. Keep
    // this mapping when changing either side.
    if (pic != nullptr) pic->SetTimer(ReadInt(block, 4), ReadFloat(block, 1), ReadFloat(block, 2), ReadInt(block, 3));
}

void EntSetPicTime(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CPic* pic = FindPic(block, "EntSetPicTime> first parm %d is invalid.", "EntSetPicTime");
    if (pic != nullptr) pic->SetTime(ReadFloat(block, 1));
}

void EntGetPicTime(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CPic* pic = FindPic(block, "EntGetPicTime> first parm %d is invalid.", "EntGetPicTime");
    if (pic != nullptr) SetFloatResult(block, pic->GetTime());
}

void WaitForPicTimer(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CPic* pic = FindPic(block, "WaitForPicTimer> first parm %d is invalid.", "WaitForPicTimer");
    if (pic == nullptr) return;
    // The calling script is registered with the picture before the wait result is written. When
    // the picture is not found neither happens, so the script is not left waiting for a timer that
    // nobody watches.
    pic->WaitForTimer(block->caller, ReadFloat(block, 1));
    SetWaitResult(block);
}

void AddFastFont(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    std::string face, file;
    CThingFont* fonts = g_engine.font;
    // Both texts are checked before the font system, so a parameter of the wrong type is reported
    // first even when there is no font system yet.
    if (!ReadText(block, 0, "AddFastFont", &face) || !ReadPath(block, 1, "AddFastFont", &file)) return;
    if (fonts == nullptr) {
        LogErrorMessage("AddFastFont> there is no font system yet.");
        return;
    }
    const unsigned index = fonts->AddFastFont(face.c_str(), file.c_str(), ReadInt(block, 2), CFastFont::kBold);
    // The call goes to the font system as a whole, since a font added while the engine runs has
    // missed the normal start-up of device objects.
    if (g_engine.engineRunning) fonts->InitDeviceObjects();
    SetIntResult(block, static_cast<int>(index));
}

void EntSetPicTextColor(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CPic* pic = FindPic(block, "EntSetPicTextColor> first parm %d is invalid.", "EntSetPicTextColor");
    if (pic != nullptr)
        pic->SetTextColor(static_cast<uint32_t>(
            PackColor(ReadInt(block, 1), ReadInt(block, 2), ReadInt(block, 3), ReadInt(block, 4))));
}

void EntMeterMod(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CPicMeter* meter = FindMeter(block, "EntMeterMod> first parm %d is invalid.", "EntMeterMod");
    if (meter != nullptr) meter->ModValue(ReadFloat(block, 1));
}

void EntMeterSet(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CPicMeter* meter = FindMeter(block, "EntMeterSet> first parm %d is invalid.", "EntMeterSet");
    // This sets the meter's target, whereas CreateEntPicMeter gives the starting amount through
    // SetValue.
    if (meter != nullptr) meter->SetTarget(ReadFloat(block, 1));
}

void EntMeterGet(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CPicMeter* meter = FindMeter(block, "EntMeterGet> first parm %d is invalid.", "EntMeterGet");
    // The answer is the target, the same quantity EntMeterSet writes. A failed lookup writes no
    // result.
    if (meter != nullptr) SetFloatResult(block, meter->GetTarget());
}

}  // namespace scriptlib
