// A scene thing that plays one sound at a fixed place in the world and
// removes itself once that sound is gone: the fire-and-forget 3D sound of
// bounces and of the script functions Sound3DPlay and SoundEntPlay.
//
// The creator adds it to the scene list, calls Create, optionally
// SetDistances, then Play. The sound manager frees the handle when the
// sound ends; the thing notices within a second and sets its kill flag.
#pragma once

#include <cstdint>

#include "core/CThing.h"
#include "core/CTickTimer.h"

class CThingSound : public CThing {
public:
    static constexpr int kCheckIntervalMs = 1000;
    static constexpr float kMinimumDistance = 8.0f;

    // Type 0, name "3dSnd", sort level 0; the check timer starts now.
    CThingSound();

    // A new 3D handle with the file loaded, placed at the position, minimum
    // distance 8 and no maximum; it does not play yet. The handle, or 0 when
    // the sound manager is not published (or not running).
    uint32_t Create(const float position[3], const char* file);
    // Plays the sound times times (the sound manager's Play).
    bool Play(int times);
    bool SetDistances(float minimum, float maximum);

    // Once a second: when the handle no longer exists, the kill flag.
    void Think() override;

    uint32_t GetHandle() const { return m_handle; }

private:
    uint32_t m_handle = 0;
    CTickTimer m_checkTimer;
};
