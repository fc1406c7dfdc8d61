// The interface's sound player.
#include "interface/InterfaceSound.h"

#include "core/EngineGlobals.h"
#include "sound/SoundManagerDX.h"

namespace {
// Routes each interface sound to one installed player, held with its context in file-wide state.
// Playing checks the player on every call, so it may be installed, replaced or removed between
// sounds.
InterfaceSoundPlayer g_player = nullptr;
void* g_context = nullptr;

void PlayThroughSoundManager(void*, const char* file) {
    if (vrn::SoundManagerDX* sound = g_engine.soundManager) sound->PlaySound(file);
}
}  // namespace

void SetInterfaceSoundPlayer(InterfaceSoundPlayer player, void* context) {
    g_player = player;
    // Removing the player also drops its context, so no stale pointer is kept.
    g_context = player != nullptr ? context : nullptr;
}

void PlayInterfaceSound(const char* file) {
    if (g_player == nullptr || file == nullptr || *file == '\0') return;
    g_player(g_context, file);
}

void ConnectInterfaceSound(bool connect) {
    SetInterfaceSoundPlayer(connect ? &PlayThroughSoundManager : nullptr, nullptr);
}
