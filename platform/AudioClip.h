// A decoded sound as the audio layer keeps it: 16-bit PCM samples (from a
// WAV file) or the data of a standard MIDI file, which a synthesizer turns
// into samples while it plays. PCM clips put their samples into one output
// buffer on first use.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/D3DResult.h"

namespace platform {

class AudioClip {
public:
    enum class Kind { Pcm, Midi };

    // Interleaved 16-bit samples of one or two channels at the rate. An
    // empty sound becomes one silent frame (it plays and ends at once).
    static std::shared_ptr<AudioClip> MakePcm(int rate, int channels, std::vector<int16_t> samples);
    // A validated standard MIDI file.
    static std::shared_ptr<AudioClip> MakeMidi(std::vector<uint8_t> smf);

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    Kind GetKind() const { return m_kind; }
    int Rate() const { return m_rate; }
    int Channels() const { return m_channels; }
    // Frames of a PCM clip (0 for MIDI).
    int64_t Frames() const { return m_channels > 0 ? int64_t(m_samples.size()) / m_channels : 0; }
    const std::vector<int16_t>& Samples() const { return m_samples; }
    const std::vector<uint8_t>& Midi() const { return m_midi; }

    // The output buffer of a PCM clip, made on first use on the open
    // output; 0 with the reason when it cannot be made.
    unsigned Buffer(HRESULT* result);

private:
    AudioClip() = default;

    Kind m_kind = Kind::Pcm;
    int m_rate = 0;
    int m_channels = 0;
    std::vector<int16_t> m_samples;
    std::vector<uint8_t> m_midi;
    unsigned m_buffer = 0;           // ALuint; 0 until made
    uint64_t m_bufferOutput = 0;     // serial of the output that made it
};

}  // namespace platform
