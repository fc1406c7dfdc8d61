// Sound functions for scripts.
#include "scriptlib/SoundFunctions.h"

#include <cstdint>
#include <string>

#include "core/EngineGlobals.h"
#include "resources/CVisual.h"
#include "scriptlib/NativeSupport.h"
#include "sound/CThingSound.h"
#include "sound/SoundManagerDX.h"
#include "world/CEntSound.h"

namespace scriptlib {
namespace {

// Positioned sounds made by scripts carry this far before they fade.
constexpr float kScriptSoundMinimum = 25.0f;

uint32_t g_musicHandle = 0;

vrn::SoundManagerDX* Sound() { return g_engine.soundManager; }

uint32_t HandleAt(const CScriptPassVars* block, int slot) { return static_cast<uint32_t>(ReadInt(block, slot)); }

// A positioned sound thing in the scene list at the place, playing the file
// times times from minimum distance 25 on; its handle (0 without sound, or
// when the list refuses the thing, as it does while it is torn down).
uint32_t PlayPositioned(const D3DXVECTOR3& place, const std::string& file, int times) {
    if (g_engine.thingList == nullptr) return 0;
    auto* thing = new CThingSound();
    if (AddSceneThing(*g_engine.thingList, thing) < 0) return 0;
    const float position[3] = {place.x, place.y, place.z};
    const uint32_t handle = thing->Create(position, file.c_str());
    thing->SetDistances(kScriptSoundMinimum, 0.0f);
    thing->Play(times);
    return handle;
}

}  // namespace

unsigned RememberedMusicHandle() { return g_musicHandle; }
void ForgetMusicHandleForTesting() { g_musicHandle = 0; }

void Sound3DPlay(CScriptPassVars* block) {
    D3DXVECTOR3 place;
    std::string file;
    if (!ReadVector(block, 0, "Sound3DPlay", &place) || !ReadPath(block, 1, "Sound3DPlay", &file)) return;
    SetIntResult(block, int(PlayPositioned(place, file, ReadInt(block, 2))));
}

void SoundEntPlay(CScriptPassVars* block) {
    if (Sound() == nullptr || ShuttingDown()) return;
    const CVisual* visual = FindVisual(block, 0, "SoundEntPlay> Int %d is invalid.", "SoundEntPlay");
    std::string file;
    if (visual == nullptr || !ReadPath(block, 1, "SoundEntPlay", &file)) return;
    // The sound stays where the thing is now.
    const D3DXVECTOR3 place = visual->position;
    SetIntResult(block, int(PlayPositioned(place, file, 1)));
}

void SoundPlay(CScriptPassVars* block) {
    std::string file;
    if (!ReadPath(block, 0, "SoundPlay", &file)) return;
    SetIntResult(block, Sound() != nullptr ? int(Sound()->PlaySound(file.c_str())) : 0);
}

void SoundPlayInstance(CScriptPassVars* block) {
    std::string file;
    if (!ReadPath(block, 0, "SoundPlayInstance", &file)) return;
    vrn::SoundManagerDX* sound = Sound();
    const uint32_t handle = sound != nullptr ? sound->CreateSound() : 0;
    if (handle != 0) {
        sound->LoadSound(handle, file.c_str());
        sound->Play(handle, 1);
    }
    SetIntResult(block, int(handle));
}

void SoundPlayH(CScriptPassVars* block) {
    if (Sound() != nullptr) Sound()->Play(HandleAt(block, 0), ReadInt(block, 1));
}

void SoundStayAlive(CScriptPassVars* block) {
    if (Sound() != nullptr) Sound()->SetKeep(HandleAt(block, 0), ReadInt(block, 1) != 0);
}

void SoundMusicPlay(CScriptPassVars* block) {
    std::string file;
    if (!ReadPath(block, 0, "SoundMusicPlay", &file)) return;
    g_musicHandle = Sound() != nullptr ? Sound()->PlayMusic(file.c_str(), ReadInt(block, 1)) : 0;
    SetIntResult(block, int(g_musicHandle));
}

void SoundMusicStop(CScriptPassVars*) {
    if (Sound() != nullptr) Sound()->Stop(g_musicHandle);
}

void SoundKill(CScriptPassVars* block) {
    if (Sound() != nullptr) Sound()->KillSound(HandleAt(block, 0));
}

}  // namespace scriptlib
