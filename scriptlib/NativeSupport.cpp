// Shared helpers of the engine script functions.
#include "scriptlib/NativeSupport.h"

#include <strings.h>

#include <algorithm>
#include <vector>

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "core/Uni.h"
#include "resources/CManager.h"
#include "resources/CVisualMulti.h"
#include "world/CBuildingManager.h"
#include "world/CCamera.h"
#include "world/CEntItem.h"
#include "world/CTerrain.h"

namespace scriptlib {
namespace {

// Carries values between a script call's parameter block and the engine for the script functions.
// The Read helpers fetch and check parameters, the Find helpers turn an id into a thing of the
// wanted kind, and the Set helpers write the result; failed text, path and vector reads are logged
// here. A script function asks ShuttingDown() first, before it touches the thing list. The file
// also keeps one shared list of protected ids, which IsServiceThing consults and which a deletion
// observer keeps current.
std::vector<int>& ProtectedIds() {
    static std::vector<int> ids;
    return ids;
}

// A protected thing that is deleted takes its id off the list.
void ForgetProtected(const CThing* thing) {
    // An id left behind would protect whatever thing carried the same number later.
    auto& ids = ProtectedIds();
    ids.erase(std::remove(ids.begin(), ids.end(), thing->GetId()), ids.end());
}

// The slot is not checked against the block's size, so callers must pass an index that exists.
const CScriptVarBase& SlotOf(const CScriptPassVars* block, int slot) { return block->slots[slot]; }

}  // namespace

// A missing list counts as shutting down, so a caller that got false can rely on
// g_engine.thingList being set at that moment.
bool ShuttingDown() { return g_engine.thingList == nullptr || g_engine.thingList->IsBusy(); }

int ReadInt(const CScriptPassVars* block, int slot) { return SlotOf(block, slot).GetInt(); }

float ReadFloat(const CScriptPassVars* block, int slot) { return SlotOf(block, slot).GetFloat(); }

bool ReadText(const CScriptPassVars* block, int slot, const char* function, std::string* out) {
    const char16_t* text = SlotOf(block, slot).GetText();
    if (text == nullptr) {
        // Slots count from 0 but the message counts from 1: slot 0 is reported as parm 1. The
        // output string is left untouched on failure.
        LogErrorMessage("%s> parm %d is not a string.", function, slot + 1);
        return false;
    }
    *out = ToNarrow(text);
    return true;
}

bool ReadPath(const CScriptPassVars* block, int slot, const char* function, std::string* out) {
    if (!ReadText(block, slot, function, out)) return false;
    // The text has already been written to the output here, so a caller must go by the return
    // value and not by whether the string is empty. A path of exactly kMaxPath characters passes.
    if (out->size() > size_t(kMaxPath)) {
        LogErrorMessage("%s> path %s is too long.", function, out->c_str());
        return false;
    }
    return true;
}

bool ReadVector(const CScriptPassVars* block, int slot, const char* function, D3DXVECTOR3* out) {
    const float* v = SlotOf(block, slot).GetVector();
    if (v == nullptr) {
        LogErrorMessage("%s> parm %d is not a vector3.", function, slot + 1);
        return false;
    }
    *out = D3DXVECTOR3(v[0], v[1], v[2]);
    return true;
}

// The format must take exactly one int, the id that was not found. Passing null makes the lookup
// silent.
CThing* FindTarget(const CScriptPassVars* block, int slot, const char* badIdFormat) {
    CThing* thing = g_engine.thingList != nullptr ? g_engine.thingList->FindById(ReadInt(block, slot)) : nullptr;
    if (thing == nullptr && badIdFormat != nullptr) {
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-nonliteral"
#pragma clang diagnostic ignored "-Wformat-security"
#endif
        // The formats are the functions' own constant texts.
        LogErrorMessage(badIdFormat, ReadInt(block, slot));
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
    }
    return thing;
}

void LogWrongKind(const CScriptPassVars* block, int slot, const char* function, const char* kind) {
    LogErrorMessage("%s> thing %d is not a %s.", function, ReadInt(block, slot), kind);
}

CVisual* FindVisual(const CScriptPassVars* block, int slot, const char* badIdFormat, const char* function) {
    return FindKind<CVisual>(block, slot, badIdFormat, function, "visual");
}

CVisualMulti* FindVisualMulti(const CScriptPassVars* block, int slot, const char* badIdFormat,
                              const char* function) {
    return FindKind<CVisualMulti>(block, slot, badIdFormat, function, "model visual");
}

CEnt* FindEnt(const CScriptPassVars* block, int slot, const char* badIdFormat, const char* function) {
    return FindKind<CEnt>(block, slot, badIdFormat, function, "moving entity");
}

CEntItem* FindEntItem(const CScriptPassVars* block, int slot, const char* badIdFormat, const char* function) {
    return FindKind<CEntItem>(block, slot, badIdFormat, function, "scripted item");
}

// Goes from cheap to costly: type, known engine objects, class, then the protected list. A null
// thing is not a service thing.
bool IsServiceThing(const CThing* thing) {
    if (thing == nullptr) return false;
    if (thing->GetType() == kThingConsole || thing->GetType() == kThingCamera) return true;
    // Compared as plain addresses, so the font and console types need not be related to CThing
    // here.
    const void* address = thing;
    if (address == static_cast<const void*>(g_engine.font) || address == static_cast<const void*>(g_engine.console))
        return true;
    if (thing == static_cast<const CThing*>(g_engine.camera) || thing == static_cast<const CThing*>(g_engine.terrain) ||
        thing == static_cast<const CThing*>(g_engine.resourceManager) ||
        thing == static_cast<const CThing*>(g_engine.buildingManager))
        return true;
    // The casts also catch further instances of these classes, not just the ones the engine
    // globals point to.
    if (dynamic_cast<const CManager*>(thing) != nullptr || dynamic_cast<const CTerrain*>(thing) != nullptr ||
        dynamic_cast<const CBuildingManager*>(thing) != nullptr || dynamic_cast<const CCamera*>(thing) != nullptr)
        return true;
    const auto& ids = ProtectedIds();
    return std::find(ids.begin(), ids.end(), thing->GetId()) != ids.end();
}

void ProtectFromScripts(int thingId) {
    // A function-local static is initialised once, so the observer is registered on the first call
    // and not again, however many ids are protected.
    static const bool observing = CThing::AddDeletionObserver(&ForgetProtected);
    (void)observing;
    auto& ids = ProtectedIds();
    // Ids of 0 or below are ignored, and a second call for the same id adds nothing, so a single
    // UnprotectFromScripts undoes any number of calls.
    if (thingId > 0 && std::find(ids.begin(), ids.end(), thingId) == ids.end()) ids.push_back(thingId);
}

void UnprotectFromScripts(int thingId) {
    auto& ids = ProtectedIds();
    ids.erase(std::remove(ids.begin(), ids.end(), thingId), ids.end());
}

bool HasModelExtension(const std::string& path, const char* extension) {
    const size_t slash = path.find_last_of("\\/");
    // The search starts after the last slash of either kind, so a dot in a folder name is skipped:
    // "v1.2/tree.md2" yields ".md2". It takes the first dot of the file name, so "tree.old.md2"
    // yields ".old.md2" and does not match ".md2".
    const size_t dot = path.find('.', slash == std::string::npos ? 0 : slash + 1);
    return dot != std::string::npos && strcasecmp(path.c_str() + dot, extension) == 0;
}

bool RefuseLongName(const std::string& name) {
    if (name.size() <= size_t(kMaxThingName)) return false;
    LogErrorMessage("%s is too long a thing name. %d is the max.", name.c_str(), CThing::kNameSize);
    return true;
}

// Takes over the thing in every case. On -1 it has already been deleted, so the caller must not
// use or free it.
int AddCreatedThing(CThing* thing, const std::string* name, bool initDevice) {
    if (g_engine.thingList == nullptr) {
        delete thing;
        return -1;
    }
    const int id = g_engine.thingList->AddThing(thing);
    if (id < 0) {
        delete thing;
        return -1;
    }
    // A name that is too long is logged and skipped; the thing stays in the list and its id is
    // still returned.
    if (name != nullptr && !RefuseLongName(*name)) thing->SetName(name->c_str());
    // Device objects are made here only while the engine is running, even if the caller asked for
    // them.
    if (initDevice && g_engine.engineRunning) thing->InitDeviceObjects();
    return id;
}

void SetIntResult(CScriptPassVars* block, int value) { block->Result().Set(VAR_INT, value, 0, nullptr); }

void SetFloatResult(CScriptPassVars* block, float value) { block->Result().SetFloatValue(value); }

void SetVectorResult(CScriptPassVars* block, const D3DXVECTOR3& value) {
    const float v[3] = {value.x, value.y, value.z};
    block->Result().Set(VAR_VECTOR3, 0, 0, v);
}

void SetTextResult(CScriptPassVars* block, const std::u16string& value) {
    block->Result().SetText(value.c_str(), value.size());
}

// The block's result slot itself carries the wait, so a function that calls this has no other
// value to return to the script.
void SetWaitResult(CScriptPassVars* block) { block->Result().Set(VAR_WAIT, kPlayerWaitMs, 0, nullptr); }

}  // namespace scriptlib
