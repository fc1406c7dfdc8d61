// The engine's one sound manager: numbered sound handles for effects, 3D
// sounds and music, the shared effects handle (1001) and music handle
// (1002), the 3D listener, and the clean-up of finished sounds on every
// logic tick.
//
// While the manager is not initialised every operation does nothing and
// answers 0 or false, silently, except PlayMusic and Kill, which log. An
// operation on a handle that is not in the table logs "Sound handle %u
// doesn't exist." and answers 0 or false; SoundExists alone stays silent.
// Handles count up from 1001 and are never reused within a run; 0 means no
// handle.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sound/CSoundHandleMap.h"

namespace platform {
class AudioDevice;
class AudioListener;
class AudioPerformance;
class SoundLoader;
}  // namespace platform

namespace vrn {

class SoundManagerDX {
public:
    SoundManagerDX();
    // Kills the manager when it is initialised, then frees the table.
    virtual ~SoundManagerDX();
    SoundManagerDX(const SoundManagerDX&) = delete;
    SoundManagerDX& operator=(const SoundManagerDX&) = delete;

    // Opens the audio output and makes the effects and music handles and the
    // listener. An initialised manager is killed first. False when a step
    // failed: no output ("Error creating main performance object.", not
    // initialised), no music side ("Error creating music performance
    // object.", initialised without fixed handles) or no listener ("Error
    // creating 3d listener. (%s)").
    virtual bool Init();
    // Stops and frees every sound and handle (the fixed ones too) and closes
    // the output. Not initialised: "Can't kill sound, not initted." Safe to
    // call again and to Init afterwards.
    virtual void Kill();
    // The one call for a click or an effect: a path containing ".mid",
    // ".rmi" or ".sgt" (with case) goes into the music handle, any other into
    // the effects handle, replacing what it held, and plays once. The handle,
    // or 0 (not initialised, fixed handle gone, or "Error loading sound").
    virtual uint32_t PlaySound(const char* path);
    // The number of handles in the table.
    virtual int GetSoundCount();

    bool IsInitted() const { return m_mainPerformance != nullptr; }

    // Loads the file into the music handle and plays it the given number of
    // times. The music handle, or 0: "Cannot play sound %s, sound isn't
    // initted." or "Error loading sound".
    uint32_t PlayMusic(const char* path, int times);
    // A new handle with a 2D or a 3D audio path on the effects side.
    uint32_t CreateSound();
    uint32_t Create3DSound();
    // Loads a file (disk first, then the archive) into the handle.
    bool LoadSound(uint32_t handle, const char* path);
    // Plays the handle's sound the given number of times in a row (0 or less:
    // once). True once the handle exists, whatever the play did.
    bool Play(uint32_t handle, int times);
    // Stops the handle at once; a stopped handle stays until it is killed.
    bool Stop(uint32_t handle);
    // Frees the handle and its sound.
    bool KillSound(uint32_t handle);
    // A kept handle survives the end of its sound.
    bool SetKeep(uint32_t handle, bool keep);
    // Position and distances of a 3D handle (false for a 2D one); they take
    // effect at the next Update. A maximum of exactly 0 means no limit.
    bool SetSoundPosition(uint32_t handle, float x, float y, float z);
    bool SetSoundDistances(uint32_t handle, float minimum, float maximum);
    // Initialised and the handle is in the table; never logs.
    bool SoundExists(uint32_t handle);
    // The listener's place and front (top is up); deferred like the 3D
    // settings, nothing without a listener.
    void SetListenerPosition(float x, float y, float z);
    void SetListenerOrientation(float x, float y, float z);
    // Once per logic tick: frees every handle whose sound ended (unless
    // kept) and every handle whose load or play failed (unless kept), then
    // applies the deferred 3D settings when there is a listener.
    void Update();

    uint32_t GetEffectsHandle() const { return m_effectsHandle; }
    uint32_t GetMusicHandle() const { return m_musicHandle; }
    bool HasListener() const { return m_listener != nullptr; }
    // The audio output while initialised (tests render it), else null.
    platform::AudioDevice* GetDevice() const { return m_device.get(); }

private:
    CSoundInstance* FindOrLog(uint32_t handle);
    uint32_t NewSound(bool threeD);
    uint32_t LoadAndPlayFixed(uint32_t handle, const char* path, int times);
    void NoteFailure(uint32_t handle, bool ok);
    void TakeEndNotifications(platform::AudioPerformance& performance);
    void FreeFailedSounds();

    std::unique_ptr<platform::AudioDevice> m_device;  // the shared output
    std::unique_ptr<platform::SoundLoader> m_loader;
    std::unique_ptr<platform::AudioPerformance> m_mainPerformance;   // effects; initialised while set
    std::unique_ptr<platform::AudioPerformance> m_musicPerformance;  // music
    CSoundHandleMap m_handles;
    uint32_t m_musicHandle = 0;
    uint32_t m_effectsHandle = 0;
    platform::AudioListener* m_listener = nullptr;  // the output's listener; null when none
    std::vector<uint32_t> m_failedHandles;          // freed at the next Update unless kept
};

}  // namespace vrn
