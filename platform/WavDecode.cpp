// SDL's WAV reader and converter.
#include "platform/WavDecode.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// Decodes a WAV file held in memory into 16-bit samples. DecodeWav has the chunk sizes cut to fit
// in a copy of the file, lets SDL read that copy, and passes SDL's audio to ConvertTo16, which
// fills the result. A failing step returns false and leaves its reason in the error string if the
// caller gave one.
void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// SDL sets aside as much memory as a chunk claims before it reads it; in a
// copy of the file no chunk claims more than the file still holds.
std::vector<uint8_t> ClampChunkSizes(const uint8_t* data, size_t size) {
    std::vector<uint8_t> copy(data, data + size);
    if (size < 12) return copy;
    PutLe32(&copy[4], uint32_t(size - 8));
    // The first chunk follows the 12 bytes of RIFF tag, size and form type.
    size_t at = 12;
    while (at + 8 <= size) {
        const size_t left = size - (at + 8);
        const uint32_t claimed = Le32(&copy[at + 4]);
        if (claimed > left) {
            // In a 100-byte file a chunk at 36 has 100 - 44 = 56 bytes left, so a claim of 1000
            // becomes 56. Nothing can follow it, hence the break.
            PutLe32(&copy[at + 4], uint32_t(left));
            break;
        }
        // Chunks are padded to an even length: a claim of 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + size_t(claimed) + (claimed & 1);
    }
    return copy;
}

void SetError(std::string* error, const char* text) {
    if (error) *error = text ? text : "";
}

// Converts SDL's decoded audio to interleaved signed 16-bit of one or two
// channels at the same rate.
bool ConvertTo16(const SDL_AudioSpec& audio, const Uint8* data, Uint32 length, DecodedWav* out, std::string* error) {
    const Uint8 channels = audio.channels > 2 ? 2 : audio.channels;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, audio.format, audio.channels, audio.freq, AUDIO_S16SYS, channels, audio.freq) < 0) {
        SetError(error, SDL_GetError());
        return false;
    }
    // SDL converts in place, so the buffer must hold the largest stage; len_mult is that growth
    // over the input.
    const uint64_t grown = uint64_t(length) * uint64_t(cvt.len_mult);
    if (cvt.len_mult <= 0 || grown > kMaxDecodedWavBytes) {
        SetError(error, "sound too large");
        return false;
    }
    std::vector<Uint8> work(size_t(grown) + 16);
    if (length > 0) std::memcpy(work.data(), data, length);
    cvt.buf = work.data();
    cvt.len = int(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        SetError(error, SDL_GetError());
        return false;
    }
    // len_cvt is set by the conversion itself; without one the input length stands.
    const size_t bytes = cvt.needed ? size_t(cvt.len_cvt) : size_t(length);
    out->rate = audio.freq;
    out->channels = channels;
    out->samples.resize(std::min(bytes, work.size()) / sizeof(int16_t));
    if (!out->samples.empty()) std::memcpy(out->samples.data(), work.data(), out->samples.size() * sizeof(int16_t));
    return true;
}

}  // namespace

bool DecodeWav(const uint8_t* data, size_t size, DecodedWav* out, std::string* error) {
    // The size limit is there because SDL takes the length as an int.
    if (data == nullptr || size == 0 || size > size_t(INT32_MAX)) {
        SetError(error, "no data");
        return false;
    }
    // SDL's stream reads from this memory without copying it, so it must live until the loading is
    // done.
    const std::vector<uint8_t> clamped = ClampChunkSizes(data, size);
    SDL_RWops* stream = SDL_RWFromConstMem(clamped.data(), int(clamped.size()));
    if (stream == nullptr) {
        SetError(error, SDL_GetError());
        return false;
    }
    SDL_AudioSpec audio;
    Uint8* decoded = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the stream, on failure too, so it is not closed here.
    if (SDL_LoadWAV_RW(stream, 1, &audio, &decoded, &length) == nullptr) {
        SetError(error, SDL_GetError());
        return false;
    }
    bool ok = audio.channels >= 1 && audio.freq > 0;
    if (!ok) SetError(error, "no channels");
    if (ok) ok = ConvertTo16(audio, decoded, length, out, error);
    SDL_FreeWAV(decoded);
    return ok;
}

}  // namespace platform
