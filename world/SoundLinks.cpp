// The camera listener and the bounce sounds, through the sound manager.
#include "world/SoundLinks.h"

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "sound/CThingSound.h"
#include "sound/SoundManagerDX.h"
#include "world/CCameraListener.h"
#include "world/CEntSound.h"

namespace {

// Passes camera placement and positional sounds on to the sound manager once ConnectWorldSound has
// installed the two functions. Each call reads the manager from g_engine afresh, so connecting may
// come before the manager is published.
void PlaceListener(void*, const D3DXVECTOR3& position, const D3DXVECTOR3& front) {
    vrn::SoundManagerDX* sound = g_engine.soundManager;
    if (sound == nullptr) return;
    sound->SetListenerPosition(position.x, position.y, position.z);
    sound->SetListenerOrientation(front.x, front.y, front.z);
}

// Answers 0 without creating or playing a sound when there is no manager or adding to the scene
// list gives a negative result; otherwise the handle from Create, as an int.
int MakePositionalSound(void*, CThingList& list, const D3DXVECTOR3& position, const char* file, int count) {
    if (g_engine.soundManager == nullptr) return 0;
    auto* thing = new CThingSound();
    if (AddSceneThing(list, thing) < 0) return 0;
    const float place[3] = {position.x, position.y, position.z};
    const uint32_t handle = thing->Create(place, file);
    thing->Play(count);
    return static_cast<int>(handle);
}

}  // namespace

void ConnectWorldSound(bool connect) {
    SetCameraListenerSink(connect ? &PlaceListener : nullptr, nullptr);
    SetPositionalSoundFactory(connect ? &MakePositionalSound : nullptr, nullptr);
}
