// Thing lifetime and lookup functions. Killing only sets kill flags (or
// sends the kill message); the scene list deletes on its next think pass.
// The engine's service things are never killed or renamed by a script.
#include "scriptlib/ThingFunctions.h"

#include <strings.h>

#include <string>

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "core/Random.h"
#include "resources/CVisualMulti.h"
#include "scriptlib/NativeSupport.h"

namespace scriptlib {
namespace {

// Walks the scene list in order over the live things named `name` (case
// ignored; the empty name matches nothing); `visit` answers true to stop.
// The shared iterator is left reset.
template <class Visit>
void WalkNamed(const std::string& name, Visit visit) {
    // An overlong name is dropped before the walk starts; EntSetName refuses overlong names as
    // well.
    CThingList* list = g_engine.thingList;
    if (list == nullptr || name.empty() || name.size() > size_t(kMaxThingName)) return;
    // The iterator belongs to the list and may have been left partway by someone else. For the
    // same reason visit must not walk the list itself, or this loop would lose its place.
    list->ResetIterator();
    for (CThing* thing = list->GetNext(); thing != nullptr; thing = list->GetNext()) {
        // A killed thing stays in the list until the next think pass. Skipping it lets two
        // EntKillByName calls in a row kill two things of the same name instead of marking the
        // first one twice.
        if (thing->IsKilled()) continue;
        const char* own = thing->GetName();
        if (own == nullptr || strcasecmp(own, name.c_str()) != 0) continue;
        if (visit(thing)) break;
    }
    list->ResetIterator();
}

void KillTypes(const int* types, int count) {
    if (g_engine.thingList == nullptr) return;
    // One call per kind, in the order of the array; count must match the array's length.
    for (int i = 0; i < count; ++i) KillAllOfType(g_engine.thingList, types[i]);
}

}  // namespace

void EntKill(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CThing* thing = FindTarget(block, 0, "EntKill> Int %d is invalid.");
    if (thing == nullptr) return;
    if (IsServiceThing(thing)) {
        LogErrorMessage("EntKill> thing %d belongs to the engine and can't be killed.", ReadInt(block, 0));
        return;
    }
    // This only marks the thing, so the pointer and the id stay usable for the rest of the current
    // script step.
    thing->SetKill(true);
}

void EntGetExist(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    // A failed lookup is an answer here, 0, whereas EntGetPauseLevel leaves the result unset in
    // that case.
    const bool found = FindTarget(block, 0, "EntGetExist> Int %d is invalid.") != nullptr;
    SetIntResult(block, found ? 1 : 0);
}

void EntGetByName(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    std::string name;
    if (!ReadText(block, 0, "EntGetByName", &name)) return;
    // Stays -1 when nothing matches, which includes an empty name.
    int id = -1;
    WalkNamed(name, [&](CThing* thing) {
        id = thing->GetId();
        return true;
    });
    SetIntResult(block, id);
}

void EntGetRandomByName(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    std::string name;
    if (!ReadText(block, 0, "EntGetRandomByName", &name)) return;
    int count = 0;
    // The first walk only counts, so visit never stops it. The second walk sees the same matches
    // in the same order, since nothing is killed or renamed in between.
    WalkNamed(name, [&](CThing*) {
        ++count;
        return false;
    });
    int id = -1;
    if (count > 0) {
        // Picks the k-th match by counting down. With 3 matches and k = 2, the first lowers k to 1
        // and the walk goes on, the second lowers it to 0 and stops it, leaving that thing's id.
        int k = RandomIntRange(1, count);
        WalkNamed(name, [&](CThing* thing) {
            id = thing->GetId();
            return --k <= 0;
        });
    }
    SetIntResult(block, id);
}

void EntSetPauseLevel(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CThing* thing = FindTarget(block, 0, "EntSetPauseLevel> first parm %d is invalid.");
    if (thing != nullptr) thing->SetPauseLevel(ReadInt(block, 1));
}

void EntGetPauseLevel(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CThing* thing = FindTarget(block, 0, "EntGetPauseLevel> first parm %d is invalid.");
    if (thing != nullptr) SetIntResult(block, thing->GetPauseLevel());
}

void EntSetIgnoreKill(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CVisualMulti* visual =
        FindVisualMulti(block, 0, "EntSetIgnoreKill> first parm %d is invalid.", "EntSetIgnoreKill");
    if (visual != nullptr) visual->ignoreKill = ReadInt(block, 1) != 0;
}

void EntKillAll(CScriptPassVars*) {
    if (ShuttingDown()) return;
    // Only these four kinds are cleared; things of other kinds stay alive.
    static const int kTypes[] = {kThingItem, kThingTextBox, kThingTextChoice, kThingPic};
    KillTypes(kTypes, 4);
}

void EntKillAllPics(CScriptPassVars*) {
    if (ShuttingDown()) return;
    static const int kTypes[] = {kThingPic};
    KillTypes(kTypes, 1);
}

void EntKillAllItems(CScriptPassVars*) {
    if (ShuttingDown()) return;
    static const int kTypes[] = {kThingItem};
    KillTypes(kTypes, 1);
}

void EntKillByName(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    std::string name;
    if (!ReadText(block, 0, "EntKillByName", &name)) return;
    // Kills at most one thing, the first in list order. A service thing with that name is passed
    // over and doesn't end the walk, so a later namesake can still be killed.
    WalkNamed(name, [&](CThing* thing) {
        if (IsServiceThing(thing)) return false;
        thing->SetKill(true);
        return true;
    });
}

void EntSetName(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CThing* thing = FindTarget(block, 0, "func_EntSetName> first parm %d is invalid.");
    if (thing == nullptr) return;
    std::string name;
    if (!ReadText(block, 1, "EntSetName", &name)) return;
    // Checked before the name is touched, so a refusal leaves the service thing findable under its
    // old name.
    if (IsServiceThing(thing)) {
        LogErrorMessage("EntSetName> thing %d belongs to the engine and can't be renamed.", ReadInt(block, 0));
        return;
    }
    // A name that is too long is refused whole, not cut, and the thing keeps the one it had.
    if (RefuseLongName(name)) return;
    thing->SetName(name.c_str());
}

}  // namespace scriptlib
