// Fuzzes the sound file readers: any bytes are decoded as a WAV (SDL), a
// MIDI or an RMI file, or refused; a MIDI file that passes the check is
// played a little on a real synthesizer. Decoded sounds stay inside their
// bounds.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/AudioClip.h"
#include "platform/MidiFile.h"
#include "platform/MidiSynth.h"
#include "platform/SoundLoader.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/MidiWriter.h"
#include "tools/WavWriter.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

datakit::MidiSong Song() {
    datakit::MidiSong song;
    datakit::MidiPart part{0, 24, 100, {}};
    for (int i = 0; i < 4; ++i) part.notes.push_back({uint32_t(i * 120), 100, uint8_t(60 + i), 100});
    song.parts.push_back(part);
    return song;
}

void Check(const uint8_t* data, size_t size) {
    std::vector<uint8_t> smf;
    if (platform::UnwrapRmi(data, size, &smf) && smf.size() > size) std::abort();
    HRESULT hr = S_OK;
    const std::shared_ptr<platform::AudioClip> clip = platform::DecodeSoundFile(data, size, &hr);
    if (clip == nullptr) return;
    if (clip->GetKind() == platform::AudioClip::Kind::Pcm) {
        if (clip->Channels() < 1 || clip->Channels() > 2 || clip->Frames() < 1) std::abort();
        volatile int16_t last = clip->Samples().back();
        (void)last;
        return;
    }
    if (!platform::IsPlayableMidi(clip->Midi().data(), clip->Midi().size())) std::abort();
    static std::unique_ptr<platform::MidiSynth> synth = platform::MidiSynth::Create(22050);
    if (synth == nullptr || !synth->Start(clip->Midi(), 2)) return;
    std::vector<float> out(2 * 4096);
    for (int i = 0; i < 4 && synth->Render(out.data(), 4096) > 0; ++i) {
    }
    synth->Silence();
}

}  // namespace

// Raw input, and the input XOR-ed over a valid WAV, MIDI and RMI file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> wav = Bytes(datakit::EncodeWav16(datakit::SineSamples(64, 22050, 440, 0.5), 22050, 1));
    static const std::vector<uint8_t> mid = Bytes(datakit::EncodeMidi(Song()));
    static const std::vector<uint8_t> rmi = Bytes(datakit::WrapRmi(datakit::EncodeMidi(Song())));
    const std::vector<uint8_t>* seeds[] = {&wav, &mid, &rmi};
    const std::vector<uint8_t>& seed = *seeds[size > 0 ? data[0] % 3 : 0];
    return fuzz::CheckRawAndOverSeed(Check, seed, size > 0 ? data + 1 : data, size > 0 ? size - 1 : 0);
}
