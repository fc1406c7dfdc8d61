// The loader of sounds: decodes sound files (WAV; MIDI and RMI music) into
// clips and keeps them in a cache keyed by the file's resolved path, so a
// file played again is not decoded again. Segment files (".sgt") and
// anything else are refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/D3DResult.h"

namespace platform {

class AudioClip;

enum class SoundFileKind { Wave, Midi, Rmi, Segment, Unknown };

// The kind of sound file the bytes begin like.
SoundFileKind SniffSoundFile(const uint8_t* data, size_t size);

// Decodes sound file bytes into a clip (not cached); null with
// DMUS_E_UNSUPPORTED_STREAM for a kind that does not play here or
// DMUS_E_INVALIDFILE for a broken file.
std::shared_ptr<AudioClip> DecodeSoundFile(const uint8_t* data, size_t size, HRESULT* result);

class SoundLoader {
public:
    // The cached clip for the key (one more user), or null.
    std::shared_ptr<AudioClip> Find(const std::string& key);
    // Decodes and caches under the key (first user); null with the reason.
    std::shared_ptr<AudioClip> Decode(const std::string& key, const uint8_t* data, size_t size, HRESULT* result);
    // One user fewer; the last one takes the clip out of the cache. False
    // with DMUS_E_LOADER_OBJECTNOTFOUND for a clip the cache does not hold.
    bool Release(const AudioClip* clip, HRESULT* result);
    // Drops every clip that only the cache still holds.
    void CollectGarbage();
    size_t CachedCount() const { return m_cache.size(); }

private:
    struct Entry {
        std::shared_ptr<AudioClip> clip;
        int users = 0;
    };
    std::map<std::string, Entry> m_cache;
};

}  // namespace platform
