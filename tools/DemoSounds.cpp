// Recipes of the demo's effects and its tune.
#include "tools/DemoSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/KitFiles.h"
#include "tools/WavWriter.h"

namespace datakit {
namespace {

constexpr int kRate = 22050;
constexpr double kTwoPi = 6.283185307179586;
constexpr uint32_t kQuarter = 480;

// A mono sound of the given length from a function of time (seconds) that
// answers -1 to 1.
std::vector<int16_t> Synthesize(double seconds, const std::function<double(double)>& wave) {
    std::vector<int16_t> out(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < out.size(); ++i) {
        const double v = std::clamp(wave(double(i) / kRate), -1.0, 1.0);
        out[i] = static_cast<int16_t>(std::lround(v * 32767.0));
    }
    return out;
}

// Repeatable noise from -1 to 1.
class Noise {
public:
    double Next() {
        m_state = m_state * 1664525u + 1013904223u;
        return double(m_state >> 8) / double(1u << 23) - 1.0;
    }

private:
    uint32_t m_state = 12345;
};

std::vector<int16_t> Click(double hertz, double decay, double seconds, double level) {
    Noise noise;
    return Synthesize(seconds, [=, &noise](double t) mutable {
        const double tick = t < 0.002 ? 0.3 * noise.Next() : 0.0;
        return level * (std::sin(kTwoPi * hertz * t) + tick) * std::exp(-t / decay);
    });
}

std::vector<int16_t> TwoToneClick() {
    return Synthesize(0.035, [](double t) {
        return 0.45 * (std::sin(kTwoPi * 1200 * t) + 0.5 * std::sin(kTwoPi * 2400 * t)) * std::exp(-t / 0.01);
    });
}

// A thud: a falling pitch with a quick knock of noise.
std::vector<int16_t> Bounce() {
    Noise noise;
    double phase = 0;
    double smooth = 0;
    return Synthesize(0.22, [&](double t) {
        const double hertz = 55.0 + 105.0 * std::exp(-t / 0.05);
        phase += kTwoPi * hertz / kRate;
        smooth += 0.2 * (noise.Next() - smooth);
        const double attack = std::min(1.0, t / 0.003);
        return 0.8 * attack * std::exp(-t / 0.07) * (std::sin(phase) + 0.6 * smooth * std::exp(-t / 0.02));
    });
}

// Two seconds of a soft drone; every partial and the swell fit a whole
// number of cycles, so the end runs into the start without a seam.
std::vector<int16_t> Hum() {
    return Synthesize(2.0, [](double t) {
        const double swell = 0.75 + 0.25 * std::sin(kTwoPi * 1.0 * t);
        const double tone = std::sin(kTwoPi * 110 * t) + 0.6 * std::sin(kTwoPi * 165 * t) +
                            0.35 * std::sin(kTwoPi * 220 * t) + 0.15 * std::sin(kTwoPi * 330 * t);
        return 0.07 * swell * tone;
    });
}

// Half a second of paws on the ground: four soft knocks, the loop the
// player's walk sound repeats.
std::vector<int16_t> PawSteps() {
    Noise noise;
    double smooth = 0;
    return Synthesize(0.5, [&](double t) {
        const double since = std::fmod(t, 0.125);
        smooth += 0.15 * (noise.Next() - smooth);
        const double knock = std::sin(kTwoPi * 110 * since) * std::exp(-since / 0.012);
        const double scuff = smooth * std::exp(-since / 0.02);
        return 0.9 * (knock + 0.8 * scuff) * std::min(1.0, since / 0.002);
    });
}

// A dog's howl: a tone that rises, holds with a waver and falls away.
std::vector<int16_t> Howl() {
    double phase = 0;
    return Synthesize(1.6, [&](double t) {
        const double rise = std::min(1.0, t / 0.35);
        const double hertz = 330 + 260 * rise - 140 * std::max(0.0, t - 1.1) / 0.5 + 9 * std::sin(kTwoPi * 5.5 * t);
        phase += kTwoPi * hertz / kRate;
        const double swell = std::min(1.0, t / 0.15) * std::min(1.0, (1.6 - t) / 0.4);
        return 0.35 * swell * (std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase));
    });
}

// A bell of two partials: a tree marked.
std::vector<int16_t> Chime() {
    return Synthesize(0.7, [](double t) {
        return 0.3 * (std::sin(kTwoPi * 880 * t) + 0.6 * std::sin(kTwoPi * 1320 * t)) * std::exp(-t / 0.18);
    });
}

// A quick rising gulp: a drink from the bowl.
std::vector<int16_t> Gulp() {
    double phase = 0;
    return Synthesize(0.22, [&](double t) {
        phase += kTwoPi * (180 + 900 * t) / kRate;
        return 0.5 * std::sin(phase) * std::sin(kTwoPi * t / 0.44);
    });
}

// ---- The tune ----

struct Step {
    int key;       // MIDI key; 0 is a rest
    double beats;  // length in quarters
};

// C=0 ... B=11 plus octave: Key(0, 5) is C5 (72).
int Key(int pitch, int octave) { return 12 * (octave + 1) + pitch; }
enum { C = 0, D = 2, E = 4, F = 5, G = 7, A = 9, B = 11 };

const std::vector<Step>& Melody() {
    static const std::vector<Step> melody = {
        {Key(E, 5), 1}, {Key(G, 5), 1}, {Key(C, 6), 1.5}, {Key(B, 5), 0.5},
        {Key(A, 5), 2}, {Key(E, 5), 1}, {Key(C, 5), 1},
        {Key(F, 5), 1}, {Key(A, 5), 1}, {Key(C, 6), 1}, {Key(A, 5), 1},
        {Key(G, 5), 3}, {Key(D, 5), 1},
        {Key(E, 5), 1}, {Key(G, 5), 1}, {Key(C, 6), 1}, {Key(D, 6), 1},
        {Key(B, 5), 2}, {Key(G, 5), 1}, {Key(E, 5), 1},
        {Key(A, 5), 1}, {Key(F, 5), 1}, {Key(G, 5), 1}, {Key(B, 5), 1},
        {Key(C, 6), 4},
        {Key(C, 6), 1}, {Key(B, 5), 0.5}, {Key(A, 5), 0.5}, {Key(E, 5), 2},
        {Key(F, 5), 1}, {Key(G, 5), 1}, {Key(A, 5), 2},
        {Key(G, 5), 1}, {Key(E, 5), 1}, {Key(C, 5), 2},
        {Key(D, 5), 1}, {Key(E, 5), 1}, {Key(G, 5), 2},
        {Key(A, 5), 1}, {Key(C, 6), 1}, {Key(E, 6), 2},
        {Key(D, 6), 1}, {Key(C, 6), 1}, {Key(A, 5), 2},
        {Key(B, 5), 1}, {Key(D, 6), 1}, {Key(G, 5), 1}, {Key(B, 5), 1},
        {Key(C, 6), 3}, {0, 1},
    };
    return melody;
}

// One chord root a half bar (pitch class), and whether the chord is minor.
struct Chord {
    int root;
    bool minor;
};

std::vector<Chord> Harmony() {
    const Chord c{C, false}, am{A, true}, f{F, false}, g{G, false}, em{E, true};
    const Chord bars[16][2] = {{c, c},   {am, am}, {f, f}, {g, g}, {c, c},   {em, em}, {f, g}, {c, c},
                               {am, am}, {f, f},   {c, c}, {g, g}, {am, am}, {f, f},   {g, g}, {c, c}};
    std::vector<Chord> halves;
    for (const auto& bar : bars) halves.insert(halves.end(), {bar[0], bar[1]});
    return halves;
}

MidiPart MelodyPart() {
    MidiPart flute{0, 73, 100, {}};
    uint32_t at = 0;
    for (const Step& s : Melody()) {
        const uint32_t length = uint32_t(s.beats * kQuarter);
        if (s.key != 0) flute.notes.push_back({at, length - 30, uint8_t(s.key), 96});
        at += length;
    }
    return flute;
}

// Guitar: the chord broken in eighths; bass: root and fifth.
void AccompanimentParts(MidiPart* guitar, MidiPart* bass) {
    uint32_t at = 0;
    for (const Chord& chord : Harmony()) {
        const int third = chord.minor ? 3 : 4;
        const int root = Key(chord.root, 3);
        const int pattern[4] = {root, root + 7, root + 12 + third, root + 7};
        for (int i = 0; i < 4; ++i) guitar->notes.push_back({at + uint32_t(i) * kQuarter / 2, kQuarter / 2, uint8_t(pattern[i]), 70});
        bass->notes.push_back({at, kQuarter * 3 / 2, uint8_t(Key(chord.root, 2)), 90});
        at += 2 * kQuarter;
    }
}

bool WriteWav(const std::string& out, const char* relative, const std::vector<int16_t>& samples, std::string* error) {
    if (WriteWholeFile(out + "/" + ToRealRelative(relative), EncodeWav16(samples, kRate, 1))) return true;
    *error = std::string("cannot write ") + relative;
    return false;
}

}  // namespace

MidiSong DemoTownTune() {
    MidiSong song;
    song.ticksPerQuarter = kQuarter;
    song.microsecondsPerQuarter = 625000;  // 96 beats a minute
    song.lengthTicks = 64 * kQuarter;
    MidiPart guitar{1, 24, 90, {}};
    MidiPart bass{2, 32, 100, {}};
    AccompanimentParts(&guitar, &bass);
    song.parts = {MelodyPart(), guitar, bass};
    return song;
}

bool WriteDemoSounds(const std::string& out, std::string* error) {
    if (!WriteWav(out, "sound\\click.wav", Click(1800, 0.006, 0.025, 0.6), error) ||
        !WriteWav(out, "sound\\click2.wav", TwoToneClick(), error) ||
        !WriteWav(out, "sound\\click3.wav", Click(2600, 0.004, 0.02, 0.4), error) ||
        !WriteWav(out, "sound\\bounce.wav", Bounce(), error) || !WriteWav(out, "sound\\hum.wav", Hum(), error) ||
        !WriteWav(out, "sound\\howl.wav", Howl(), error) || !WriteWav(out, "sound\\chime.wav", Chime(), error) ||
        !WriteWav(out, "sound\\gulp.wav", Gulp(), error) || !WriteWav(out, "rulvan\\walk.wav", PawSteps(), error)) {
        return false;
    }
    if (!WriteWholeFile(out + "/music/town.mid", EncodeMidi(DemoTownTune()))) {
        *error = "cannot write music\\town.mid";
        return false;
    }
    return true;
}

}  // namespace datakit
