// The positional sound thing.
#include "sound/CThingSound.h"

#include "core/EngineGlobals.h"
#include "sound/SoundManagerDX.h"

// Ties a 3D sound to a thing in the scene, which removes itself once its handle is gone. Create
// must come first, as it obtains the handle that Play, SetDistances and Think pass to the sound
// manager. The thing holds only the number, so others may kill the sound at any time.
CThingSound::CThingSound() {
    SetType(kThingPlain);
    SetName("3dSnd");
    SetSortLevel(0);
    m_checkTimer.SetInterval(kCheckIntervalMs);
}

uint32_t CThingSound::Create(const float position[3], const char* file) {
    vrn::SoundManagerDX* sound = g_engine.soundManager;
    if (sound == nullptr) return 0;
    m_handle = sound->Create3DSound();
    if (m_handle == 0) return 0;
    sound->LoadSound(m_handle, file);
    sound->SetSoundPosition(m_handle, position[0], position[1], position[2]);
    // A maximum of 0 stands for no limit in CSoundInstance::SetDistances.
    SetDistances(kMinimumDistance, 0.0f);
    return m_handle;
}

bool CThingSound::Play(int times) {
    vrn::SoundManagerDX* sound = g_engine.soundManager;
    return sound != nullptr && sound->Play(m_handle, times);
}

bool CThingSound::SetDistances(float minimum, float maximum) {
    vrn::SoundManagerDX* sound = g_engine.soundManager;
    return sound != nullptr && sound->SetSoundDistances(m_handle, minimum, maximum);
}

void CThingSound::Think() {
    // The handle is looked up only when the timer is ready, so the thing can outlive its sound by
    // about one interval.
    if (!m_checkTimer.IsReady()) return;
    vrn::SoundManagerDX* sound = g_engine.soundManager;
    if (sound == nullptr || !sound->SoundExists(m_handle)) SetKill();
}
