// Performances: groups of sources and their end notifications.
#include "platform/AudioPerformance.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alext.h>

#include "platform/AudioDevice.h"
#include "platform/AudioSource.h"
#include "platform/MusicStream.h"

namespace platform {
namespace {

// Creates sources, services them and collects the ends of their finished plays. The caller owns
// each source; the performance keeps plain pointers, and each source stores its place in that list
// so it can be removed without a search. Pump services the active ones, a play that finishes posts
// an end, and TakeEnd hands the ends out oldest first. Play ids come from one counter shared by
// all performances.
uint64_t g_lastPlayId = 0;
// Idle synthesizers kept at most (each holds its soundfont in memory).
constexpr size_t kMostIdleMusic = 2;

// The settings every new source starts with.
void SetUpSource(ALuint source, bool threeD) {
    if (threeD) {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
        alSourcef(source, AL_REFERENCE_DISTANCE, 1.0f);
        alSourcef(source, AL_MAX_DISTANCE, 1.0e9f);
        // Stereo sounds are mixed down and placed like mono ones.
        alSourcei(source, AL_SOURCE_SPATIALIZE_SOFT, AL_TRUE);
    } else {
        // Relative and at position zero, the source sits on the listener and follows it; the zero
        // rolloff turns distance attenuation off.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
}

}  // namespace

AudioPerformance::AudioPerformance(AudioDevice& device) : m_device(&device) {}

AudioPerformance::~AudioPerformance() {
    // Cut from the back: each source leaves the list as it goes.
    while (!m_sources.empty()) m_sources.back()->CutLoose();
    // Comes after the loop because CutLoose hands its stream to this list.
    m_idleMusic.clear();
}

std::unique_ptr<AudioSource> AudioPerformance::CreateSource(bool threeD, HRESULT* result) {
    // Clears any older error, so the check below sees only what alGenSources did.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0) {
        if (result) *result = DMUS_E_AUDIOPATHS_IN_USE;
        return nullptr;
    }
    SetUpSource(source, threeD);
    std::unique_ptr<AudioSource> made(new AudioSource(this, source, threeD));
    made->m_index = m_sources.size();
    m_sources.push_back(made.get());
    if (result) *result = S_OK;
    return made;
}

void AudioPerformance::Remove(AudioSource* source) {
    const size_t index = source->m_index;
    if (index >= m_sources.size() || m_sources[index] != source) return;
    // The last source fills the gap, so the order may change. Removing index 1 from A, B, C, D
    // leaves A, D, C, with D's index now 1. If the source is itself the last, it is copied onto
    // itself and then popped.
    m_sources[index] = m_sources.back();
    m_sources[index]->m_index = index;
    m_sources.pop_back();
}

void AudioPerformance::StopAll() {
    for (AudioSource* source : m_sources) source->Stop();
}

void AudioPerformance::Pump() {
    const double now = m_device->Now();
    for (AudioSource* source : m_sources) {
        // A play that ends in here goes idle and posts its end but stays in the list, so the loop
        // remains valid.
        if (source->IsActive()) source->Service(now);
    }
}

bool AudioPerformance::TakeEnd(AudioEnd* end) {
    if (m_ends.empty()) return false;
    *end = m_ends.front();
    m_ends.pop_front();
    return true;
}

void AudioPerformance::PostEnd(uint64_t playId, const std::shared_ptr<AudioClip>& clip) {
    // The end holds the clip weakly, so an end nobody has taken does not keep the clip alive.
    m_ends.push_back({playId, clip});
}

// Counts from 1, which leaves 0 free to mean no play.
uint64_t AudioPerformance::NextPlayId() { return ++g_lastPlayId; }

void AudioPerformance::KeepIdleMusic(std::unique_ptr<MusicStream> stream) {
    // A stream over the limit is destroyed when the parameter goes out of scope.
    if (stream != nullptr && m_idleMusic.size() < kMostIdleMusic) m_idleMusic.push_back(std::move(stream));
}

std::unique_ptr<MusicStream> AudioPerformance::TakeIdleMusic() {
    if (m_idleMusic.empty()) return nullptr;
    std::unique_ptr<MusicStream> stream = std::move(m_idleMusic.back());
    m_idleMusic.pop_back();
    return stream;
}

}  // namespace platform
