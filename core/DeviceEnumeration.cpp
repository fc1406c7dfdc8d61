// The device-list builder.
#include "core/DeviceEnumeration.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Turns what Direct3D reports about the adapters into the list of devices and modes the
// application can use. For each adapter, BuildDeviceList gathers one table of modes and formats,
// sorts it, and has BuildDevice test it first for HAL, then for REF. A device is kept only if a
// full-screen mode survives the tests, and an adapter only if it keeps a device. HalNotes collects
// findings across the adapters, so that a reference device chosen at the end can be explained.
// Entry 0 of the format table is the desktop format, and the window tests depend on that.
struct HalNotes {
  bool exists = false;
  bool compatible = false;  // some format was accepted
  bool windowed = false;    // the capabilities can render into a window
  bool desktop = false;     // ... with the desktop format
};

struct DisplayModeTable {
  ModeRecord modes[kMaxModesPerDevice];  // behaviour and depth not used here
  int numModes = 0;
  D3DFORMAT formats[kMaxDisplayFormats];
  int numFormats = 0;
};

// Keeps each format once, in order of arrival. When the table is full a new format is dropped, but
// GatherModes still stores its modes; they match no format later, so BuildDevice leaves them out.
void AddFormat(DisplayModeTable& table, D3DFORMAT format) {
  for (int i = 0; i < table.numFormats; ++i) {
    if (table.formats[i] == format) {
      return;
    }
  }
  if (table.numFormats < kMaxDisplayFormats) {
    table.formats[table.numFormats++] = format;
  }
}

// Modes of at least 640 by 400, without repeats of width, height and
// format; the desktop format first among the formats.
void GatherModes(IDirect3D8& d3d, UINT adapter, const D3DDISPLAYMODE& desktop, DisplayModeTable& table) {
  // This must come before the loop: BuildDevice reads accepted[0] as the answer for the desktop
  // format, even when no listed mode uses it.
  AddFormat(table, desktop.Format);
  const UINT count = d3d.GetAdapterModeCount(adapter);
  for (UINT m = 0; m < count; ++m) {
    D3DDISPLAYMODE mode;
    if (FAILED(d3d.EnumAdapterModes(adapter, m, &mode)) || mode.Width < 640 || mode.Height < 400) {
      continue;
    }
    bool repeated = false;
    for (int k = 0; k < table.numModes && !repeated; ++k) {
      const ModeRecord& kept = table.modes[k];
      repeated = kept.width == mode.Width && kept.height == mode.Height && kept.format == mode.Format;
    }
    if (repeated || table.numModes >= kMaxModesPerDevice) {
      continue;
    }
    table.modes[table.numModes++] = {mode.Width, mode.Height, mode.Format, 0, D3DFMT_UNKNOWN};
    AddFormat(table, mode.Format);
  }
}

// The behaviour the application accepts for a format, or 0 when none.
DWORD ChooseBehavior(D3DCAPS8& caps, D3DFORMAT format, const ConfirmDeviceFunction& confirm) {
  const DWORD withTnl[] = {D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DCREATE_MIXED_VERTEXPROCESSING,
                           D3DCREATE_SOFTWARE_VERTEXPROCESSING};
  const bool hasTnl = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
  // Without hardware transform and lighting the search starts at index 2, so only software
  // processing is offered. An empty confirm accepts the first behaviour offered.
  for (int i = hasTnl ? 0 : 2; i < 3; ++i) {
    if (!confirm || SUCCEEDED(confirm(&caps, withTnl[i], format))) {
      return withTnl[i];
    }
  }
  return 0;
}

void BuildDevice(IDirect3D8& d3d, UINT adapterIndex, D3DDEVTYPE type,
                 const DisplayModeTable& table, const DeviceEnumerationSettings& settings,
                 const ConfirmDeviceFunction& confirm, DeviceRecord& device, HalNotes& hal) {
  device = DeviceRecord{};
  device.deviceType = type;
  device.name = type == D3DDEVTYPE_HAL ? "HAL" : "REF";
  // A device whose capabilities cannot be read does not exist here.
  if (FAILED(d3d.GetDeviceCaps(adapterIndex, type, &device.caps))) {
    return;
  }
  bool accepted[kMaxDisplayFormats] = {};
  DWORD behaviors[kMaxDisplayFormats] = {};
  D3DFORMAT depthFormats[kMaxDisplayFormats] = {};
  for (int f = 0; f < table.numFormats; ++f) {
    const D3DFORMAT format = table.formats[f];
    // One format serves as both display and back buffer, and the final 0 asks about full-screen
    // use.
    if (FAILED(d3d.CheckDeviceType(adapterIndex, type, format, format, 0))) {
      continue;
    }
    behaviors[f] = ChooseBehavior(device.caps, format, confirm);
    if (behaviors[f] == 0) {
      continue;
    }
    // When no depth buffer is wanted, depthFormats[f] keeps its zero, which is D3DFMT_UNKNOWN.
    if (settings.useDepthBuffer &&
        !FindDepthStencilFormat(d3d, adapterIndex, type, format, settings.minDepthBits, settings.minStencilBits,
                                &depthFormats[f])) {
      continue;
    }
    accepted[f] = true;
  }
  const bool capsWindowed = (device.caps.Caps2 & D3DCAPS2_CANRENDERWINDOWED) != 0;
  if (type == D3DDEVTYPE_HAL) {
    hal.exists = true;
    // The notes are or-ed because hal is shared by all adapters: a later, poorer HAL device must
    // not erase an earlier success.
    hal.compatible = hal.compatible || std::find(accepted, accepted + table.numFormats, true) != accepted + table.numFormats;
    hal.windowed = hal.windowed || capsWindowed;
    hal.desktop = hal.desktop || (capsWindowed && table.numFormats > 0 && accepted[0]);
  }
  for (int m = 0; m < table.numModes && device.numModes < kMaxModesPerDevice; ++m) {
    const ModeRecord& mode = table.modes[m];
    for (int f = 0; f < table.numFormats; ++f) {
      // Behaviour and depth format were settled per format, so modes that differ only in size
      // share them. Formats do not repeat in the table, so the first match is the only one.
      if (accepted[f] && table.formats[f] == mode.format) {
        device.modes[device.numModes++] = {mode.width, mode.height, mode.format, behaviors[f], depthFormats[f]};
        break;
      }
    }
  }
  device.currentMode = ChooseStartingMode(device.modes, device.numModes, settings.preferred);
  if (table.numFormats > 0 && accepted[0] && capsWindowed) {
    device.canDoWindowed = true;
    device.windowed = true;
  }
}

// Tests run from the broadest failure to the narrowest, so the first missing ability is the one
// reported. The last code remains when a HAL device passed them all yet REF was chosen, for
// instance REF on adapter 0 with the good HAL on adapter 1.
HRESULT ReferenceWarning(const HalNotes& hal) {
  if (!hal.exists) return D3DAPPERR_NOHARDWAREDEVICE;
  if (!hal.compatible) return D3DAPPERR_HALNOTCOMPATIBLE;
  if (!hal.windowed) return D3DAPPERR_NOWINDOWEDHAL;
  if (!hal.desktop) return D3DAPPERR_NODESKTOPHAL;
  return D3DAPPERR_NOHALTHISMODE;
}

}  // namespace

bool FindDepthStencilFormat(IDirect3D8& d3d, UINT adapter, D3DDEVTYPE type, D3DFORMAT target, DWORD minDepthBits,
                            DWORD minStencilBits, D3DFORMAT* out) {
  struct Candidate {
    D3DFORMAT format;
    DWORD depthBits;
    DWORD stencilBits;
  };
  constexpr Candidate kCandidates[] = {{D3DFMT_D16, 16, 0},   {D3DFMT_D15S1, 15, 1},   {D3DFMT_D24X8, 24, 0},
                                       {D3DFMT_D24S8, 24, 8}, {D3DFMT_D24X4S4, 24, 4}, {D3DFMT_D32, 32, 0}};
  for (const Candidate& c : kCandidates) {
    // With minimums of 16 and 0 bits, D16 is tried first and D15S1 is skipped. With 16 and 4, the
    // first three entries drop out and D24S8 is tried first.
    if (minDepthBits > c.depthBits || minStencilBits > c.stencilBits) {
      continue;
    }
    if (SUCCEEDED(d3d.CheckDeviceFormat(adapter, type, target, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, c.format)) &&
        SUCCEEDED(d3d.CheckDepthStencilMatch(adapter, type, target, target, c.format))) {
      *out = c.format;
      return true;
    }
  }
  return false;
}

HRESULT BuildDeviceList(IDirect3D8& d3d, const DeviceEnumerationSettings& settings,
                        const ConfirmDeviceFunction& confirm, DeviceList& list, HRESULT* referenceWarning) {
  list.numAdapters = 0;
  list.currentAdapter = 0;
  *referenceWarning = S_OK;
  HalNotes hal;
  const UINT adapterCount = d3d.GetAdapterCount();
  for (UINT a = 0; a < adapterCount && list.numAdapters < kMaxAdapters; ++a) {
    AdapterRecord& adapter = list.adapters[list.numAdapters];
    adapter = AdapterRecord{};
    d3d.GetAdapterIdentifier(a, D3DENUM_NO_WHQL_LEVEL, &adapter.identifier);
    d3d.GetAdapterDisplayMode(a, &adapter.desktopMode);
    auto table = std::make_unique<DisplayModeTable>();
    GatherModes(d3d, a, adapter.desktopMode, *table);
    // Sorting comes before BuildDevice, which copies modes in table order and picks the starting
    // mode by position.
    std::stable_sort(table->modes, table->modes + table->numModes, ModeGoesBefore);
    for (D3DDEVTYPE type : {D3DDEVTYPE_HAL, D3DDEVTYPE_REF}) {
      // The count rises only after a device proves to have modes, so a rejected HAL record is
      // overwritten by REF and the kept devices have no gaps. Adapter records are reused in the
      // same way.
      DeviceRecord& device = adapter.devices[adapter.numDevices];
      BuildDevice(d3d, a, type, *table, settings, confirm, device, hal);
      if (device.numModes > 0) {
        ++adapter.numDevices;
      }
    }
    if (adapter.numDevices > 0) {
      ++list.numAdapters;
    }
  }
  if (list.numAdapters == 0) {
    return D3DAPPERR_NOCOMPATIBLEDEVICES;
  }
  // Adapter order outranks device type: HAL precedes REF within an adapter, but a windowable REF
  // on adapter 0 is taken before a HAL on adapter 1.
  for (int a = 0; a < list.numAdapters; ++a) {
    AdapterRecord& adapter = list.adapters[a];
    for (int d = 0; d < adapter.numDevices; ++d) {
      if (adapter.devices[d].canDoWindowed) {
        list.currentAdapter = a;
        adapter.currentDevice = d;
        if (adapter.devices[d].deviceType == D3DDEVTYPE_REF) {
          *referenceWarning = ReferenceWarning(hal);
        }
        return S_OK;
      }
    }
  }
  return D3DAPPERR_NOWINDOWABLEDEVICES;
}
