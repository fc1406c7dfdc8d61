// The positioned bounce sound and the particle-emitter sweep.
#include "world/CEntSound.h"

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "resources/CVisual.h"

namespace {
// Guards entity access to the scene list. Sounds go through one installed factory and its context,
// which are file-wide state, so the factory must be set before any sound can be made. The
// functions first ask the list whether it is busy tearing itself down, and then refuse or do
// nothing.
PositionalSoundFactory g_factory = nullptr;
void* g_context = nullptr;
}  // namespace

void SetPositionalSoundFactory(PositionalSoundFactory factory, void* context) {
    g_factory = factory;
    // A removed factory takes its context with it, so no stale pointer stays behind.
    g_context = factory ? context : nullptr;
}

int PlaySoundAtPosition(const D3DXVECTOR3& position, const char* file, int count) {
    CThingList* list = g_engine.thingList;
    if (!g_factory || !list || !file || !*file) return 0;
    if (list->IsBusy()) {
        LogMessage("Not playing %s: the scene list is shutting down.", file);
        return 0;
    }
    return g_factory(g_context, *list, position, file, count);
}

void KillAllParticleEmitters(CThingList* list) {
    if (!list || list->IsBusy()) return;
    list->ResetIterator();
    for (CThing* thing = list->GetNext(); thing; thing = list->GetNext()) {
        if (thing->GetType() != kThingParticle) continue;
        if (auto* visual = dynamic_cast<CVisual*>(thing)) visual->SetFollow(nullptr);
        thing->SetKill();
    }
}

int AddSceneThing(CThingList& list, CThing* thing) {
    if (!thing) return list.AddThing(thing);
    if (list.IsBusy()) {
        LogMessage("Refused new thing %s: the scene list is shutting down.", thing->GetName());
        delete thing;
        return -1;
    }
    // Read before AddThing, so a refused thing that arrived with an owner is left to that owner.
    const bool fresh = thing->GetOwner() == nullptr;
    const int id = list.AddThing(thing);
    if (id < 0 && fresh) delete thing;  // refused: nobody owns it
    return id;
}
