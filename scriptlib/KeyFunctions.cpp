// The key functions. The bindings belong to the input manager, the wait to
// the key-wait thing; none of these functions takes a thing id.
#include "scriptlib/KeyFunctions.h"

#include <string>

#include "core/CInput.h"
#include "core/EngineGlobals.h"
#include "core/KeyNames.h"
#include "core/Log.h"
#include "core/Uni.h"
#include "interface/CThingInput.h"
#include "scriptlib/NativeSupport.h"

namespace scriptlib {
namespace {

// The input manager, or null after "<function>> there is no input manager yet.".
CInput* Input(const char* function) {
    if (g_engine.input == nullptr) LogErrorMessage("%s> there is no input manager yet.", function);
    return g_engine.input;
}

}  // namespace

void VKeyToString(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    std::string name;
    if (!ReadText(block, 0, "VKeyToString", &name)) return;
    const CInput* input = Input("VKeyToString");
    if (input == nullptr) return;
    char text[kKeyNameSize] = "";
    input->VKeyToString(text, sizeof text, name.c_str());
    SetTextResult(block, ToWide(text));
}

void VKeySet(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    std::string name;
    std::string text;
    if (!ReadText(block, 0, "VKeySet", &name) || !ReadText(block, 1, "VKeySet", &text)) return;
    if (CInput* input = Input("VKeySet")) input->VKeySet(name.c_str(), text.c_str());
}

// The third parameter is not read, and the binding's extra number is 0.
void BindKeyToScript(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    std::string text;
    std::string file;
    if (!ReadText(block, 0, "BindKeyToScript", &text) || !ReadPath(block, 1, "BindKeyToScript", &file)) return;
    if (CInput* input = Input("BindKeyToScript")) input->BindKeyToScript(text.c_str(), file.c_str(), 0);
}

// The int parameter has no effect. Assigned, the call has caller -1 and
// arms the thing with no script: the key still ends it.
void WaitForKey(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    auto* wait = new CThingInput();
    wait->SetWaitingScript(block->caller);
    if (AddCreatedThing(wait, nullptr, false) < 0) return;
    SetWaitResult(block);
}

}  // namespace scriptlib
