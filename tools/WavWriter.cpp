// WAV files and simple generated samples.
#include "tools/WavWriter.h"

#include <algorithm>
#include <cmath>

namespace datakit {
namespace {

// Turns 16-bit samples into complete WAV files held in memory. The two public encoders pack
// samples as 16-bit or unsigned 8-bit data and pass them to one shared function that puts the
// headers in front, while the generators make sample vectors either encoder accepts. Numbers are
// split by shifts, low byte first, so the output doesn't depend on the host's byte order.
void Put16(std::string* out, uint32_t v) {
    out->push_back(char(v & 0xFF));
    out->push_back(char((v >> 8) & 0xFF));
}

void Put32(std::string* out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

std::string Encode(const std::string& data, int rate, int channels, int bits) {
    const uint32_t blockAlign = uint32_t(channels * bits / 8);
    std::string out = "RIFF";
    // 36 is what lies between this field and the samples: 4 bytes for "WAVE", 24 for the fmt chunk
    // and 8 for the data chunk's header.
    Put32(&out, uint32_t(36 + data.size()));
    out += "WAVEfmt ";
    Put32(&out, 16);
    Put16(&out, 1);  // PCM
    Put16(&out, uint32_t(channels));
    Put32(&out, uint32_t(rate));
    Put32(&out, uint32_t(rate) * blockAlign);
    Put16(&out, blockAlign);
    Put16(&out, uint32_t(bits));
    out += "data";
    Put32(&out, uint32_t(data.size()));
    out += data;
    // RIFF chunks start at even offsets, so odd data, such as 8-bit mono with 3 frames, takes a
    // pad byte that the data size leaves out.
    if (data.size() & 1) out.push_back(0);
    return out;
}

// Clamping first keeps the result within -32767..32767, so the cast can't overflow; 0.5 gives
// 16383.5, rounded to 16384.
int16_t Level(double amplitude) { return int16_t(std::lround(std::clamp(amplitude, -1.0, 1.0) * 32767.0)); }

}  // namespace

std::string EncodeWav16(const std::vector<int16_t>& samples, int rate, int channels) {
    std::string data;
    data.reserve(samples.size() * 2);
    for (const int16_t s : samples) Put16(&data, uint16_t(s));
    return Encode(data, rate, channels, 16);
}

std::string EncodeWav8(const std::vector<int16_t>& samples, int rate, int channels) {
    std::string data;
    data.reserve(samples.size());
    // The shift keeps the high byte (-128..127) and 128 moves it to unsigned: -32768 becomes 0,
    // silence 128 and 32767 becomes 255.
    for (const int16_t s : samples) data.push_back(char(uint8_t((s >> 8) + 128)));
    return Encode(data, rate, channels, 8);
}

std::vector<int16_t> ConstantSamples(int frames, double amplitude) {
    return std::vector<int16_t>(size_t(std::max(0, frames)), Level(amplitude));
}

std::vector<int16_t> SineSamples(int frames, int rate, double hertz, double amplitude) {
    std::vector<int16_t> out(size_t(std::max(0, frames)));
    const double step = 2.0 * M_PI * hertz / double(rate);
    for (size_t i = 0; i < out.size(); ++i) out[i] = Level(amplitude * std::sin(step * double(i)));
    return out;
}

std::vector<int16_t> InterleaveStereo(const std::vector<int16_t>& left, const std::vector<int16_t>& right) {
    const size_t frames = std::min(left.size(), right.size());
    std::vector<int16_t> out(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        out[2 * i] = left[i];
        out[2 * i + 1] = right[i];
    }
    return out;
}

}  // namespace datakit
