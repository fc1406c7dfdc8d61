// The OpenAL Soft output, its listener and the deferred 3D settings.
#include "platform/AudioDevice.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>

#include "platform/AudioSource.h"

namespace platform {
namespace {

// Opens one OpenAL device and context at a time and hands the pointer out through Current. Open
// builds the object and OpenOutput fills it; the pointer is published only once both have
// succeeded, and the destructor withdraws it. Listener and source changes are stored first and
// reach OpenAL together in CommitDeferred, which walks a list of the sources that changed. Time
// comes from the monotonic clock or, on a loopback output, from the frames rendered so far.
AudioOutput g_output = AudioOutput::System;
AudioDevice* g_current = nullptr;
AudioReportSink g_reportSink = nullptr;
// Not reset when an output closes, so a later output gets a higher serial even if it lands at the
// same address. The first output gets 1; 0 means not opened.
uint64_t g_lastSerial = 0;

// Enough sources for every handle a game is likely to hold at once; each
// sound handle owns one.
constexpr ALCint kMonoSources = 1024;
constexpr ALCint kStereoSources = 16;

int64_t MonotonicMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

ALCdevice* AsDevice(void* p) { return static_cast<ALCdevice*>(p); }

}  // namespace

void SetAudioOutput(AudioOutput output) { g_output = output; }
AudioOutput GetAudioOutput() { return g_output; }

void SetAudioReportSink(AudioReportSink sink) { g_reportSink = sink; }

void ReportAudio(const char* format, ...) {
    if (g_reportSink == nullptr) return;
    // A longer report is cut to 511 characters and the terminator. The text is gone when this
    // function returns, so a sink that keeps it must copy it.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    g_reportSink(text);
}

// ---- Listener ----

void AudioListener::SetPosition(float x, float y, float z) {
    m_position[0] = x;
    m_position[1] = y;
    m_position[2] = z;
    m_dirty = true;
}

void AudioListener::SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz) {
    const float values[6] = {fx, fy, fz, tx, ty, tz};
    std::copy(values, values + 6, m_orientation);
    m_dirty = true;
}

void AudioListener::GetApplied(float position[3], float front[3]) const {
    std::copy(m_appliedPosition, m_appliedPosition + 3, position);
    std::copy(m_appliedFront, m_appliedFront + 3, front);
}

void AudioListener::Apply() {
    // The flag starts out true, so the call from OpenOutput sends the defaults even if nobody has
    // set anything yet.
    if (!m_dirty) return;
    m_dirty = false;
    // Left-handed engine space to the output's right-handed space: z flips.
    alListener3f(AL_POSITION, m_position[0], m_position[1], -m_position[2]);
    // Both vectors flip, or the listener would tilt the wrong way: the default front (0, 0, 1)
    // goes out as (0, 0, -1). The applied copies below keep the engine's unflipped values.
    const ALfloat orientation[6] = {m_orientation[0], m_orientation[1], -m_orientation[2],
                                    m_orientation[3], m_orientation[4], -m_orientation[5]};
    alListenerfv(AL_ORIENTATION, orientation);
    std::copy(m_position, m_position + 3, m_appliedPosition);
    std::copy(m_orientation, m_orientation + 3, m_appliedFront);
}

// ---- Device ----

std::unique_ptr<AudioDevice> AudioDevice::Open(HRESULT* result) {
    if (g_current != nullptr) {
        if (result) *result = DSERR_ALLOCATED;
        return nullptr;
    }
    std::unique_ptr<AudioDevice> device(new AudioDevice());
    // On failure the half-made object is destroyed here. Its device and context pointers are still
    // null, so the destructor has nothing to close.
    if (!device->OpenOutput(result)) return nullptr;
    // A borrowed pointer: the caller owns the device, and its destructor clears this again.
    g_current = device.get();
    if (result) *result = S_OK;
    return device;
}

bool AudioDevice::OpenOutput(HRESULT* result) {
    m_loopback = g_output == AudioOutput::Loopback;
    ALCdevice* device = m_loopback ? alcLoopbackOpenDeviceSOFT(nullptr) : alcOpenDevice(nullptr);
    if (device == nullptr) {
        if (result) *result = DSERR_NODRIVER;
        return false;
    }
    std::vector<ALCint> attributes = {ALC_MONO_SOURCES, kMonoSources, ALC_STEREO_SOURCES, kStereoSources};
    if (m_loopback) {
        // Plain stereo panning, so tests can measure left and right.
        const ALCint loopback[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                   ALC_FREQUENCY, kLoopbackRate, ALC_HRTF_SOFT, ALC_FALSE};
        attributes.insert(attributes.end(), std::begin(loopback), std::end(loopback));
    }
    // The list is made of name and value pairs, and OpenAL reads it up to a zero name.
    attributes.push_back(0);
    ALCcontext* context = alcCreateContext(device, attributes.data());
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
        // The members are not set yet, so the destructor would not clean these up. The context has
        // to go before its device.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        if (result) *result = DSERR_NODRIVER;
        return false;
    }
    m_device = device;
    m_context = context;
    ALCint rate = kLoopbackRate;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    // Now divides by this rate on a loopback output, so a zero or negative answer is replaced.
    m_rate = rate > 0 ? rate : kLoopbackRate;
    // The 3D model: gain = minimum distance / distance, clamped between the
    // minimum and the maximum distance (rolloff 1).
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    m_openedAtUs = MonotonicMicroseconds();
    m_serial = ++g_lastSerial;
    m_listener.Apply();
    return true;
}

AudioDevice::~AudioDevice() {
    // A zero flag tells a source that it is in no list, so a later CutLoose does not call Forget
    // on this device.
    for (AudioSource* source : m_dirty) source->ClearDirty();
    m_dirty.clear();
    // The context is released first, then destroyed, and only then is its device closed.
    alcMakeContextCurrent(nullptr);
    if (m_context) alcDestroyContext(static_cast<ALCcontext*>(m_context));
    if (m_device) alcCloseDevice(AsDevice(m_device));
    if (g_current == this) g_current = nullptr;
}

AudioDevice* AudioDevice::Current() { return g_current; }

void AudioDevice::CommitDeferred() {
    // OpenAL holds the changes back until alProcessUpdatesSOFT, so no mix hears a moved listener
    // with unmoved sources. A source changed several times since the last commit is in the list
    // once and sends its latest values.
    alDeferUpdatesSOFT();
    m_listener.Apply();
    for (AudioSource* source : m_dirty) source->ApplyDeferred();
    m_dirty.clear();
    alProcessUpdatesSOFT();
}

double AudioDevice::Now() const {
    // With 22050 frames rendered at a rate of 44100, this gives 0.5 seconds.
    if (m_loopback) return double(m_renderedFrames) / double(m_rate);
    return double(MonotonicMicroseconds() - m_openedAtUs) / 1.0e6;
}

bool AudioDevice::RenderLoopback(float* out, int frames) {
    if (!m_loopback || out == nullptr || frames <= 0) return false;
    alcRenderSamplesSOFT(AsDevice(m_device), out, frames);
    m_renderedFrames += frames;
    return true;
}

// Duplicates are not checked here: AudioSource calls this only when its own flags go from zero to
// set.
void AudioDevice::MarkDirty(AudioSource* source) { m_dirty.push_back(source); }

// Has to run before a listed source is destroyed, because CommitDeferred follows every pointer in
// the list.
void AudioDevice::Forget(AudioSource* source) {
    m_dirty.erase(std::remove(m_dirty.begin(), m_dirty.end(), source), m_dirty.end());
}

}  // namespace platform
