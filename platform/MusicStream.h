// Music on one source: a MIDI synthesizer (FluidSynth with the General MIDI
// soundfont) renders the music a little ahead into a ring of output buffers
// that the source plays in turn. Repeats restart the music exactly when it
// ends; after the last one the notes ring out, then the stream is over.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/D3DResult.h"

namespace platform {

class MidiSynth;

class MusicStream {
public:
    // The synthesizer at the rate with its buffers; null with
    // DMUS_E_SYNTHNOTCONFIGURED when the synthesizer or the soundfont
    // cannot be loaded.
    static std::unique_ptr<MusicStream> Create(int rate, HRESULT* result);
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // Starts the music from its beginning for times plays and queues its
    // first part on the source (which is stopped and empty).
    bool Start(unsigned source, const std::vector<uint8_t>& smf, int times);
    // Keeps the source fed; restarts it when it ran dry before the music
    // was over. True while the music goes on, false once it has played out.
    bool Service(unsigned source);
    // Takes every buffer back from the stopped source and silences the
    // synthesizer.
    void Stop(unsigned source);

    // Seconds queued ahead of the listener at most.
    static constexpr double kAheadSeconds = 1.5;

private:
    MusicStream() = default;
    void Refill(unsigned source, int most);
    void Reclaim(unsigned source);

    std::unique_ptr<MidiSynth> m_synth;
    std::vector<unsigned> m_free;  // ALuint buffers not queued
    std::vector<unsigned> m_all;
    int m_queued = 0;
    int m_rate = 0;
    uint64_t m_output = 0;  // serial of the output the buffers belong to
    std::vector<float> m_scratch;
};

}  // namespace platform
