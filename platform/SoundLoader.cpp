// Sound file kinds, decoding and the clip cache.
#include "platform/SoundLoader.h"

#include <cstring>
#include <vector>

#include "platform/AudioClip.h"
#include "platform/MidiFile.h"
#include "platform/WavDecode.h"

namespace platform {
namespace {

// Tells sound files apart by their first bytes, decodes them into shared clips and counts the
// users of each cached clip. Decoding sniffs the kind, then makes a PCM clip from WAV data or a
// MIDI clip from a plain or unwrapped RMI file; failures set the optional result code and give
// null. Callers try Find first and use Decode on a miss, because Decode sets the entry's count to
// one. A successful Find or Decode is balanced by one Release.
bool IsRiff(const uint8_t* data, size_t size, const char* form) {
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, form, 4) == 0;
}

std::shared_ptr<AudioClip> Fail(HRESULT* result, HRESULT code) {
    if (result) *result = code;
    return nullptr;
}

std::shared_ptr<AudioClip> DecodeMidi(std::vector<uint8_t> smf, HRESULT* result) {
    if (!IsPlayableMidi(smf.data(), smf.size())) return Fail(result, DMUS_E_INVALIDFILE);
    if (result) *result = S_OK;
    return AudioClip::MakeMidi(std::move(smf));
}

}  // namespace

SoundFileKind SniffSoundFile(const uint8_t* data, size_t size) {
    if (data == nullptr) return SoundFileKind::Unknown;
    if (IsRiff(data, size, "WAVE")) return SoundFileKind::Wave;
    if (IsRiff(data, size, "RMID")) return SoundFileKind::Rmi;
    if (IsRiff(data, size, "DMSG")) return SoundFileKind::Segment;
    if (size >= 4 && std::memcmp(data, "MThd", 4) == 0) return SoundFileKind::Midi;
    return SoundFileKind::Unknown;
}

std::shared_ptr<AudioClip> DecodeSoundFile(const uint8_t* data, size_t size, HRESULT* result) {
    switch (SniffSoundFile(data, size)) {
        case SoundFileKind::Wave: {
            DecodedWav wav;
            if (!DecodeWav(data, size, &wav)) return Fail(result, DMUS_E_INVALIDFILE);
            if (result) *result = S_OK;
            return AudioClip::MakePcm(wav.rate, wav.channels, std::move(wav.samples));
        }
        case SoundFileKind::Midi:
            return DecodeMidi(std::vector<uint8_t>(data, data + size), result);
        case SoundFileKind::Rmi: {
            std::vector<uint8_t> smf;
            if (!UnwrapRmi(data, size, &smf)) return Fail(result, DMUS_E_INVALIDFILE);
            return DecodeMidi(std::move(smf), result);
        }
        // Segments are recognised, yet end with the same result code as unknown bytes.
        case SoundFileKind::Segment:
        case SoundFileKind::Unknown:
            break;
    }
    return Fail(result, DMUS_E_UNSUPPORTED_STREAM);
}

std::shared_ptr<AudioClip> SoundLoader::Find(const std::string& key) {
    auto found = m_cache.find(key);
    if (found == m_cache.end()) return nullptr;
    ++found->second.users;
    return found->second.clip;
}

std::shared_ptr<AudioClip> SoundLoader::Decode(const std::string& key, const uint8_t* data, size_t size,
                                               HRESULT* result) {
    std::shared_ptr<AudioClip> clip = DecodeSoundFile(data, size, result);
    // A failed decode leaves the cache untouched, so a later Find for this key does not meet a
    // null clip.
    if (clip == nullptr) return nullptr;
    Entry& entry = m_cache[key];
    entry.clip = clip;
    entry.users = 1;
    return clip;
}

bool SoundLoader::Release(const AudioClip* clip, HRESULT* result) {
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        // The search goes by clip address, not by key, so the caller needs only the pointer it was
        // given.
        if (it->second.clip.get() != clip) continue;
        // Erasing invalidates the iterator, which is harmless because the loop is left right
        // after.
        if (--it->second.users <= 0) m_cache.erase(it);
        if (result) *result = S_OK;
        return true;
    }
    if (result) *result = DMUS_E_LOADER_OBJECTNOTFOUND;
    return false;
}

void SoundLoader::CollectGarbage() {
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        // A use count of 1 means that the map holds the sole reference, whatever the user count
        // says. Erase returns the next iterator, so the walk goes on without touching the removed
        // entry.
        it = it->second.clip.use_count() == 1 ? m_cache.erase(it) : std::next(it);
    }
}

}  // namespace platform
