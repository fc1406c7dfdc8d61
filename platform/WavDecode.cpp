// SDL's WAV reader and converter.
#include "platform/WavDecode.h"

#include <SDL.h>

#include <cstring>

namespace platform {
namespace {

void SetError(std::string* error, const char* text) {
    if (error) *error = text ? text : "";
}

// Converts SDL's decoded audio to interleaved signed 16-bit of one or two
// channels at the same rate.
bool ConvertTo16(const SDL_AudioSpec& spec, const Uint8* data, Uint32 length, DecodedWav* out, std::string* error) {
    const Uint8 channels = spec.channels > 2 ? 2 : spec.channels;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, channels, spec.freq) < 0) {
        SetError(error, SDL_GetError());
        return false;
    }
    const uint64_t grown = uint64_t(length) * uint64_t(cvt.len_mult);
    if (cvt.len_mult <= 0 || grown > kMaxDecodedWavBytes) {
        SetError(error, "sound too large");
        return false;
    }
    std::vector<Uint8> work(size_t(grown) + 16);
    std::memcpy(work.data(), data, length);
    cvt.buf = work.data();
    cvt.len = int(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        SetError(error, SDL_GetError());
        return false;
    }
    const size_t bytes = cvt.needed ? size_t(cvt.len_cvt) : size_t(length);
    out->rate = spec.freq;
    out->channels = channels;
    out->samples.resize(bytes / sizeof(int16_t));
    std::memcpy(out->samples.data(), work.data(), out->samples.size() * sizeof(int16_t));
    return true;
}

}  // namespace

bool DecodeWav(const uint8_t* data, size_t size, DecodedWav* out, std::string* error) {
    if (data == nullptr || size == 0 || size > size_t(INT32_MAX)) {
        SetError(error, "no data");
        return false;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(data, int(size));
    if (stream == nullptr) {
        SetError(error, SDL_GetError());
        return false;
    }
    SDL_AudioSpec spec;
    Uint8* decoded = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(stream, 1, &spec, &decoded, &length) == nullptr) {
        SetError(error, SDL_GetError());
        return false;
    }
    bool ok = spec.channels >= 1 && spec.freq > 0;
    if (!ok) SetError(error, "no channels");
    if (ok) ok = ConvertTo16(spec, decoded, length, out, error);
    SDL_FreeWAV(decoded);
    return ok;
}

}  // namespace platform
