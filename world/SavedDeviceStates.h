// Saves chosen render and texture-stage states of the device and puts them
// back, so a drawer leaves the device as it found it.
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/D3D8Interfaces.h"

// Captures the listed states in the constructor and writes those values back in Restore. Build the
// object before changing any listed state, and call Restore on each way out, since no destructor
// does it. A state left out of both lists is not put back.
struct StageStateId {
    DWORD stage;
    D3DTEXTURESTAGESTATETYPE type;
};

class SavedDeviceStates {
public:
    SavedDeviceStates(IDirect3DDevice8* device, std::initializer_list<StageStateId> stages,
                      std::initializer_list<D3DRENDERSTATETYPE> renders)
        : m_device(device) {
        for (const StageStateId& s : stages) {
            DWORD value = 0;
            device->GetTextureStageState(s.stage, s.type, &value);
            m_stages.push_back({s, value});
        }
        for (D3DRENDERSTATETYPE r : renders) {
            DWORD value = 0;
            device->GetRenderState(r, &value);
            m_renders.push_back({r, value});
        }
    }
    void Restore() const {
        for (const auto& s : m_stages) m_device->SetTextureStageState(s.id.stage, s.id.type, s.value);
        for (const auto& r : m_renders) m_device->SetRenderState(r.id, r.value);
    }

private:
    struct Stage {
        StageStateId id;
        DWORD value;
    };
    struct Render {
        D3DRENDERSTATETYPE id;
        DWORD value;
    };
    // Held as a plain pointer without a reference of its own, so the device must outlive the last
    // Restore.
    IDirect3DDevice8* m_device;
    std::vector<Stage> m_stages;
    std::vector<Render> m_renders;
};
