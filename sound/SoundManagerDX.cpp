// The sound manager: the output, the two performances, the handle table.
#include "sound/SoundManagerDX.h"

#include "core/Log.h"
#include "platform/AudioDevice.h"
#include "platform/AudioPerformance.h"
#include "platform/DXErrorString.h"
#include "platform/SoundLoader.h"

namespace vrn {
namespace {

// Keeps sounds in a handle table over two performances, one for effects and one for music, that
// play on a single device. A call finds its instance by handle and acts on it, while clean-up
// waits for Update, which frees handles whose play ended or whose load or play failed. The main
// performance doubles as the initialised flag: Init sets it, Kill resets it, and the public calls
// test it first.
void ReportToLog(const char* text) { LogErrorMessage("%s", text); }

}  // namespace

// Defined here because the header only forward-declares the types its unique_ptr members own.
SoundManagerDX::SoundManagerDX() = default;

SoundManagerDX::~SoundManagerDX() {
    // Kill logs an error when there is nothing to kill, so a manager that was never started must
    // not reach it.
    if (IsInitted()) Kill();
    m_handles.KillAll();
}

bool SoundManagerDX::Init() {
    if (IsInitted()) Kill();
    platform::SetAudioReportSink(&ReportToLog);
    m_loader = std::make_unique<platform::SoundLoader>();
    LogMessage("Sound Manager initialized.");
    // The effects side opens the output that both sides share.
    HRESULT hr = S_OK;
    m_device = platform::AudioDevice::Open(&hr);
    if (m_device == nullptr) {
        LogErrorMessage("Error creating main performance object.");
        // The main performance is still unset here, so the manager stays uninitialised and Kill
        // would not free the loader.
        m_loader.reset();
        return false;
    }
    m_mainPerformance = std::make_unique<platform::AudioPerformance>(*m_device);
    m_musicPerformance = std::make_unique<platform::AudioPerformance>(*m_device);

    // Numbers count up, so taking the effects handle before the music handle gives it the lower
    // one.
    m_effectsHandle = m_handles.NewHandle();
    CSoundInstance* effects = m_handles.Find(m_effectsHandle);
    effects->Create(m_mainPerformance.get(), false);
    // PlaySound reuses this handle for one file after another, so it has to outlive the end or
    // failure of each of them.
    effects->SetKeep(true);

    m_musicHandle = m_handles.NewHandle();
    CSoundInstance* music = m_handles.Find(m_musicHandle);
    music->Create(m_musicPerformance.get(), false);
    music->SetKeep(true);
    music->SetForceMusic(true);

    // The listener belongs to the output the effects path plays on.
    if (!effects->HasAudioPath()) {
        LogErrorMessage("Error creating 3d listener. (%s)", DXGetErrorString8A(DMUS_E_NO_AUDIOPATH));
        return false;
    }
    m_listener = &m_device->Listener();
    return true;
}

void SoundManagerDX::Kill() {
    if (!IsInitted()) {
        LogErrorMessage("Can't kill sound, not initted.");
        return;
    }
    // The order follows who points at whom: the instances were given raw performance pointers, so
    // they go before the performances, and the performances were built on the device, so the
    // device goes last.
    m_mainPerformance->StopAll();
    if (m_musicPerformance) m_musicPerformance->StopAll();
    m_handles.KillAll();
    m_failedHandles.clear();
    m_effectsHandle = 0;
    m_musicHandle = 0;
    m_listener = nullptr;
    m_musicPerformance.reset();
    // From here on IsInitted answers false.
    m_mainPerformance.reset();
    if (m_loader) m_loader->CollectGarbage();
    m_loader.reset();
    m_device.reset();
    LogMessage("Sound Manager killed.");
}

CSoundInstance* SoundManagerDX::FindOrLog(uint32_t handle) {
    CSoundInstance* instance = m_handles.Find(handle);
    if (instance == nullptr) LogErrorMessage("Sound handle %u doesn't exist.", handle);
    return instance;
}

// Only notes the handle. Freeing waits for Update, so a caller can still use the number after a
// failed load, for instance to load another file. One handle may be noted several times.
void SoundManagerDX::NoteFailure(uint32_t handle, bool ok) {
    if (!ok) m_failedHandles.push_back(handle);
}

// Shared by PlaySound and PlayMusic. A fixed handle that was killed gives 0 without a log line. A
// failed load also gives 0, but a failed play still returns the handle and is merely noted.
uint32_t SoundManagerDX::LoadAndPlayFixed(uint32_t handle, const char* path, int times) {
    CSoundInstance* instance = m_handles.Find(handle);
    if (instance == nullptr) return 0;
    if (!instance->Load(m_loader.get(), path)) {
        LogErrorMessage("Error loading sound");
        NoteFailure(handle, false);
        return 0;
    }
    NoteFailure(handle, instance->Play(times));
    return handle;
}

uint32_t SoundManagerDX::PlaySound(const char* path) {
    if (!IsInitted()) return 0;
    // A null path becomes an empty string, so the name test and the load get a real string.
    const char* file = path != nullptr ? path : "";
    return LoadAndPlayFixed(CSoundInstance::NamesMusic(file) ? m_musicHandle : m_effectsHandle, file, 1);
}

uint32_t SoundManagerDX::PlayMusic(const char* path, int times) {
    const char* file = path != nullptr ? path : "";
    if (!IsInitted()) {
        LogErrorMessage("Cannot play sound %s, sound isn't initted.", file);
        return 0;
    }
    return LoadAndPlayFixed(m_musicHandle, file, times);
}

uint32_t SoundManagerDX::NewSound(bool threeD) {
    if (!IsInitted()) return 0;
    const uint32_t handle = m_handles.NewHandle();
    // The lookup needs no null test because the handle was added one line earlier.
    m_handles.Find(handle)->Create(m_mainPerformance.get(), threeD);
    return handle;
}

uint32_t SoundManagerDX::CreateSound() { return NewSound(false); }

uint32_t SoundManagerDX::Create3DSound() { return NewSound(true); }

bool SoundManagerDX::LoadSound(uint32_t handle, const char* path) {
    if (!IsInitted()) return false;
    CSoundInstance* instance = FindOrLog(handle);
    if (instance == nullptr) return false;
    const bool ok = instance->Load(m_loader.get(), path);
    NoteFailure(handle, ok);
    return ok;
}

bool SoundManagerDX::Play(uint32_t handle, int times) {
    if (!IsInitted()) return false;
    CSoundInstance* instance = FindOrLog(handle);
    if (instance == nullptr) return false;
    NoteFailure(handle, instance->Play(times));
    return true;
}

bool SoundManagerDX::Stop(uint32_t handle) {
    if (!IsInitted()) return false;
    CSoundInstance* instance = FindOrLog(handle);
    return instance != nullptr && instance->Stop();
}

bool SoundManagerDX::KillSound(uint32_t handle) {
    // The two fixed handles are not exempt; once one is killed, PlaySound or PlayMusic gets 0 for
    // it until the next Init.
    if (!IsInitted() || FindOrLog(handle) == nullptr) return false;
    m_handles.Kill(handle);
    return true;
}

bool SoundManagerDX::SetKeep(uint32_t handle, bool keep) {
    if (!IsInitted()) return false;
    CSoundInstance* instance = FindOrLog(handle);
    if (instance == nullptr) return false;
    instance->SetKeep(keep);
    return true;
}

bool SoundManagerDX::SetSoundPosition(uint32_t handle, float x, float y, float z) {
    if (!IsInitted()) return false;
    CSoundInstance* instance = FindOrLog(handle);
    return instance != nullptr && instance->SetPosition(x, y, z);
}

bool SoundManagerDX::SetSoundDistances(uint32_t handle, float minimum, float maximum) {
    if (!IsInitted()) return false;
    CSoundInstance* instance = FindOrLog(handle);
    return instance != nullptr && instance->SetDistances(minimum, maximum);
}

// Goes to the table directly instead of through FindOrLog, so polling for a finished sound does
// not fill the log.
bool SoundManagerDX::SoundExists(uint32_t handle) { return IsInitted() && m_handles.Find(handle) != nullptr; }

void SoundManagerDX::SetListenerPosition(float x, float y, float z) {
    if (!IsInitted() || m_listener == nullptr) return;
    m_listener->SetPosition(x, y, z);
}

void SoundManagerDX::SetListenerOrientation(float x, float y, float z) {
    if (!IsInitted() || m_listener == nullptr) return;
    m_listener->SetOrientation(x, y, z, 0.0f, 1.0f, 0.0f);
}

// Walks the table with its built-in iterator, so it must not be called from inside another walk.
// The fixed handles count too: right after a successful Init the result is 2.
int SoundManagerDX::GetSoundCount() {
    if (!IsInitted()) return 0;
    int count = 0;
    m_handles.ResetIterator();
    while (m_handles.GetNext() != nullptr) ++count;
    return count;
}

void SoundManagerDX::TakeEndNotifications(platform::AudioPerformance& performance) {
    platform::AudioEnd end;
    while (performance.TakeEnd(&end)) {
        // The clip is held weakly; once it is gone, the end is logged and no handle is searched
        // for.
        if (end.clip.expired()) {
            LogMessage("Segment gone..");
            continue;
        }
        m_handles.ResetIterator();
        for (CSoundInstance* instance = m_handles.GetNext(); instance != nullptr; instance = m_handles.GetNext()) {
            // The play id ties an end to one particular play. If a handle was started again and
            // now reports id 6, a late end for id 5 does not match it and the new play goes on.
            if (instance->GetSegmentState() != end.playId) continue;
            if (!instance->IsKept()) m_handles.Kill(instance->GetHandle());
            // Kill changes the table during the walk, so the walk stops here and the iterator is
            // rewound; one end frees at most one handle.
            m_handles.ResetIterator();
            break;
        }
    }
}

void SoundManagerDX::FreeFailedSounds() {
    std::vector<uint32_t> failed;
    // Swapping empties the member list first, so each noted failure is examined in one Update and
    // then forgotten.
    failed.swap(m_failedHandles);
    for (const uint32_t handle : failed) {
        CSoundInstance* instance = m_handles.Find(handle);
        // The state is asked again because things may have changed since the note: the handle may
        // have been killed, or its instance may no longer report a failure. A handle noted twice
        // is simply not found the second time.
        if (instance != nullptr && instance->HasFailed() && !instance->IsKept()) m_handles.Kill(handle);
    }
}

void SoundManagerDX::Update() {
    if (!IsInitted()) return;
    // The 3D settings of this tick first, so 3D plays started in this tick
    // sound from their first sample where they were placed.
    if (m_listener != nullptr) m_device->CommitDeferred();
    m_mainPerformance->Pump();
    m_musicPerformance->Pump();
    TakeEndNotifications(*m_mainPerformance);
    TakeEndNotifications(*m_musicPerformance);
    FreeFailedSounds();
}

}  // namespace vrn
