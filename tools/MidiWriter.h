// Writer of standard MIDI files (format 1, metrical timing) from notes, and
// of the RIFF wrapper of RMI files around them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

struct MidiNote {
    uint32_t start = 0;   // ticks from the start of the song
    uint32_t length = 0;  // ticks
    uint8_t key = 60;     // middle C
    uint8_t velocity = 100;
};

struct MidiPart {
    uint8_t channel = 0;  // 0 to 15 (9 is percussion)
    uint8_t program = 0;  // General MIDI instrument, 0-based
    uint8_t volume = 100;
    std::vector<MidiNote> notes;
};

struct MidiSong {
    uint16_t ticksPerQuarter = 480;
    uint32_t microsecondsPerQuarter = 500000;  // 120 beats a minute
    // The song lasts at least this many ticks (a rest at its end), else
    // until its last note ends.
    uint32_t lengthTicks = 0;
    std::vector<MidiPart> parts;
};

// The file: a tempo track, then one track per part.
std::string EncodeMidi(const MidiSong& song);
// The RMI file holding the MIDI data in its "data" chunk.
std::string WrapRmi(const std::string& smf);

}  // namespace datakit
