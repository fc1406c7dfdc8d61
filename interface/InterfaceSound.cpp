// The interface's sound player.
#include "interface/InterfaceSound.h"

namespace {
InterfaceSoundPlayer g_player = nullptr;
void* g_context = nullptr;
}  // namespace

void SetInterfaceSoundPlayer(InterfaceSoundPlayer player, void* context) {
    g_player = player;
    g_context = player != nullptr ? context : nullptr;
}

void PlayInterfaceSound(const char* file) {
    if (g_player == nullptr || file == nullptr || *file == '\0') return;
    g_player(g_context, file);
}
