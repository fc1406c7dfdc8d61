// Reading the structure of MIDI and RMI files.
#include "platform/MidiFile.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// Checks MIDI bytes before playback and takes MIDI data out of a RIFF wrapper. UnwrapRmi walks the
// RIFF chunks and copies out the first data chunk it meets. IsPlayableMidi checks the header,
// walks the chunks after it and gives track bodies to a TrackReader, which steps through their
// events. The helpers read numbers byte by byte, so alignment does not matter: MIDI fields come
// high byte first, RIFF sizes low byte first. They do no bounds checks; callers make sure the
// bytes exist.
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// A cursor over one track's events.
class TrackReader {
public:
    TrackReader(const uint8_t* data, size_t size) : m_p(data), m_end(data + size) {}

    // Alternates delta time and event. Bytes after the end-of-track event but inside the chunk are
    // not looked at.
    bool ReadAll() {
        while (m_p < m_end) {
            if (!ReadVarLen(nullptr) || !ReadEvent()) return false;
            if (m_ended) return true;
        }
        return false;  // every track ends with its end-of-track event
    }

private:
    // Collects seven bits per byte, high group first, until a byte has its top bit clear: 0x81
    // 0x48 gives 1 << 7 | 0x48 = 200. A null value drops the number but still moves the cursor.
    bool ReadVarLen(uint32_t* value) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            if (m_p >= m_end) return false;
            const uint8_t b = *m_p++;
            v = v << 7 | (b & 0x7F);
            if ((b & 0x80) == 0) {
                if (value) *value = v;
                return true;
            }
        }
        return false;
    }
    bool Skip(uint32_t count) {
        // Compares with the bytes left before moving, so a huge count cannot carry m_p past m_end.
        if (size_t(m_end - m_p) < count) return false;
        m_p += count;
        return true;
    }
    bool ReadMeta() {
        if (m_p >= m_end) return false;
        const uint8_t type = *m_p++;
        uint32_t length = 0;
        if (!ReadVarLen(&length)) return false;
        if (type == 0x51 && length != 3) return false;  // tempo
        // The flag alone does not pass the track: Skip must still succeed, so an end event whose
        // length overruns the chunk fails.
        if (type == 0x2F) m_ended = true;
        return Skip(length);
    }
    bool ReadEvent() {
        if (m_p >= m_end) return false;
        uint8_t status = *m_p;
        if (status & 0x80) {
            ++m_p;
        } else if (m_running == 0) {
            return false;  // data byte without a status
        } else {
            // Running status: the byte just seen is the first data byte, so it stays unread for
            // the loop below.
            status = m_running;
        }
        if (status == 0xFF) return ReadMeta();
        if (status == 0xF0 || status == 0xF7) {
            m_running = 0;
            uint32_t length = 0;
            return ReadVarLen(&length) && Skip(length);
        }
        if (status >= 0xF0) return false;  // no other system message belongs in a file
        m_running = status;
        const uint8_t kind = status & 0xF0;
        // Program change and channel pressure carry one data byte, the other channel messages two.
        const uint32_t bytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        for (uint32_t i = 0; i < bytes; ++i) {
            if (m_p >= m_end || (*m_p & 0x80)) return false;
            ++m_p;
        }
        return true;
    }

    const uint8_t* m_p;
    const uint8_t* m_end;
    uint8_t m_running = 0;
    bool m_ended = false;
};

}  // namespace

bool UnwrapRmi(const uint8_t* data, size_t size, std::vector<uint8_t>* smf) {
    if (data == nullptr || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "RMID", 4) != 0)
        return false;
    // The RIFF size may claim more than the file holds: trust the file.
    const size_t end = std::min<size_t>(size, size_t(Le32(data + 4)) + 8);
    size_t at = 12;
    while (at + 8 <= end) {
        const size_t length = Le32(data + at + 4);
        const size_t body = at + 8;
        if (length > end - body) return false;
        if (std::memcmp(data + at, "data", 4) == 0) {
            smf->assign(data + body, data + body + length);
            return true;
        }
        at = body + length + (length & 1);  // chunks are padded to even sizes
    }
    return false;
}

bool IsPlayableMidi(const uint8_t* data, size_t size) {
    if (data == nullptr || size < 14 || std::memcmp(data, "MThd", 4) != 0) return false;
    const uint32_t headerLength = Be32(data + 4);
    // Six bytes cover the three fields read below. A longer header is accepted and skipped by its
    // length.
    if (headerLength < 6 || headerLength > size - 8) return false;
    const uint16_t format = Be16(data + 8);
    const uint16_t tracks = Be16(data + 10);
    const uint16_t division = Be16(data + 12);
    // A set top bit in division means SMPTE time instead of ticks per quarter note.
    if (format > 1 || tracks == 0 || division == 0 || (division & 0x8000)) return false;
    size_t at = 8 + size_t(headerLength);
    int found = 0;
    while (found < tracks && at + 8 <= size) {
        const size_t length = Be32(data + at + 4);
        const size_t body = at + 8;
        if (length > size - body) return false;
        if (std::memcmp(data + at, "MTrk", 4) == 0) {
            TrackReader track(data + body, length);
            if (!track.ReadAll()) return false;
            ++found;
        }
        at = body + length;
    }
    // Chunks with other names are passed over uncounted, so a file with fewer tracks than its
    // header claims fails here.
    return found == tracks;
}

}  // namespace platform
