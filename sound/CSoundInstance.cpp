// One sound handle: load, play, stop, place, free.
#include "sound/CSoundInstance.h"

#include <cstring>
#include <vector>

#include "core/Log.h"
#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/DXErrorString.h"
#include "platform/SoundLoader.h"
#include "sound/SoundFile.h"

namespace {

// Longest path the loader takes (characters).
constexpr size_t kMaxLoadPath = 260;
// A maximum distance of exactly 0 stands for this: no limit.
constexpr float kNoMaximumDistance = 1.0e9f;

// The clip for the path from the loader's cache or freshly decoded; null
// with the reason.
std::shared_ptr<platform::AudioClip> LoadClip(platform::SoundLoader& loader, const char* path, HRESULT* hr) {
    *hr = DMUS_E_LOADER_FAILEDOPEN;
    // The code set above covers the failures up to the decoding, which reports its own. A path of
    // 259 characters passes, one of 260 doesn't.
    if (std::strlen(path) >= kMaxLoadPath) return nullptr;
    const std::string key = SoundFileKey(path);
    if (key.empty()) return nullptr;
    // A cached clip is shared, so a second handle on the same file needs no reading or decoding.
    if (std::shared_ptr<platform::AudioClip> cached = loader.Find(key)) {
        *hr = S_OK;
        return cached;
    }
    std::vector<uint8_t> bytes;
    if (!ReadSoundFile(path, &bytes)) return nullptr;
    return loader.Decode(key, bytes.data(), bytes.size(), hr);
}

}  // namespace

bool CSoundInstance::NamesMusic(const char* path) {
    // The extension may stand anywhere in the path: "a.mid.wav" counts as music, "A.MID" doesn't.
    return path != nullptr && (std::strstr(path, ".mid") != nullptr || std::strstr(path, ".rmi") != nullptr ||
                               std::strstr(path, ".sgt") != nullptr);
}

CSoundInstance::~CSoundInstance() {
    // Stopping needs the source, so it comes before Free, which releases the audio path.
    Stop();
    Free();
    m_audioPath.Release();
}

void CSoundInstance::Create(platform::AudioPerformance* performance, bool threeD) {
    m_performance = performance;
    m_3d = threeD;
    if (threeD) {
        m_audioPath.Create3D(performance);
    } else {
        m_audioPath.Create2D(performance);
    }
}

void CSoundInstance::UnloadSegment() {
    // The path lets go of the old sound before it goes.
    if (platform::AudioSource* source = m_audioPath.Source()) source->Stop();
    // Unlike Free, this keeps the audio path, so the next Load can use the same source.
    m_segmentState = 0;
    m_segment.reset();
}

bool CSoundInstance::Load(platform::SoundLoader* loader, const char* path) {
    // The old sound goes before the new file is tried, so a failed load leaves the instance silent
    // rather than with its previous sound.
    if (m_segment != nullptr) UnloadSegment();
    // Failure is assumed until the end, so the early returns needn't set the flag.
    m_failed = true;
    if (m_performance == nullptr || loader == nullptr) {
        LogErrorMessage("Can't load sound, sound instance not initted.");
        return false;
    }
    const char* file = path != nullptr ? path : "";
    HRESULT hr = S_OK;
    std::shared_ptr<platform::AudioClip> clip = LoadClip(*loader, file, &hr);
    // Without a source the download is skipped and the load can still succeed; Play then fails for
    // lack of an audio path.
    if (clip != nullptr && m_audioPath.Source() != nullptr && !m_audioPath.Source()->Download(clip, &hr)) {
        // The loader gets the clip back while the pointer is still held; the reset then leads into
        // the shared error report below.
        loader->Release(clip.get(), nullptr);
        clip.reset();
    }
    if (clip == nullptr) {
        LogErrorMessage("Cannot load %s to play. (%s)", file, DXGetErrorString8A(hr));
        return false;
    }
    m_loader = loader;
    m_segment = std::move(clip);
    // Decided anew for each file, unless force music is on.
    m_music = NamesMusic(file) || m_forceMusic;
    m_failed = false;
    return true;
}

bool CSoundInstance::Play(int times) {
    platform::AudioSource* source = m_audioPath.Source();
    // The previous play ends even if the new one then can't start, and its state is forgotten so
    // that it isn't taken for the current one.
    if (m_performance != nullptr && source != nullptr) source->Stop();
    m_segmentState = 0;
    m_failed = true;
    if (m_segment == nullptr) {
        LogErrorMessage("Can't play sound, m_pSegment isn't initted.");
        return false;
    }
    HRESULT hr = DMUS_E_NO_AUDIOPATH;
    // With no source the state is 0 and hr keeps the missing audio path code. A count of 0 or -3
    // plays once.
    const uint64_t state = source != nullptr ? source->Play(m_segment, times < 1 ? 1 : times, &hr) : 0;
    if (state == 0) {
        if (m_3d) {
            LogErrorMessage("PlaySegmentEx in vrnSound->Play failed to play 3d sound. (%s)", DXGetErrorString8A(hr));
        } else {
            LogErrorMessage("PlaySegmentEx in vrnSound->Play failed big time.");
        }
        return false;
    }
    m_segmentState = state;
    m_failed = false;
    return true;
}

bool CSoundInstance::Stop() {
    if (m_performance != nullptr) {
        if (platform::AudioSource* source = m_audioPath.Source()) source->Stop();
    }
    return true;
}

bool CSoundInstance::SetPosition(float x, float y, float z) {
    platform::AudioSource* source = m_audioPath.Source();
    if (!m_3d || source == nullptr) return false;
    source->SetPosition(x, y, z);
    return true;
}

bool CSoundInstance::SetDistances(float minimum, float maximum) {
    platform::AudioSource* source = m_audioPath.Source();
    if (!m_3d || source == nullptr) return false;
    source->SetDistances(minimum, maximum == 0.0f ? kNoMaximumDistance : maximum);
    return true;
}

void CSoundInstance::SetForceMusic(bool flag) {
    m_forceMusic = flag;
    // Clearing the flag doesn't clear m_music; the sound already loaded stays music until the next
    // successful Load.
    if (flag) m_music = true;
}

void CSoundInstance::Free() {
    m_segmentState = 0;
    // The loader is told before the pointer is dropped, since it needs the clip's address. Both
    // members are cleared afterwards, so a second call releases nothing twice; that happens when
    // CSoundHandleMap::Kill calls Free and the destructor then calls it again.
    if (m_loader != nullptr && m_segment != nullptr) {
        HRESULT hr = S_OK;
        if (!m_loader->Release(m_segment.get(), &hr)) {
            LogErrorMessage("Couldn't release by unknown. (%s)", DXGetErrorString8A(hr));
        }
    }
    m_loader = nullptr;
    m_segment.reset();
    m_audioPath.Release();
}
