// One sound handle's state: its own audio path, the loaded sound, the play
// in progress, and its flags (music, 3D, force music, keep).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sound/CSoundPath.h"

namespace platform {
class AudioClip;
class AudioPerformance;
class SoundLoader;
}  // namespace platform

class CSoundInstance {
public:
    // True when the path names music: it contains ".mid", ".rmi" or ".sgt"
    // (compared with case).
    static bool NamesMusic(const char* path);

    CSoundInstance() = default;
    // Stops, frees the sound and releases the audio path.
    ~CSoundInstance();
    CSoundInstance(const CSoundInstance&) = delete;
    CSoundInstance& operator=(const CSoundInstance&) = delete;

    // Remembers the performance and the kind, then builds the audio path; a
    // path that fails leaves the instance without one (it cannot play).
    void Create(platform::AudioPerformance* performance, bool threeD);
    // Replaces the loaded sound by the file (disk first, then the archive).
    // "Can't load sound, sound instance not initted." without a performance;
    // "Cannot load %s to play. (%s)" when the file does not load.
    bool Load(platform::SoundLoader* loader, const char* path);
    // Plays the loaded sound times times in a row (0 or less: once),
    // replacing the play before. Logs and answers false without a sound or
    // when the play does not start.
    bool Play(int times);
    // Stops everything playing on the audio path at once; answers true.
    bool Stop();
    // 3D paths only (false otherwise); deferred until the next commit. A
    // maximum of exactly 0 becomes 1.0e9 (no limit).
    bool SetPosition(float x, float y, float z);
    bool SetDistances(float minimum, float maximum);
    // Force music: every file loaded counts as music (sets music too).
    void SetForceMusic(bool flag);
    void SetKeep(bool flag) { m_keep = flag; }
    // Forgets the play, gives the sound back to the loader and releases the
    // audio path.
    void Free();

    uint32_t GetHandle() const { return m_handle; }
    void SetHandle(uint32_t handle) { m_handle = handle; }
    // The play in progress (0 when none): what an end notification names.
    uint64_t GetSegmentState() const { return m_segmentState; }
    bool IsKept() const { return m_keep; }
    bool IsMusic() const { return m_music; }
    bool Is3D() const { return m_3d; }
    bool HasSegment() const { return m_segment != nullptr; }
    bool HasAudioPath() const { return m_audioPath.Source() != nullptr; }
    // The last load or play failed.
    bool HasFailed() const { return m_failed; }

private:
    void UnloadSegment();

    uint64_t m_segmentState = 0;
    CSoundPath m_audioPath;
    uint32_t m_handle = 0;
    std::shared_ptr<platform::AudioClip> m_segment;
    platform::AudioPerformance* m_performance = nullptr;  // not owned
    bool m_music = false;
    bool m_3d = false;
    bool m_forceMusic = false;
    bool m_keep = false;
    platform::SoundLoader* m_loader = nullptr;  // not owned; the one the sound came from
    bool m_failed = false;
};
