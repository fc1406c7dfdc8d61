// One audio path: an output source that plays one clip a counted number of
// times. A 2D source is tied to the listener (no distance attenuation); a 3D
// source has a position and distances, applied when the output commits its
// deferred settings. PCM clips are queued copy after copy, so a sound plays
// exactly the asked number of times without a gap; MIDI clips stream from
// the source's own synthesizer. An end is reported to the performance (and
// told apart from a stop, which reports nothing).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/D3DResult.h"

namespace platform {

class AudioClip;
class AudioPerformance;
class MusicStream;

class AudioSource {
public:
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    bool Is3D() const { return m_3d; }

    // Makes the clip ready to play here: its buffer, or for MIDI the
    // source's synthesizer (made, with its soundfont, on the first MIDI clip
    // this source gets). False with the reason.
    bool Download(const std::shared_ptr<AudioClip>& clip, HRESULT* result);
    // Plays the clip times times in a row (0 or less: once), replacing what
    // played. A 2D play starts at once; a 3D play starts at the next Pump,
    // so the 3D settings committed before it apply from its first sample.
    // The play's id (never 0), or 0 with the reason.
    uint64_t Play(const std::shared_ptr<AudioClip>& clip, int times, HRESULT* result);
    // Stops at once and detaches every buffer; no end is reported.
    void Stop();
    // A play is under way (waiting to start, or sounding).
    bool IsActive() const { return m_state != State::Idle; }
    uint64_t PlayId() const { return m_playId; }

    // Deferred 3D settings (engine coordinates); nothing on a 2D source.
    void SetPosition(float x, float y, float z);
    void SetDistances(float minimum, float maximum);
    // The 3D settings the output uses now, for tests.
    void GetApplied(float position[3], float* minimum, float* maximum) const;

    // The audio layer's own: one service pass at output time now.
    void Service(double now);
    void ApplyDeferred();
    void ClearDirty() { m_dirty = 0; }
    // The performance goes away first: the source stops and goes quiet.
    void CutLoose();

private:
    friend class AudioPerformance;
    enum class State { Idle, Waiting, Playing };

    AudioSource(AudioPerformance* performance, unsigned source, bool threeD);
    void StartSounding();
    void ServicePcm(double now);
    void ServiceMusic();
    int UnqueueProcessed();
    void QueuePcmCopies(int64_t unplayedFrames);
    int64_t UnplayedPcmFrames() const;
    void Finish();
    void MarkDirty(unsigned what);

    static constexpr unsigned kPositionDirty = 1;
    static constexpr unsigned kDistancesDirty = 2;

    AudioPerformance* m_performance;
    unsigned m_source;  // ALuint
    bool m_3d;
    size_t m_index = 0;  // place in the performance's list

    State m_state = State::Idle;
    uint64_t m_playId = 0;
    std::shared_ptr<AudioClip> m_clip;
    int64_t m_copiesToQueue = 0;  // plays not queued yet
    int64_t m_copiesQueued = 0;   // plays in the output queue
    double m_nextCheck = 0;
    std::unique_ptr<MusicStream> m_music;

    float m_position[3] = {0, 0, 0};
    float m_minimum = 1.0f;
    float m_maximum = 1.0e9f;
    float m_applied[5] = {0, 0, 0, 1.0f, 1.0e9f};
    unsigned m_dirty = 0;  // settings changed since the last commit
};

}  // namespace platform
