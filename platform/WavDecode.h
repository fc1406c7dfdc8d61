// WAV files to 16-bit PCM through SDL_LoadWAV: PCM of 8 to 32 bits, float,
// A-law, mu-law and the ADPCM kinds SDL decodes; more than two channels are
// mixed down to stereo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct DecodedWav {
    int rate = 0;
    int channels = 0;              // 1 or 2
    std::vector<int16_t> samples;  // interleaved
};

// Largest decoded sound accepted (bytes of 16-bit samples).
constexpr size_t kMaxDecodedWavBytes = size_t(256) << 20;

// False (with SDL's reason in error when given) for anything SDL cannot
// decode, or a sound that would decode to more than kMaxDecodedWavBytes.
bool DecodeWav(const uint8_t* data, size_t size, DecodedWav* out, std::string* error = nullptr);

}  // namespace platform
