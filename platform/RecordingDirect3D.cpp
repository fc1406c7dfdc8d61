// The arranged Direct3D object for tests.
#include "platform/RecordingDirect3D.h"

#include <algorithm>
#include <cstdio>

namespace {
// Answers Direct3D 8 adapter and capability queries from a list of adapter records that tests can
// edit, and hands out recording devices. Queries that take a device type go through Find, which
// yields null for an index out of range or a type the adapter lacks; the identifier and mode
// queries check the index themselves. Answers are read from adapters_ at the time of the call, so
// an edit shows in the next query. Device creation also consults failCreate_, a one-shot failure
// code, before it looks at the adapter.
template <class T>
bool Contains(const std::vector<T>& v, T x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}
}  // namespace

RecordingDirect3D::RecordingDirect3D() {
    Adapter a;
    // Three sizes in two formats give six modes, the formats alternating within a size: index 0 is
    // 640x480 X8R8G8B8, index 1 is 640x480 R5G6B5, index 2 is 800x600 X8R8G8B8.
    for (auto [w, h] : {std::pair<UINT, UINT>{640, 480}, {800, 600}, {1024, 768}})
        for (D3DFORMAT f : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) a.modes.push_back(D3DDISPLAYMODE{w, h, 60, f});
    a.refCaps.DeviceType = D3DDEVTYPE_REF;
    adapters_.push_back(a);
}

const RecordingDirect3D::Adapter* RecordingDirect3D::Find(UINT adapter, D3DDEVTYPE type) const {
    if (adapter >= adapters_.size()) return nullptr;
    const Adapter& a = adapters_[adapter];
    // The software type is refused whatever the adapter record says, as it has no flag there.
    if ((type == D3DDEVTYPE_HAL && !a.hasHal) || (type == D3DDEVTYPE_REF && !a.hasRef) || type == D3DDEVTYPE_SW)
        return nullptr;
    // Points into adapters_, so it must not be kept across a change to that vector's size.
    return &a;
}

HRESULT RecordingDirect3D::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER8* identifier) {
    if (adapter >= adapters_.size() || !identifier) return D3DERR_INVALIDCALL;
    *identifier = D3DADAPTER_IDENTIFIER8{};
    std::snprintf(identifier->Description, sizeof identifier->Description, "%s", adapters_[adapter].description.c_str());
    std::snprintf(identifier->Driver, sizeof identifier->Driver, "recording");
    return S_OK;
}

UINT RecordingDirect3D::GetAdapterModeCount(UINT adapter) {
    return adapter < adapters_.size() ? UINT(adapters_[adapter].modes.size()) : 0;
}

HRESULT RecordingDirect3D::EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) {
    if (adapter >= adapters_.size() || !out || mode >= adapters_[adapter].modes.size()) return D3DERR_INVALIDCALL;
    *out = adapters_[adapter].modes[mode];
    return S_OK;
}

HRESULT RecordingDirect3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
    if (adapter >= adapters_.size() || !mode) return D3DERR_INVALIDCALL;
    *mode = adapters_[adapter].desktop;
    return S_OK;
}

HRESULT RecordingDirect3D::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                           D3DFORMAT backBufferFormat, BOOL) {
    const Adapter* a = Find(adapter, type);
    if (!a || !Contains(a->displayFormats, displayFormat)) return D3DERR_NOTAVAILABLE;
    // The back buffer must equal the display format or be A8R8G8B8: on an X8R8G8B8 display,
    // A8R8G8B8 passes and R5G6B5 does not.
    return backBufferFormat == displayFormat || backBufferFormat == D3DFMT_A8R8G8B8 ? S_OK : D3DERR_NOTAVAILABLE;
}

HRESULT RecordingDirect3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage, D3DRESOURCETYPE,
                                             D3DFORMAT checkFormat) {
    const Adapter* a = Find(adapter, type);
    if (!a) return D3DERR_NOTAVAILABLE;
    // Only depth-stencil usage is checked against a list; any other request succeeds once the
    // adapter has the device type.
    if (usage & D3DUSAGE_DEPTHSTENCIL) return Contains(a->depthFormats, checkFormat) ? S_OK : D3DERR_NOTAVAILABLE;
    return S_OK;
}

HRESULT RecordingDirect3D::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT, BOOL,
                                                      D3DMULTISAMPLE_TYPE samples) {
    const Adapter* a = Find(adapter, type);
    return a && Contains(a->multisamples, samples) ? S_OK : D3DERR_NOTAVAILABLE;
}

HRESULT RecordingDirect3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT, D3DFORMAT,
                                                  D3DFORMAT depthFormat) {
    const Adapter* a = Find(adapter, type);
    return a && Contains(a->depthFormats, depthFormat) ? S_OK : D3DERR_NOTAVAILABLE;
}

HRESULT RecordingDirect3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) {
    const Adapter* a = Find(adapter, type);
    // Tested before the adapter result, so a null caps pointer gives D3DERR_INVALIDCALL even for
    // an unknown adapter.
    if (!caps) return D3DERR_INVALIDCALL;
    if (!a) return D3DERR_NOTAVAILABLE;
    *caps = type == D3DDEVTYPE_HAL ? a->halCaps : a->refCaps;
    // The arranged caps don't follow the adapter's place in the list, so the index asked for is
    // written over them.
    caps->AdapterOrdinal = adapter;
    return S_OK;
}

HRESULT RecordingDirect3D::CreateDevice(UINT adapter, D3DDEVTYPE type, NativeWindow*, DWORD behaviorFlags,
                                        D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** device) {
    if (!device || !params) return D3DERR_INVALIDCALL;
    *device = nullptr;
    // An armed failure is used up here and wins over a missing adapter; a call rejected above for
    // null arguments leaves it armed.
    if (FAILED(failCreate_)) {
        const HRESULT hr = failCreate_;
        failCreate_ = S_OK;
        return hr;
    }
    const Adapter* a = Find(adapter, type);
    if (!a) return D3DERR_NOTAVAILABLE;
    // Width and height default separately: 1024 by 0 makes a 1024x600 device.
    const UINT w = params->BackBufferWidth ? params->BackBufferWidth : 800;
    const UINT h = params->BackBufferHeight ? params->BackBufferHeight : 600;
    auto* d = new RecordingDevice(w, h, params->EnableAutoDepthStencil != 0);
    d->Caps() = type == D3DDEVTYPE_HAL ? a->halCaps : a->refCaps;
    (void)behaviorFlags;
    devices_.push_back(d);
    *device = d;
    return S_OK;
}
