// Building and tearing down the static zone.
#include "world/ZoneStatics.h"

#include "core/EngineGlobals.h"
#include "core/EngineStatics.h"
#include "world/CZone.h"

namespace {

// Owns the zone; g_engine.zone only borrows this pointer.
CZone* g_staticZone = nullptr;

void CreateZone() {
    // A repeated call republishes the existing zone.
    if (g_staticZone == nullptr) g_staticZone = new CZone();
    g_engine.zone = g_staticZone;
}

void DestroyZone() {
    // Leaves a different zone published since then in place.
    if (g_engine.zone == g_staticZone) g_engine.zone = nullptr;
    delete g_staticZone;
    // Lets a later CreateZone() build a new zone.
    g_staticZone = nullptr;
}

}  // namespace

void ProvideZoneStatic() { ProvideEngineStatic(EngineStaticSlot::Zone, &CreateZone, &DestroyZone); }

CZone* GetStaticZone() { return g_staticZone; }
