// Streaming a synthesizer into a ring of output buffers.
#include "platform/MusicStream.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alext.h>

#include "platform/AudioDevice.h"
#include "platform/MidiSynth.h"

namespace platform {
namespace {

// Feeds rendered music to an OpenAL source through a fixed set of buffers. Create makes the
// synthesizer and buffers, Start queues the first chunks, and regular Service calls take back
// played buffers and refill them. A buffer is either in m_free or on the source, with m_queued
// counting the latter. Start does not start playback itself; the first Service call on the idle
// source does. Stop must detach the buffers before destruction, because OpenAL will not delete a
// buffer still in use.
constexpr int kChunkFrames = 1024;
// Chunks rendered by one service while the stream is not starving; a
// stream that ran dry is filled up at once.
constexpr int kChunksPerService = 8;

}  // namespace

std::unique_ptr<MusicStream> MusicStream::Create(int rate, HRESULT* result) {
    AudioDevice* device = AudioDevice::Current();
    std::unique_ptr<MusicStream> made(new MusicStream());
    made->m_synth = device != nullptr ? MidiSynth::Create(rate) : nullptr;
    if (made->m_synth == nullptr) {
        if (result) *result = DMUS_E_SYNTHNOTCONFIGURED;
        return nullptr;
    }
    made->m_rate = rate;
    made->m_output = device->Serial();
    // At 44100 Hz this is 66150 / 1024 = 64, plus 1, so 65 buffers.
    const int count = int(kAheadSeconds * rate) / kChunkFrames + 1;
    made->m_all.resize(size_t(count));
    alGenBuffers(ALsizei(count), made->m_all.data());
    made->m_free = made->m_all;
    made->m_scratch.resize(size_t(2 * kChunkFrames));
    if (result) *result = S_OK;
    return made;
}

MusicStream::~MusicStream() {
    const AudioDevice* device = AudioDevice::Current();
    // Buffer names mean something only on the output that made them. After a change of device the
    // same numbers could belong to someone else, so they are left alone.
    if (!m_all.empty() && device != nullptr && device->Serial() == m_output) {
        alDeleteBuffers(ALsizei(m_all.size()), m_all.data());
    }
}

bool MusicStream::Start(unsigned source, const std::vector<uint8_t>& smf, int times) {
    if (!m_synth->Start(smf, times)) return false;
    Refill(source, kChunksPerService);
    return true;
}

void MusicStream::Refill(unsigned source, int most) {
    // Stops at the limit, when no buffer is free or when the music is finished. The last chunk may
    // be short, and just its rendered frames are uploaded.
    for (int i = 0; i < most && !m_free.empty() && !m_synth->Finished(); ++i) {
        const int frames = m_synth->Render(m_scratch.data(), kChunkFrames);
        if (frames <= 0) break;
        const ALuint buffer = m_free.back();
        m_free.pop_back();
        alBufferData(buffer, AL_FORMAT_STEREO_FLOAT32, m_scratch.data(), ALsizei(frames * 2 * sizeof(float)), m_rate);
        alSourceQueueBuffers(source, 1, &buffer);
        ++m_queued;
    }
}

void MusicStream::Reclaim(unsigned source) {
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        m_free.push_back(buffer);
        --m_queued;
    }
}

bool MusicStream::Service(unsigned source) {
    ALint state = AL_PLAYING;
    // Read before the refill, so the decision below rests on what the source was doing on entry. A
    // source that has stopped reports its whole queue as processed, so Reclaim empties it.
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    Reclaim(source);
    const bool dry = state != AL_PLAYING;
    Refill(source, dry ? int(m_all.size()) : kChunksPerService);
    if (!dry) return true;
    // Nothing could be refilled, so the synthesizer has no more music. While the source still
    // plays its last buffers, the line above keeps answering true.
    if (m_queued == 0) return false;  // played out
    alSourcePlay(source);             // ran dry (a long frame): carry on
    return true;
}

void MusicStream::Stop(unsigned source) {
    alSourceStop(source);
    // Detaching buffer 0 clears the whole queue at once, which OpenAL allows only on a source that
    // is not playing. That is why all buffers can be marked free without unqueuing them.
    alSourcei(source, AL_BUFFER, 0);
    m_free = m_all;
    m_queued = 0;
    m_synth->Silence();
}

}  // namespace platform
