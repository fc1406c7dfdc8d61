// Building and tearing down the static sound manager.
#include "sound/SoundStatics.h"

#include "core/EngineGlobals.h"
#include "core/EngineStatics.h"
#include "sound/SoundManagerDX.h"

namespace {

// Owns the single sound manager through one static pointer, created and deleted by two callbacks
// that are handed to the engine statics. Creation is skipped when a manager already exists.
vrn::SoundManagerDX* g_staticSound = nullptr;

void CreateSound() {
    if (g_staticSound == nullptr) g_staticSound = new vrn::SoundManagerDX();
}

void DestroySound() {
    // Withdraws the published pointer before the delete so that nobody can reach a dead manager,
    // but leaves a different manager published there alone.
    if (g_engine.soundManager == g_staticSound) g_engine.soundManager = nullptr;
    delete g_staticSound;
    g_staticSound = nullptr;
}

}  // namespace

void ProvideSoundStatic() { ProvideEngineStatic(EngineStaticSlot::SoundManager, &CreateSound, &DestroySound); }

vrn::SoundManagerDX* GetStaticSoundManager() { return g_staticSound; }
