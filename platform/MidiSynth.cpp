// FluidSynth behind one small synthesizer.
#include "platform/MidiSynth.h"

#include <fluidsynth.h>

#include <algorithm>

#include "platform/AudioDevice.h"

namespace platform {
namespace {

// Rendering steps: the player follows the synthesizer's own blocks, so a
// repeat starts within one step of the end it follows.
constexpr int kStepFrames = 64;
// The longest ring-out after the last play.
constexpr double kMostTailSeconds = 3.0;
// The synthesizer's output level (its default is very quiet).
constexpr double kGain = 1.0;

// Built on first use, so it is ready even for callers that run during static initialisation. A new
// path affects synthesizers created afterwards, since Create reads it when it loads the soundfont.
std::string& SoundFontPath() {
    static std::string path = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    return path;
}

void ReportSynthError(int level, const char* message, void*) {
    // FluidSynth numbers its levels from the most severe upwards, so this lets panics and errors
    // through.
    if (level <= FLUID_ERR) ReportAudio("Synthesizer: %s", message);
}

void RouteSynthLog() {
    static bool routed = false;
    if (routed) return;
    routed = true;
    fluid_set_log_function(FLUID_PANIC, ReportSynthError, nullptr);
    fluid_set_log_function(FLUID_ERR, ReportSynthError, nullptr);
    // A null handler silences the level.
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
}

fluid_synth_t* Synth(void* p) { return static_cast<fluid_synth_t*>(p); }
fluid_player_t* Player(void* p) { return static_cast<fluid_player_t*>(p); }

}  // namespace

void SetSoundFontPath(const std::string& path) { SoundFontPath() = path; }
const std::string& GetSoundFontPath() { return SoundFontPath(); }

std::unique_ptr<MidiSynth> MidiSynth::Create(int rate) {
    RouteSynthLog();
    // The object owns each handle as soon as it exists, so any early return below lets the
    // destructor release what was made so far.
    std::unique_ptr<MidiSynth> made(new MidiSynth());
    fluid_settings_t* settings = new_fluid_settings();
    if (settings == nullptr) return nullptr;
    made->m_settings = settings;
    // One thread: the player runs on the rendered samples, not on a timer.
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    // The rate has to be in the settings before the synthesizer is built from them.
    fluid_settings_setnum(settings, "synth.sample-rate", double(rate));
    fluid_settings_setnum(settings, "synth.gain", kGain);
    made->m_synth = new_fluid_synth(settings);
    if (made->m_synth == nullptr) return nullptr;
    if (fluid_synth_sfload(Synth(made->m_synth), SoundFontPath().c_str(), 1) == FLUID_FAILED) return nullptr;
    made->m_rate = rate;
    return made;
}

MidiSynth::~MidiSynth() {
    // Reverse order of creation: the player uses the synthesizer, and the synthesizer uses the
    // settings.
    if (m_player) delete_fluid_player(Player(m_player));
    if (m_synth) delete_fluid_synth(Synth(m_synth));
    if (m_settings) delete_fluid_settings(static_cast<fluid_settings_t*>(m_settings));
}

// Each play gets a fresh player, which begins at the first tick. The file is taken from m_smf,
// kept by Start so that repeats can load it again.
bool MidiSynth::StartPlayer() {
    if (m_player) delete_fluid_player(Player(m_player));
    m_player = new_fluid_player(Synth(m_synth));
    if (m_player == nullptr) return false;
    if (fluid_player_add_mem(Player(m_player), m_smf.data(), m_smf.size()) != FLUID_OK) return false;
    return fluid_player_play(Player(m_player)) == FLUID_OK;
}

bool MidiSynth::Start(const std::vector<uint8_t>& smf, int times) {
    fluid_synth_system_reset(Synth(m_synth));
    m_smf = smf;
    // With times = 2, the first end leaves 1 and restarts the player; the second leaves 0 and
    // begins the tail. Zero or negative counts become one play.
    m_playsLeft = std::max(1, times);
    m_tailFrames = -1;
    m_finished = !StartPlayer();
    return !m_finished;
}

bool MidiSynth::PlayerAtEnd() const {
    // The player itself reports its end only seconds later (it lets the
    // notes ring); the song's end is its last tick.
    fluid_player_t* player = Player(m_player);
    // The total stays zero until the player has loaded the file; until then its status decides.
    const int total = fluid_player_get_total_ticks(player);
    if (total > 0) return fluid_player_get_current_tick(player) >= total;
    return fluid_player_get_status(player) == FLUID_PLAYER_DONE;
}

// Runs after each rendered step and moves the stream from playing to tail to finished. The tail
// ends when no voice sounds or at the time limit: at 44100 Hz that is 132300 frames, reached on
// the 2068th step of 64.
void MidiSynth::StepAfterBlock(int frames) {
    if (m_tailFrames >= 0) {
        m_tailFrames += frames;
        const bool quiet = fluid_synth_get_active_voice_count(Synth(m_synth)) == 0;
        if (quiet || m_tailFrames >= int64_t(kMostTailSeconds * m_rate)) m_finished = true;
        return;
    }
    if (!PlayerAtEnd()) return;
    if (--m_playsLeft > 0) {
        // If the restart fails, entering the tail lets sounding notes fade and keeps PlayerAtEnd
        // from being called again, as m_player may now be null.
        if (!StartPlayer()) m_tailFrames = 0;
        return;
    }
    m_tailFrames = 0;
}

int MidiSynth::Render(float* out, int frames) {
    int done = 0;
    while (done < frames && !m_finished) {
        const int step = std::min(kStepFrames, frames - done);
        float* at = out + 2 * done;
        // Both channels go into the same array, left from index 0 and right from index 1, each
        // advancing by 2. A request for 100 frames takes steps of 64 and 36.
        fluid_synth_write_float(Synth(m_synth), step, at, 0, 2, at, 1, 2);
        done += step;
        StepAfterBlock(step);
    }
    return done;
}

void MidiSynth::Silence() {
    if (m_player) fluid_player_stop(Player(m_player));
    fluid_synth_all_sounds_off(Synth(m_synth), -1);
    // Render now returns 0 until the next Start. The stopped player is kept until then or until
    // destruction.
    m_finished = true;
}

}  // namespace platform
