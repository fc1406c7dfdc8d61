// A performance: the group of audio paths that one side of the sound
// manager plays on (effects or music), with the queue of end notifications
// of its plays. Pump, once per logic tick, keeps every playing source fed
// and finds the plays that have ended.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/D3DResult.h"

namespace platform {

class AudioClip;
class AudioDevice;
class AudioSource;
class MusicStream;

// A play that reached its end: the play's id and the clip it played.
struct AudioEnd {
    uint64_t playId = 0;
    std::weak_ptr<AudioClip> clip;
};

class AudioPerformance {
public:
    explicit AudioPerformance(AudioDevice& device);
    // Cuts every remaining source loose (they stop and go quiet).
    ~AudioPerformance();
    AudioPerformance(const AudioPerformance&) = delete;
    AudioPerformance& operator=(const AudioPerformance&) = delete;

    // A new audio path; null with DMUS_E_AUDIOPATHS_IN_USE when the output
    // has no source left.
    std::unique_ptr<AudioSource> CreateSource(bool threeD, HRESULT* result);
    // Stops every play at once (no ends are reported).
    void StopAll();
    // Starts waiting 3D plays, refills streams and queues, and posts the
    // end of every play that has finished.
    void Pump();
    // The oldest end not taken yet; false when none waits.
    bool TakeEnd(AudioEnd* end);

    AudioDevice& Device() const { return *m_device; }
    size_t SourceCount() const { return m_sources.size(); }

    // The audio layer's own.
    void PostEnd(uint64_t playId, const std::shared_ptr<AudioClip>& clip);
    void Remove(AudioSource* source);
    static uint64_t NextPlayId();
    // Synthesizers of sources that went away wait here for the next source
    // that plays music, so a new one does not load its soundfont again.
    void KeepIdleMusic(std::unique_ptr<MusicStream> stream);
    std::unique_ptr<MusicStream> TakeIdleMusic();

private:
    AudioDevice* m_device;
    std::vector<AudioSource*> m_sources;
    std::deque<AudioEnd> m_ends;
    std::vector<std::unique_ptr<MusicStream>> m_idleMusic;
};

}  // namespace platform
