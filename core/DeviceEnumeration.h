// Building the device list from the Direct3D object: adapters, their HAL
// and REF devices, the full-screen modes each accepts with a behaviour and
// a depth-stencil format, and the starting choice.
#pragma once

#include <functional>

#include "core/DeviceList.h"
#include "platform/D3D8Interfaces.h"

struct DeviceEnumerationSettings {
  bool useDepthBuffer = false;
  DWORD minDepthBits = 16;
  DWORD minStencilBits = 0;
  PreferredMode preferred;
};

// The application's test of a device: S_OK accepts the capabilities with
// that behaviour and format, a failure refuses them.
using ConfirmDeviceFunction = std::function<HRESULT(D3DCAPS8* caps, DWORD behavior, D3DFORMAT format)>;

// Fills `list` (emptied first). Answers S_OK, D3DAPPERR_NOCOMPATIBLEDEVICES
// when no adapter keeps a device, or D3DAPPERR_NOWINDOWABLEDEVICES when no
// device can render into a window. On success the first device that can
// render into a window is current and starts windowed; when it is a
// reference device, *referenceWarning gets the code that explains why
// (else S_OK). At most kMaxAdapters adapters, kMaxDisplayFormats formats
// and kMaxModesPerDevice modes are kept; the rest are dropped.
HRESULT BuildDeviceList(IDirect3D8& d3d, const DeviceEnumerationSettings& settings,
                        const ConfirmDeviceFunction& confirm, DeviceList& list, HRESULT* referenceWarning);

// The first depth-stencil format, in the order D16, D15S1, D24X8, D24S8,
// D24X4S4, D32 (each only when the minimum depth and stencil bits allow
// it), that the device supports as a depth surface matching the target
// format. False when there is none.
bool FindDepthStencilFormat(IDirect3D8& d3d, UINT adapter, D3DDEVTYPE type, D3DFORMAT target, DWORD minDepthBits,
                            DWORD minStencilBits, D3DFORMAT* out);
