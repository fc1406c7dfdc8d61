// Audio paths: one output source each.
#include "sound/CSoundPath.h"

#include "core/Log.h"
#include "platform/AudioPerformance.h"
#include "platform/AudioSource.h"
#include "platform/DXErrorString.h"

// Holds the single output source a sound plays through, in one of two slots depending on its kind.
// Create2D and Create3D release the old source before asking the performance for a new one, so at
// most one slot is filled and Source can return whichever is set. Constructor and destructor are
// defined here because the header only declares AudioSource, and deleting one needs its full type.
CSoundPath::CSoundPath() = default;

CSoundPath::~CSoundPath() { Release(); }

namespace {

// A new source of the kind on the performance into slot; the reason when
// none is left.
HRESULT MakeSource(platform::AudioPerformance* performance, bool threeD,
                   std::unique_ptr<platform::AudioSource>* slot) {
    // This code stands when there is no performance to ask. The slot must be empty on entry, or an
    // old source would pass for success.
    HRESULT hr = DMUS_E_NO_AUDIOPATH;
    if (performance != nullptr) *slot = performance->CreateSource(threeD, &hr);
    return *slot != nullptr ? S_OK : hr;
}

}  // namespace

bool CSoundPath::Create2D(platform::AudioPerformance* performance) {
    Release();
    const HRESULT hr = MakeSource(performance, false, &m_soundBuffer);
    if (FAILED(hr)) {
        LogErrorMessage("Max audio paths already initted, can't create a new one? (%s)", DXGetErrorString8A(hr));
    }
    return SUCCEEDED(hr);
}

bool CSoundPath::Create3D(platform::AudioPerformance* performance) {
    // Needed for the 2D slot too: Source looks there first and would hide the new 3D source.
    Release();
    const HRESULT hr = MakeSource(performance, true, &m_3dBuffer);
    if (FAILED(hr)) LogMessage("Max audio paths already initted, can't create a new one? (%s)", DXGetErrorString8A(hr));
    return SUCCEEDED(hr);
}

void CSoundPath::Release() {
    m_soundBuffer.reset();
    m_3dBuffer.reset();
}

platform::AudioSource* CSoundPath::Source() const {
    return m_soundBuffer != nullptr ? m_soundBuffer.get() : m_3dBuffer.get();
}
