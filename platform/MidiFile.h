// Standard MIDI files and their RIFF wrapper (RMI): unwrapping and a full
// structural check before any data reaches the synthesizer's player.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The SMF data inside an RMI file ("RIFF" size "RMID", then chunks, one of
// them "data"). False when there is no such chunk inside the file's bounds.
bool UnwrapRmi(const uint8_t* data, size_t size, std::vector<uint8_t>* smf);

// True for a standard MIDI file of format 0 or 1 with metrical timing whose
// every track parses inside its chunk up to its end-of-track event: delta
// times of at most
// four bytes, channel messages with their data bytes (running status
// allowed), meta and system-exclusive events whose lengths fit, and a tempo
// event of three bytes.
bool IsPlayableMidi(const uint8_t* data, size_t size);

}  // namespace platform
