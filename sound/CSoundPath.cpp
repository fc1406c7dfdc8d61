// Audio paths: one output source each.
#include "sound/CSoundPath.h"

#include "core/Log.h"
#include "platform/AudioPerformance.h"
#include "platform/AudioSource.h"
#include "platform/DXErrorString.h"

CSoundPath::CSoundPath() = default;

CSoundPath::~CSoundPath() { Release(); }

bool CSoundPath::Create2D(platform::AudioPerformance* performance) {
    Release();
    HRESULT hr = DMUS_E_NO_AUDIOPATH;
    if (performance != nullptr) m_soundBuffer = performance->CreateSource(false, &hr);
    if (m_soundBuffer == nullptr) {
        LogErrorMessage("Max audio paths already initted, can't create a new one? (%s)", DXGetErrorString8A(hr));
        return false;
    }
    return true;
}

bool CSoundPath::Create3D(platform::AudioPerformance* performance) {
    Release();
    HRESULT hr = DMUS_E_NO_AUDIOPATH;
    if (performance != nullptr) m_3dBuffer = performance->CreateSource(true, &hr);
    if (m_3dBuffer == nullptr) {
        LogMessage("Max audio paths already initted, can't create a new one? (%s)", DXGetErrorString8A(hr));
        return false;
    }
    return true;
}

void CSoundPath::Release() {
    m_soundBuffer.reset();
    m_3dBuffer.reset();
}

platform::AudioSource* CSoundPath::Source() const {
    return m_soundBuffer != nullptr ? m_soundBuffer.get() : m_3dBuffer.get();
}
