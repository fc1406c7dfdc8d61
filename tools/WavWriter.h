// Writer of PCM WAV files ("RIFF" "WAVE" with a "fmt " and a "data" chunk),
// the effects the sound manager plays, and a few generators of short
// sounds for fixtures and the demo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

// 16-bit PCM of interleaved samples.
std::string EncodeWav16(const std::vector<int16_t>& samples, int rate, int channels);
// 8-bit unsigned PCM (converted from the 16-bit samples).
std::string EncodeWav8(const std::vector<int16_t>& samples, int rate, int channels);

// Mono generators, frames at the rate; amplitude is a fraction of full scale.
// A constant level (a DC "tone"): every sample equal, for exact counts.
std::vector<int16_t> ConstantSamples(int frames, double amplitude);
// A sine tone.
std::vector<int16_t> SineSamples(int frames, int rate, double hertz, double amplitude);
// Two mono channels interleaved into stereo.
std::vector<int16_t> InterleaveStereo(const std::vector<int16_t>& left, const std::vector<int16_t>& right);

}  // namespace datakit
