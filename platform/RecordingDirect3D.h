// A Direct3D object for tests: adapters, display modes, device types, caps
// and accepted formats are whatever the test arranges; CreateDevice hands
// out RecordingDevices. Lets device-choice code be tested against machines
// with odd mode lists (only 16-bit modes, no 800x600, no HAL...).
#pragma once

#include <string>
#include <vector>

#include "platform/RecordingDevice.h"

class RecordingDirect3D : public RefCounted<IDirect3D8> {
public:
    struct Adapter {
        std::string description = "Test adapter";
        D3DDISPLAYMODE desktop{1024, 768, 60, D3DFMT_X8R8G8B8};
        std::vector<D3DDISPLAYMODE> modes;
        bool hasHal = true, hasRef = true;
        D3DCAPS8 halCaps = StandardDeviceCaps();
        D3DCAPS8 refCaps = StandardDeviceCaps();
        // Formats a device accepts for full-screen display and back buffer.
        std::vector<D3DFORMAT> displayFormats{D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5};
        std::vector<D3DFORMAT> depthFormats{D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D32};
        std::vector<D3DMULTISAMPLE_TYPE> multisamples{D3DMULTISAMPLE_NONE};
    };

    RecordingDirect3D();
    // One adapter with the standard modes; edit Adapters() to change it.
    std::vector<Adapter>& Adapters() { return adapters_; }
    // Devices made so far, in order (each pointer valid while that device lives).
    const std::vector<RecordingDevice*>& Devices() const { return devices_; }
    // The next CreateDevice fails with hr.
    void FailNextCreateDevice(HRESULT hr) { failCreate_ = hr; }

    UINT GetAdapterCount() override { return UINT(adapters_.size()); }
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER8* identifier) override;
    UINT GetAdapterModeCount(UINT adapter) override;
    HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE samples) override;
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthFormat) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, NativeWindow* focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** device) override;

private:
    const Adapter* Find(UINT adapter, D3DDEVTYPE type) const;
    std::vector<Adapter> adapters_;
    std::vector<RecordingDevice*> devices_;
    HRESULT failCreate_ = S_OK;
};
