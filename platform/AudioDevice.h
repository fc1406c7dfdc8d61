// The audio output: one OpenAL Soft device and context, shared by every
// performance of the engine, with the 3D listener and the deferred 3D
// settings of every source. Positions and directions are given in the
// engine's left-handed coordinates (x right, y up, z forward) and turned
// into the output's right-handed ones here, so a sound on the listener's
// right is heard on the right.
//
// The output is either the system's default device or a loopback device
// that renders into memory on request (tests and benchmarks: no sound card
// is needed, and time only moves as samples are rendered). One output is
// open at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/D3DResult.h"

namespace platform {

class AudioSource;

enum class AudioOutput { System, Loopback };

// The kind of output the next AudioDevice::Open makes (System by default).
void SetAudioOutput(AudioOutput output);
AudioOutput GetAudioOutput();

// The rate of a loopback output's samples (stereo, 32-bit float).
constexpr int kLoopbackRate = 44100;

// Where the audio layer reports its own trouble (a synthesizer error, say);
// the engine installs a sink at start-up. Null drops the reports.
using AudioReportSink = void (*)(const char* text);
void SetAudioReportSink(AudioReportSink sink);
void ReportAudio(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The listener: its changes wait for AudioDevice::CommitDeferred.
class AudioListener {
public:
    void SetPosition(float x, float y, float z);
    // Front and top vectors.
    void SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz);

    // What the output currently uses (engine coordinates), for tests.
    void GetApplied(float position[3], float front[3]) const;

private:
    friend class AudioDevice;
    void Apply();

    float m_position[3] = {0, 0, 0};
    float m_orientation[6] = {0, 0, 1, 0, 1, 0};
    float m_appliedPosition[3] = {0, 0, 0};
    float m_appliedFront[3] = {0, 0, 1};
    bool m_dirty = true;
};

class AudioDevice {
public:
    // Opens the output of the chosen kind. Null, with the reason in result,
    // when there is no audio device (or one is already open).
    static std::unique_ptr<AudioDevice> Open(HRESULT* result);
    // Closes the output; sources and clips made on it must be gone or are
    // cut loose (their calls then do nothing).
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    AudioListener& Listener() { return m_listener; }
    // Applies every deferred 3D setting at once: the listener's and those of
    // every source changed since the last commit.
    void CommitDeferred();

    // Seconds of output time since the output opened: rendered samples for
    // a loopback output, the monotonic clock otherwise.
    double Now() const;
    int SampleRate() const { return m_rate; }
    bool IsLoopback() const { return m_loopback; }
    // Loopback only: mixes the next frames into out (interleaved stereo
    // float, 2 x frames values). False on a system output.
    bool RenderLoopback(float* out, int frames);

    // The open output, or null (the audio layer's own bookkeeping).
    static AudioDevice* Current();
    // A number no other output of this run has had.
    uint64_t Serial() const { return m_serial; }
    // A source whose 3D settings changed (once until the next commit) and a
    // source that goes away.
    void MarkDirty(AudioSource* source);
    void Forget(AudioSource* source);

private:
    AudioDevice() = default;
    bool OpenOutput(HRESULT* result);

    void* m_device = nullptr;   // ALCdevice
    void* m_context = nullptr;  // ALCcontext
    bool m_loopback = false;
    int m_rate = kLoopbackRate;
    int64_t m_renderedFrames = 0;
    int64_t m_openedAtUs = 0;
    uint64_t m_serial = 0;
    AudioListener m_listener;
    std::vector<AudioSource*> m_dirty;
};

}  // namespace platform
