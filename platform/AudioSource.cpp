// Counted plays on one source: queued PCM copies or a music stream.
#include "platform/AudioSource.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>

#include "platform/AudioClip.h"
#include "platform/AudioDevice.h"
#include "platform/AudioPerformance.h"
#include "platform/MusicStream.h"

namespace platform {
namespace {

// PCM copies are queued until this much is ahead of the listener, and
// topped up when less than the refill mark is left.
constexpr double kPcmAheadSeconds = 2.0;
// Also the margin for a late Pump: with more plays to queue, the next check is set for when about
// this much is left.
constexpr double kPcmRefillSeconds = 1.0;
// Most copies queued in one go (a very short sound played very often).
constexpr int64_t kMostCopiesAtOnce = 4096;

}  // namespace

AudioSource::AudioSource(AudioPerformance* performance, unsigned source, bool threeD)
    : m_performance(performance), m_source(source), m_3d(threeD) {}

AudioSource::~AudioSource() { CutLoose(); }

void AudioSource::CutLoose() {
    // Both the destructor and the performance's destructor lead here. The null pointer marks the
    // work as done, so the second call does nothing.
    if (m_performance == nullptr) return;
    Stop();
    // Stop has already detached the stream's buffers from this source, so another source can take
    // the stream over.
    m_performance->KeepIdleMusic(std::move(m_music));
    m_music.reset();
    AudioDevice& device = m_performance->Device();
    if (m_dirty != 0) device.Forget(this);
    m_dirty = 0;
    const ALuint source = m_source;
    alDeleteSources(1, &source);
    m_performance->Remove(this);
    m_performance = nullptr;
}

bool AudioSource::Download(const std::shared_ptr<AudioClip>& clip, HRESULT* result) {
    if (m_performance == nullptr || clip == nullptr) {
        if (result) *result = DMUS_E_NO_AUDIOPATH;
        return false;
    }
    if (clip->GetKind() == AudioClip::Kind::Pcm) return clip->Buffer(result) != 0;
    // The source keeps the stream it has; failing that it takes an idle one, and only then makes a
    // new one.
    if (m_music == nullptr) m_music = m_performance->TakeIdleMusic();
    if (m_music == nullptr) m_music = MusicStream::Create(m_performance->Device().SampleRate(), result);
    if (m_music == nullptr) return false;
    if (result) *result = S_OK;
    return true;
}

uint64_t AudioSource::Play(const std::shared_ptr<AudioClip>& clip, int times, HRESULT* result) {
    // The old play ends here even if the new clip cannot be readied, and it reports no end.
    Stop();
    if (!Download(clip, result)) return 0;
    const int plays = times < 1 ? 1 : times;
    if (clip->GetKind() == AudioClip::Kind::Pcm) {
        // Stop() left the queue empty; Download() made the buffer.
        m_clip = clip;
        m_copiesToQueue = plays;
        // Fills the queue before the source starts. It reads m_clip, which therefore has to be set
        // first.
        QueuePcmCopies(0);
    } else if (!m_music->Start(m_source, clip->Midi(), plays)) {
        if (result) *result = DMUS_E_SYNTHNOTCONFIGURED;
        return 0;
    }
    m_clip = clip;
    m_playId = AudioPerformance::NextPlayId();
    // Zero makes the first service pass after the start look at the queue at once.
    m_nextCheck = 0;
    m_state = State::Waiting;
    // A 3D play stays in Waiting until Service starts it.
    if (!m_3d) StartSounding();
    if (result) *result = S_OK;
    return m_playId;
}

void AudioSource::StartSounding() {
    alSourcePlay(m_source);
    m_state = State::Playing;
}

void AudioSource::Stop() {
    if (m_performance == nullptr) return;
    alSourceStop(m_source);
    if (m_music) m_music->Stop(m_source);
    // Detach every buffer before any of them may change or go.
    alSourcei(m_source, AL_BUFFER, 0);
    m_copiesToQueue = 0;
    m_copiesQueued = 0;
    m_state = State::Idle;
    m_playId = 0;
    m_clip.reset();
}

void AudioSource::Service(double now) {
    if (m_state == State::Waiting) StartSounding();
    if (m_state != State::Playing) return;
    // Music is serviced on every pass, while PCM is left alone until its next check is due.
    if (m_clip->GetKind() == AudioClip::Kind::Midi) {
        ServiceMusic();
    } else if (now >= m_nextCheck) {
        ServicePcm(now);
    }
}

void AudioSource::ServiceMusic() {
    if (!m_music->Service(m_source)) Finish();
}

int AudioSource::UnqueueProcessed() {
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    if (processed <= 0) return 0;
    std::vector<ALuint> names(static_cast<size_t>(processed));
    alSourceUnqueueBuffers(m_source, processed, names.data());
    // Keeps the count equal to what is really in the output queue; UnplayedPcmFrames relies on
    // that.
    m_copiesQueued -= processed;
    return processed;
}

int64_t AudioSource::UnplayedPcmFrames() const {
    ALint offset = 0;
    alGetSourcei(m_source, AL_SAMPLE_OFFSET, &offset);
    // The offset counts from the head of the queue, across all queued copies. Three copies of 1000
    // frames with an offset of 250 leave 2750 frames.
    return std::max<int64_t>(0, m_copiesQueued * m_clip->Frames() - offset);
}

void AudioSource::QueuePcmCopies(int64_t unplayedFrames) {
    // At least 1, because the copy count below divides by it.
    const int64_t frames = std::max<int64_t>(1, m_clip->Frames());
    const int64_t wanted = int64_t(kPcmAheadSeconds * m_clip->Rate());
    if (m_copiesToQueue <= 0) return;
    // Rounds up to whole copies. At a rate of 44100, 88200 frames are wanted; with 40000 unplayed
    // and a clip of 30000 frames, (48200 + 29999) / 30000 gives 2 copies, so 100000 frames are
    // queued.
    int64_t copies = (wanted - unplayedFrames + frames - 1) / frames;
    // A call adds at least one copy, even when enough is queued already, and no more than are
    // still owed. The early return above guarantees that the upper bound is at least 1, as clamp
    // requires.
    copies = std::clamp<int64_t>(copies, 1, std::min(m_copiesToQueue, kMostCopiesAtOnce));
    const ALuint buffer = m_clip->Buffer(nullptr);
    // The same buffer is queued again and again, so repeats share one set of samples.
    const std::vector<ALuint> names(static_cast<size_t>(copies), buffer);
    alSourceQueueBuffers(m_source, ALsizei(copies), names.data());
    m_copiesToQueue -= copies;
    m_copiesQueued += copies;
}

void AudioSource::ServicePcm(double now) {
    // The state first: a source seen stopped has processed its whole queue.
    ALint state = AL_PLAYING;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    UnqueueProcessed();
    int64_t unplayed = UnplayedPcmFrames();
    const double rate = double(m_clip->Rate());
    if (m_copiesToQueue > 0 && unplayed < int64_t(kPcmRefillSeconds * rate)) {
        QueuePcmCopies(unplayed);
        unplayed = UnplayedPcmFrames();
    }
    if (state != AL_PLAYING) {
        // A stopped source had its whole queue taken off above, so a copy still counted here came
        // from the refill. With none, the last play is over.
        if (m_copiesQueued <= 0) {
            Finish();
            return;
        }
        alSourcePlay(m_source);  // ran dry before the last copy: carry on
    }
    const double left = double(unplayed) / rate;
    // With 1.7 seconds left, the next check comes in 0.7 seconds if more copies are owed,
    // otherwise when the queue ends. If the source stopped just after its state was read, nothing
    // is left and the next pass finishes it.
    m_nextCheck = now + (m_copiesToQueue > 0 ? std::max(0.0, left - kPcmRefillSeconds) : left);
}

void AudioSource::Finish() {
    // The id and clip are copied first because Stop clears both.
    const uint64_t id = m_playId;
    const std::shared_ptr<AudioClip> clip = m_clip;
    Stop();
    m_performance->PostEnd(id, clip);
}

void AudioSource::SetPosition(float x, float y, float z) {
    if (!m_3d || m_performance == nullptr) return;
    m_position[0] = x;
    m_position[1] = y;
    m_position[2] = z;
    MarkDirty(kPositionDirty);
}

void AudioSource::SetDistances(float minimum, float maximum) {
    if (!m_3d || m_performance == nullptr) return;
    m_minimum = minimum;
    m_maximum = maximum;
    MarkDirty(kDistancesDirty);
}

void AudioSource::MarkDirty(unsigned what) {
    // Only the first change since the last commit puts the source in the device's list; later ones
    // just add flags.
    if (m_dirty == 0) m_performance->Device().MarkDirty(this);
    m_dirty |= what;
}

void AudioSource::ApplyDeferred() {
    const unsigned dirty = m_dirty;
    // Cleared for the next round, so that a change after this commit lists the source again.
    m_dirty = 0;
    if (m_performance == nullptr) return;
    if (dirty & kPositionDirty) {
        // Left-handed engine space to the output's right-handed space: z flips.
        alSource3f(m_source, AL_POSITION, m_position[0], m_position[1], -m_position[2]);
        // Kept in engine coordinates, without the flip. Slots 0 to 2 hold the position, 3 the
        // minimum and 4 the maximum distance.
        std::copy(m_position, m_position + 3, m_applied);
    }
    if (dirty & kDistancesDirty) {
        alSourcef(m_source, AL_REFERENCE_DISTANCE, m_minimum);
        alSourcef(m_source, AL_MAX_DISTANCE, m_maximum);
        m_applied[3] = m_minimum;
        m_applied[4] = m_maximum;
    }
}

void AudioSource::GetApplied(float position[3], float* minimum, float* maximum) const {
    std::copy(m_applied, m_applied + 3, position);
    if (minimum) *minimum = m_applied[3];
    if (maximum) *maximum = m_applied[4];
}

}  // namespace platform
