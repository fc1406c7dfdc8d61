// A scriptable Direct3D object for device-list and frame tests: adapters
// with their desktop mode and display modes, per-device capabilities and
// the formats each device type accepts. Devices it creates are recording
// devices when a factory is set, else creation fails.
#pragma once

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/D3D8Interfaces.h"

// Answers the Direct3D 8 enumeration calls from plain public data that a test fills in, so no
// graphics driver is involved. A query first checks the adapter index against the adapters vector,
// then looks in that Adapter entry: modes by index, formats and sample counts by set membership,
// capabilities by device type. The queries read that data at the time of the call, so a test may
// edit an adapter between two of them. CreateDevice counts the attempt and leaves the rest to the
// createDevice callback, which supplies both the device and the result code.
class FakeDirect3D : public IDirect3D8 {
 public:
  struct Adapter {
    std::string description = "Fake adapter";
    D3DDISPLAYMODE desktop{800, 600, 60, D3DFMT_X8R8G8B8};
    std::vector<D3DDISPLAYMODE> modes;
    D3DCAPS8 halCaps;
    // Answered for device types other than HAL, as refFormats is; hasHal has no effect on either.
    D3DCAPS8 refCaps;
    std::set<D3DFORMAT> halFormats;  // accepted as display and back buffer
    std::set<D3DFORMAT> refFormats;
    std::set<D3DFORMAT> depthFormats{D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D32};
    // Compared with the numeric value of D3DMULTISAMPLE_TYPE. Keep 0 in the set, since it is
    // D3DMULTISAMPLE_NONE and a query for a plain, unsampled device would otherwise be refused.
    std::set<int> multiSamples{0, 2, 4};
    bool hasHal = true;  // false: no hardware device (its capabilities cannot be read)
  };

  std::vector<Adapter> adapters;
  std::function<HRESULT(UINT, D3DDEVTYPE, D3DPRESENT_PARAMETERS*, IDirect3DDevice8**)> createDevice;
  int createCalls = 0;

  // Describes a hardware device that can render in a window and transforms and lights vertices
  // itself. StandardAdapter uses it for REF too and then changes the device type.
  static D3DCAPS8 WindowedHalCaps() {
    D3DCAPS8 caps;
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.Caps2 = D3DCAPS2_CANRENDERWINDOWED;
    caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    caps.SrcBlendCaps = caps.DestBlendCaps = D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCALPHA;
    return caps;
  }
  // One adapter with the usual modes, a HAL device accepting both common
  // formats and a REF device.
  static Adapter StandardAdapter() {
    Adapter a;
    for (D3DFORMAT f : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) {
      // Two formats, three sizes and two refresh rates give 12 modes, and the small one added
      // below makes 13. The first pair is spelled out because the element type of the list is
      // deduced from it.
      for (auto [w, h] : {std::pair{640u, 480u}, {800u, 600u}, {1024u, 768u}}) {
        a.modes.push_back({w, h, 60, f});
        a.modes.push_back({w, h, 75, f});  // a repeat at another rate
      }
    }
    a.modes.push_back({320, 240, 60, D3DFMT_X8R8G8B8});  // too small
    a.halCaps = WindowedHalCaps();
    a.refCaps = WindowedHalCaps();
    a.refCaps.DeviceType = D3DDEVTYPE_REF;
    a.halFormats = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};
    // Copies the set just assigned, so this line has to stay after the HAL formats.
    a.refFormats = a.halFormats;
    return a;
  }

  ULONG AddRef() override { return 1; }
  // The count is constant and nothing is deleted here, so the object can live on the stack or as a
  // member and outlast the code that releases it.
  ULONG Release() override { return 1; }
  UINT GetAdapterCount() override { return static_cast<UINT>(adapters.size()); }
  HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER8* id) override {
    if (adapter >= adapters.size()) return D3DERR_INVALIDCALL;
    *id = D3DADAPTER_IDENTIFIER8{};
    // Cuts a description that is too long for the fixed array and still ends it with a NUL.
    snprintf(id->Description, sizeof id->Description, "%s", adapters[adapter].description.c_str());
    return S_OK;
  }
  UINT GetAdapterModeCount(UINT adapter) override {
    // An unknown adapter has 0 modes rather than an error, because the return value is a count.
    return adapter < adapters.size() ? static_cast<UINT>(adapters[adapter].modes.size()) : 0;
  }
  HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) override {
    // The adapter is tested first, so the mode test can index the vector.
    if (adapter >= adapters.size() || mode >= adapters[adapter].modes.size()) return D3DERR_INVALIDCALL;
    *out = adapters[adapter].modes[mode];
    return S_OK;
  }
  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
    if (adapter >= adapters.size()) return D3DERR_INVALIDCALL;
    *mode = adapters[adapter].desktop;
    return S_OK;
  }
  HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT display, D3DFORMAT, BOOL) override {
    if (adapter >= adapters.size()) return D3DERR_INVALIDCALL;
    // Comes before the format lookup, so an adapter without hardware refuses HAL even when
    // halFormats is filled.
    if (type == D3DDEVTYPE_HAL && !adapters[adapter].hasHal) return D3DERR_NOTAVAILABLE;
    const auto& formats = type == D3DDEVTYPE_HAL ? adapters[adapter].halFormats : adapters[adapter].refFormats;
    // Decided by the display format alone: the back buffer format and the windowed flag are
    // ignored.
    return formats.count(display) ? S_OK : D3DERR_NOTAVAILABLE;
  }
  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE, D3DFORMAT, DWORD usage, D3DRESOURCETYPE,
                            D3DFORMAT check) override {
    if (adapter >= adapters.size()) return D3DERR_INVALIDCALL;
    // Depth formats are the one case looked up. With the default set D3DFMT_D16 passes and
    // D3DFMT_D24S8 is refused, while a format asked for with another usage is accepted.
    if (usage & D3DUSAGE_DEPTHSTENCIL) {
      return adapters[adapter].depthFormats.count(check) ? S_OK : D3DERR_NOTAVAILABLE;
    }
    return S_OK;
  }
  HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE, D3DFORMAT, BOOL,
                                     D3DMULTISAMPLE_TYPE samples) override {
    if (adapter >= adapters.size()) return D3DERR_INVALIDCALL;
    return adapters[adapter].multiSamples.count(static_cast<int>(samples)) ? S_OK : D3DERR_NOTAVAILABLE;
  }
  HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT) override {
    // Display, back buffer and depth formats are taken to fit together in any combination.
    return adapter < adapters.size() ? S_OK : D3DERR_INVALIDCALL;
  }
  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) override {
    if (adapter >= adapters.size()) return D3DERR_INVALIDCALL;
    if (type == D3DDEVTYPE_HAL && !adapters[adapter].hasHal) return D3DERR_NOTAVAILABLE;
    *caps = type == D3DDEVTYPE_HAL ? adapters[adapter].halCaps : adapters[adapter].refCaps;
    return S_OK;
  }
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, NativeWindow*, DWORD, D3DPRESENT_PARAMETERS* params,
                       IDirect3DDevice8** device) override {
    // Counted before anything can fail, so createCalls includes refused attempts.
    ++createCalls;
    *device = nullptr;
    // Calling an empty std::function would throw, so a missing callback becomes an ordinary
    // failure code with a null device.
    if (!createDevice) return D3DERR_NOTAVAILABLE;
    return createDevice(adapter, type, params, device);
  }
};
