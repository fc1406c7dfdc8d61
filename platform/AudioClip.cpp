// Decoded sounds and their output buffers.
#include "platform/AudioClip.h"

#include <AL/al.h>

#include "platform/AudioDevice.h"

namespace platform {

// Builds PCM or MIDI clips and gives a PCM clip an OpenAL buffer when it is first asked for. The
// buffer is remembered with the serial of the output it was made on, and both Buffer and the
// destructor compare that serial before using it. The channel count must not be 0, since the
// samples are divided by it.
std::shared_ptr<AudioClip> AudioClip::MakePcm(int rate, int channels, std::vector<int16_t> samples) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->m_kind = Kind::Pcm;
    clip->m_rate = rate;
    clip->m_channels = channels;
    clip->m_samples = std::move(samples);
    // Drops an incomplete last frame: 7 stereo samples become 6.
    clip->m_samples.resize(clip->m_samples.size() - clip->m_samples.size() % size_t(channels));
    // Tested after the cut, so a single stereo sample also ends up as one silent frame.
    if (clip->m_samples.empty()) clip->m_samples.assign(size_t(channels), 0);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::MakeMidi(std::vector<uint8_t> smf) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->m_kind = Kind::Midi;
    clip->m_midi = std::move(smf);
    return clip;
}

AudioClip::~AudioClip() {
    // A buffer outlives nothing: the output that made it frees it when it
    // closes first.
    const AudioDevice* device = AudioDevice::Current();
    if (m_buffer != 0 && device != nullptr && device->Serial() == m_bufferOutput) {
        const ALuint buffer = m_buffer;
        alDeleteBuffers(1, &buffer);
    }
}

unsigned AudioClip::Buffer(HRESULT* result) {
    AudioDevice* device = AudioDevice::Current();
    if (m_kind != Kind::Pcm || device == nullptr) {
        if (result) *result = DMUS_E_NO_AUDIOPATH;
        return 0;
    }
    // A buffer made on an earlier output does not count, and a new one is made from the kept
    // samples.
    if (m_buffer != 0 && m_bufferOutput == device->Serial()) return m_buffer;
    // Clears any older error, so the check below sees only what these calls cause.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const ALenum format = m_channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, m_samples.data(), ALsizei(m_samples.size() * sizeof(int16_t)), m_rate);
    const ALenum failure = alGetError();
    if (failure != AL_NO_ERROR) {
        if (buffer != 0) alDeleteBuffers(1, &buffer);
        // Out of memory, or samples the output refuses (a rate it cannot take).
        if (result) *result = failure == AL_OUT_OF_MEMORY ? E_OUTOFMEMORY : DMUS_E_INVALIDFILE;
        return 0;
    }
    // Stored only after success, so a failed call can be tried again later.
    m_buffer = buffer;
    m_bufferOutput = device->Serial();
    if (result) *result = S_OK;
    return m_buffer;
}

}  // namespace platform
