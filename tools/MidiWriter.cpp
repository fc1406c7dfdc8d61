// Standard MIDI files from notes.
#include "tools/MidiWriter.h"

#include <algorithm>

namespace datakit {
namespace {

// Turns a song into a standard MIDI file by collecting timed events per part, sorting them and
// writing them as track chunks with delta times. PartEvents also tracks the latest note end over
// all parts, so the parts must be encoded before the tempo track, which carries the song's full
// length. WrapRmi then puts finished MIDI bytes into a RIFF container, whose sizes are
// little-endian where those of MIDI are big-endian.
struct Event {
    uint32_t tick;
    int order;  // note-offs before note-ons at the same tick
    std::string bytes;
};

void PutBe32(std::string* out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(char((v >> shift) & 0xFF));
}

void PutLe32(std::string* out, uint32_t v) {
    for (int shift = 0; shift <= 24; shift += 8) out->push_back(char((v >> shift) & 0xFF));
}

// Seven bits go in each byte, highest group first, with the top bit set on all but the last: 300
// becomes 82 2C in hex. Five bytes hold any 32-bit value.
void PutVarLen(std::string* out, uint32_t v) {
    char bytes[5];
    int n = 0;
    bytes[n++] = char(v & 0x7F);
    while ((v >>= 7) != 0) bytes[n++] = char(0x80 | (v & 0x7F));
    while (n > 0) out->push_back(bytes[--n]);
}

std::string Track(std::vector<Event> events, uint32_t endTick) {
    // A stable sort keeps the program and volume events, which are added first at tick 0, ahead of
    // the notes.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::string body;
    uint32_t now = 0;
    for (const Event& e : events) {
        PutVarLen(&body, e.tick - now);
        now = e.tick;
        body += e.bytes;
    }
    // The end marker waits until endTick, or follows the last event at once when endTick is not
    // later.
    PutVarLen(&body, std::max(endTick, now) - now);
    // The length is given because the text ends in a zero byte.
    body += std::string("\xFF\x2F\x00", 3);
    std::string chunk = "MTrk";
    PutBe32(&chunk, uint32_t(body.size()));
    return chunk + body;
}

std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) out.push_back(char(v));
    return out;
}

std::vector<Event> PartEvents(const MidiPart& part, uint32_t* lastTick) {
    const int ch = part.channel & 0x0F;
    std::vector<Event> events = {{0, 0, Bytes({0xC0 | ch, part.program & 0x7F})},
                                 {0, 0, Bytes({0xB0 | ch, 7, part.volume & 0x7F})}};
    for (const MidiNote& note : part.notes) {
        // A note-on with velocity 0 means note-off in MIDI, hence the minimum of 1.
        events.push_back({note.start, 1, Bytes({0x90 | ch, note.key & 0x7F, std::max(1, note.velocity & 0x7F)})});
        events.push_back({note.start + note.length, 0, Bytes({0x80 | ch, note.key & 0x7F, 0})});
        *lastTick = std::max(*lastTick, note.start + note.length);
    }
    return events;
}

}  // namespace

std::string EncodeMidi(const MidiSong& song) {
    uint32_t last = 0;
    std::vector<std::string> tracks;
    for (const MidiPart& part : song.parts) {
        std::vector<Event> events = PartEvents(part, &last);
        tracks.push_back(Track(std::move(events), 0));
    }
    const uint32_t end = std::max(last, song.lengthTicks);
    const uint32_t tempo = song.microsecondsPerQuarter;
    // The tempo takes three bytes, high byte first: 500000 is 07 A1 20 in hex.
    std::vector<Event> tempoTrack = {{0, 0, Bytes({0xFF, 0x51, 0x03, int(tempo >> 16) & 0xFF, int(tempo >> 8) & 0xFF,
                                                   int(tempo) & 0xFF})}};
    std::string out = "MThd";
    PutBe32(&out, 6);
    out += Bytes({0, 1, 0, int(tracks.size() + 1), song.ticksPerQuarter >> 8, song.ticksPerQuarter & 0xFF});
    out += Track(std::move(tempoTrack), end);
    for (const std::string& t : tracks) out += t;
    return out;
}

std::string WrapRmi(const std::string& smf) {
    std::string data = "data";
    PutLe32(&data, uint32_t(smf.size()));
    data += smf;
    // RIFF chunks are padded to an even length, but the size written above leaves the pad byte
    // out.
    if (smf.size() & 1) data.push_back(0);
    std::string out = "RIFF";
    // The 4 counts the "RMID" tag; the rest is the data chunk with its own header and pad.
    PutLe32(&out, uint32_t(4 + data.size()));
    return out + "RMID" + data;
}

}  // namespace datakit
