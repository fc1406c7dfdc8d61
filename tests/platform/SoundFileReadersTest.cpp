// The sound file readers: kinds by their first bytes, WAV decoding through
// SDL with sizes that lie, RMI unwrapping and the MIDI structure check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/AudioClip.h"
#include "platform/MidiFile.h"
#include "platform/SoundLoader.h"
#include "platform/WavDecode.h"
#include "tools/MidiWriter.h"
#include "tools/WavWriter.h"

namespace {

// Builds small WAV, RMI and MIDI files in memory, corrupts some of them byte by byte, and hands
// them to the sound readers as a pointer and a length. The tests climb from telling the kind of a
// file, through decoding and unwrapping, to the whole-file decoder and the loader that caches its
// clips. The contrast to keep is that a WAV with wrong sizes is played as far as its bytes go,
// while a damaged RMI or MIDI file is refused. Byte strings holding zeros are made with an
// explicit length, since a plain literal would end at the first zero.
const uint8_t* U(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Overwrites four bytes in place, lowest byte first, and never grows the string, so at + 4 must
// not exceed its size.
void PutLe32(std::string* s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*s)[at + i] = char(v >> (8 * i));
}

// Wraps raw track events in a one-track MIDI file. MIDI numbers are big-endian, unlike those of
// RIFF. The chunk length written is the true track size, so a file used uncut can be refused for
// its format, its division or its events, but not for a wrong length.
std::string Smf(const std::string& track, uint16_t format = 0, uint16_t division = 480) {
    std::string out = "MThd";
    out += std::string("\0\0\0\6", 4);
    out += char(format >> 8);
    out += char(format);
    out += std::string("\0\1", 2);
    out += char(division >> 8);
    out += char(division);
    out += "MTrk";
    for (int shift = 24; shift >= 0; shift -= 8) out += char(track.size() >> shift);
    return out + track;
}

TEST(SoundFileReaders, KindsAreToldByTheirFirstBytes) {
    const std::string midi = datakit::EncodeMidi({});
    // The 48 is 44 bytes of headers plus two 16-bit samples. The temporary string lives until the
    // end of the full expression, so the pointer from U stays valid during the call.
    EXPECT_EQ(platform::SniffSoundFile(U(datakit::EncodeWav16({1, 2}, 22050, 1)), 48), platform::SoundFileKind::Wave);
    EXPECT_EQ(platform::SniffSoundFile(U(midi), midi.size()), platform::SoundFileKind::Midi);
    const std::string rmi = datakit::WrapRmi(midi);
    EXPECT_EQ(platform::SniffSoundFile(U(rmi), rmi.size()), platform::SoundFileKind::Rmi);
    // The size field is zero and the kind is still found: the form type at offset 8 tells the RIFF
    // kinds apart.
    EXPECT_EQ(platform::SniffSoundFile(U(std::string("RIFF\0\0\0\0DMSG", 12)), 12), platform::SoundFileKind::Segment);
    EXPECT_EQ(platform::SniffSoundFile(U(std::string("MTh")), 3), platform::SoundFileKind::Unknown);
    EXPECT_EQ(platform::SniffSoundFile(nullptr, 0), platform::SoundFileKind::Unknown);
}

TEST(SoundFileReaders, AWavWhoseChunksClaimTooMuchKeepsWhatItHas) {
    std::string wav = datakit::EncodeWav16(datakit::ConstantSamples(100, 0.5), 22050, 1);
    PutLe32(&wav, 4, 0xFFFFFFF0u);   // the RIFF size
    PutLe32(&wav, 40, 0xFFFFFFF0u);  // the data chunk's size
    platform::DecodedWav out;
    ASSERT_TRUE(platform::DecodeWav(U(wav), wav.size(), &out));
    // 200 bytes of samples are really there, so the count follows from the buffer and not from the
    // claimed size.
    EXPECT_EQ(out.samples.size(), 100u);
    EXPECT_EQ(out.rate, 22050);
    // Cut inside the samples: what is there plays.
    const std::string cut = datakit::EncodeWav16(datakit::ConstantSamples(100, 0.5), 22050, 1).substr(0, 44 + 60);
    ASSERT_TRUE(platform::DecodeWav(U(cut), cut.size(), &out));
    // 60 bytes remain after the 44 of headers, which is 30 samples of two bytes, although the
    // header still promises 200 bytes.
    EXPECT_EQ(out.samples.size(), 30u);
}

TEST(SoundFileReaders, WavsBecomeSixteenBitOfOneOrTwoChannels) {
    platform::DecodedWav out;
    const std::string eight = datakit::EncodeWav8(datakit::ConstantSamples(10, 0.5), 8000, 1);
    ASSERT_TRUE(platform::DecodeWav(U(eight), eight.size(), &out));
    EXPECT_EQ(out.channels, 1);
    ASSERT_EQ(out.samples.size(), 10u);
    // One step of an 8-bit sample is 256 in 16 bits, so the tolerance allows the source to be one
    // step off.
    EXPECT_NEAR(out.samples[0], 16384, 256);
    const std::vector<int16_t> stereo = datakit::InterleaveStereo({100, 200}, {-100, -200});
    const std::string two = datakit::EncodeWav16(stereo, 44100, 2);
    ASSERT_TRUE(platform::DecodeWav(U(two), two.size(), &out));
    EXPECT_EQ(out.channels, 2);
    // Stereo data that is already 16-bit must come through unchanged, with left and right still
    // interleaved.
    EXPECT_EQ(out.samples, stereo);
    // No samples at all: the clip is one silent frame that ends at once.
    const std::string empty = datakit::EncodeWav16({}, 22050, 1);
    HRESULT hr = E_FAIL;
    const auto clip = platform::DecodeSoundFile(U(empty), empty.size(), &hr);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Frames(), 1);
}

TEST(SoundFileReaders, RmiFilesAreUnwrappedToTheirMidiData) {
    const std::string midi = datakit::EncodeMidi({});
    std::vector<uint8_t> smf;
    // A LIST chunk of odd size before the data: chunks are padded to even sizes.
    std::string rmi = "RIFF????RMIDLIST";
    // The chunk claims 3 bytes and a pad byte follows. A reader that skipped 3 instead of 4 would
    // look for the next chunk tag one byte early and miss the data chunk.
    rmi += std::string("\3\0\0\0abc\0", 8);
    rmi += "data";
    rmi += std::string(4, '\0');
    // Fills in the four zero bytes just added. This has to come before the MIDI bytes are
    // appended, while the size field is still the end of the string.
    PutLe32(&rmi, rmi.size() - 4, uint32_t(midi.size()));
    rmi += midi;
    // The RIFF size leaves out the tag and the size field itself, hence the 8. It replaces the
    // four question marks.
    PutLe32(&rmi, 4, uint32_t(rmi.size() - 8));
    ASSERT_TRUE(platform::UnwrapRmi(U(rmi), rmi.size(), &smf));
    EXPECT_EQ(std::string(smf.begin(), smf.end()), midi);
    // A data chunk that runs past the end of the file is refused.
    const std::string cut = rmi.substr(0, rmi.size() - 3);
    EXPECT_FALSE(platform::UnwrapRmi(U(cut), cut.size(), &smf));
    // The RIFF size of 4 covers just the form type, so the file is consistent but has nothing to
    // unwrap.
    EXPECT_FALSE(platform::UnwrapRmi(U(std::string("RIFF\4\0\0\0RMID", 12)), 12, &smf)) << "no data chunk";
}

TEST(SoundFileReaders, OnlyWellFormedMidiReachesTheSynthesizer) {
    const std::string end = std::string("\0\xFF\x2F\0", 4);
    // The three data bytes 07 A1 20 are 500000 microseconds for a quarter note.
    const std::string tempo = std::string("\0\xFF\x51\x03\x07\xA1\x20", 7);
    // After 96 ticks (0x60) the bytes 3C 00 reuse the status 0x90; a note-on of velocity 0 counts
    // as note off.
    const std::string note = std::string("\0\x90\x3C\x64\x60\x3C\x00", 7);  // running status for the off
    // Some refusals rest on one number. The division 0xE728 has its top bit set, which marks SMPTE
    // timing instead of ticks per quarter. A delta time may take four bytes at most. The text
    // event claims 0x7F bytes where the four bytes of the end event are all that follow.
    const struct {
        std::string file;
        bool playable;
        const char* what;
    } cases[] = {
        {Smf(tempo + note + end), true, "tempo, a note with running status, end"},
        {Smf(note + end, 1), true, "format 1"},
        {Smf(std::string("\0\xF0\x03\x7E\x7F\xF7", 6) + end), true, "system exclusive"},
        {Smf(note + end, 2), false, "format 2"},
        {Smf(note + end, 0, 0xE728), false, "SMPTE timing"},
        {Smf(note), false, "no end of track"},
        {Smf(std::string("\0\xFF\x51\x02\x07\xA1", 6) + end), false, "a tempo of two bytes"},
        {Smf(std::string("\0\x3C\x64", 3) + end), false, "data without a status"},
        {Smf(std::string("\0\x90\x3C", 3)), false, "a note cut short"},
        {Smf(std::string("\xFF\xFF\xFF\xFF\x00", 5) + end), false, "a delta time of five bytes"},
        {Smf(std::string("\0\xFF\x01\x7F", 4) + end), false, "a text longer than its track"},
        {Smf(std::string("\0\xF8", 2) + end), false, "a real-time message"},
        {Smf(note + end).substr(0, 20), false, "a track chunk past the end"},
        {"MThd", false, "a header alone"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::IsPlayableMidi(U(c.file), c.file.size()), c.playable) << c.what;
        HRESULT hr = S_OK;
        // The full decoder has to agree with the structure check on every case, so a file that
        // fails the check yields no clip.
        const bool decoded = platform::DecodeSoundFile(U(c.file), c.file.size(), &hr) != nullptr;
        EXPECT_EQ(decoded, c.playable) << c.what;
        // A file long enough to hold the four-byte tag is recognised as MIDI first, so it is
        // refused as invalid and not as an unsupported stream.
        if (!decoded) EXPECT_EQ(hr, c.file.size() >= 4 ? DMUS_E_INVALIDFILE : DMUS_E_UNSUPPORTED_STREAM) << c.what;
    }
}

TEST(SoundFileReaders, TheLoaderCachesByKeyAndForgetsWithItsLastUser) {
    platform::SoundLoader loader;
    const std::string wav = datakit::EncodeWav16({1, 2, 3}, 22050, 1);
    HRESULT hr = S_OK;
    const auto first = loader.Decode("disk:/a.wav", U(wav), wav.size(), &hr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(loader.Find("disk:/a.wav"), first);
    EXPECT_EQ(loader.Find("disk:/b.wav"), nullptr);
    // The Decode and the successful Find together account for two users, so it takes two Release
    // calls to drop the entry; the Find that missed adds none. The local pointer keeps the clip
    // alive, so its address can still be passed after the cache has let go.
    EXPECT_TRUE(loader.Release(first.get(), &hr));
    EXPECT_EQ(loader.CachedCount(), 1u) << "one user left";
    EXPECT_TRUE(loader.Release(first.get(), &hr));
    EXPECT_EQ(loader.CachedCount(), 0u);
    EXPECT_FALSE(loader.Release(first.get(), &hr));
    EXPECT_EQ(hr, DMUS_E_LOADER_OBJECTNOTFOUND);
    // Garbage: clips nobody but the cache holds.
    loader.Decode("disk:/c.wav", U(wav), wav.size(), &hr);
    // The clip of c.wav was dropped at once and never released through the loader, yet it is
    // collected. What saves d.wav is the pointer held here.
    const auto held = loader.Decode("disk:/d.wav", U(wav), wav.size(), &hr);
    loader.CollectGarbage();
    EXPECT_EQ(loader.CachedCount(), 1u);
    EXPECT_EQ(loader.Find("disk:/d.wav"), held);
}

}  // namespace
