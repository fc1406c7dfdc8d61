// A sound instance's own audio path: one output source, 2D (listener
// relative, no distance attenuation) or 3D (positioned, with distances).
#pragma once

#include <memory>

namespace platform {
class AudioPerformance;
class AudioSource;
}  // namespace platform

class CSoundPath {
public:
    CSoundPath();
    ~CSoundPath();
    CSoundPath(const CSoundPath&) = delete;
    CSoundPath& operator=(const CSoundPath&) = delete;

    // Builds the path on the performance; false after "Max audio paths
    // already initted, can't create a new one? (%s)" (through the error log
    // for 2D paths, the message log for 3D ones).
    bool Create2D(platform::AudioPerformance* performance);
    bool Create3D(platform::AudioPerformance* performance);
    // Stops and gives the source back.
    void Release();

    // The path's source, or null when none was built.
    platform::AudioSource* Source() const;

private:
    std::unique_ptr<platform::AudioSource> m_soundBuffer;  // 2D paths
    std::unique_ptr<platform::AudioSource> m_3dBuffer;     // 3D paths
};
