// A MIDI synthesizer for one stream: FluidSynth with a General MIDI
// soundfont, driven by its own sample clock (no timer thread), playing one
// standard MIDI file a counted number of times.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The soundfont every synthesizer loads (the timgm6mb-soundfont package's
// by default); a test may point it elsewhere.
void SetSoundFontPath(const std::string& path);
const std::string& GetSoundFontPath();

class MidiSynth {
public:
    // Null when the synthesizer cannot be made or the soundfont not loaded.
    static std::unique_ptr<MidiSynth> Create(int rate);
    ~MidiSynth();
    MidiSynth(const MidiSynth&) = delete;
    MidiSynth& operator=(const MidiSynth&) = delete;

    // Resets the synthesizer and starts the file for times plays (at least
    // one). False when the file cannot be handed to the player.
    bool Start(const std::vector<uint8_t>& smf, int times);
    // Renders up to frames of interleaved stereo into out and answers how
    // many carry music: fewer than asked (0 at last) once every play has
    // ended and the last notes have rung out.
    int Render(float* out, int frames);
    bool Finished() const { return m_finished; }
    // Every sound off at once; the music is over.
    void Silence();

private:
    MidiSynth() = default;
    bool StartPlayer();
    bool PlayerAtEnd() const;
    void StepAfterBlock(int frames);

    void* m_settings = nullptr;  // fluid_settings_t
    void* m_synth = nullptr;     // fluid_synth_t
    void* m_player = nullptr;    // fluid_player_t
    std::vector<uint8_t> m_smf;
    int m_playsLeft = 0;
    int m_rate = 0;
    int64_t m_tailFrames = -1;  // frames rendered after the last play; -1 while playing
    bool m_finished = true;
};

}  // namespace platform
