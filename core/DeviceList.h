// The device list of the application frame: display adapters, the devices
// found on each (HAL, REF) and the full-screen modes each device accepts,
// with the current choice at every level. Tables have fixed capacities and
// never overflow: entries beyond a capacity are dropped.
#pragma once

#include "platform/D3D8Types.h"

constexpr int kMaxAdapters = 10;
constexpr int kMaxDevicesPerAdapter = 2;  // HAL and REF
constexpr int kMaxModesPerDevice = 150;
constexpr int kMaxDisplayFormats = 20;

// One usable full-screen mode of a device.
struct ModeRecord {
  UINT width = 0;
  UINT height = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
  DWORD behavior = 0;  // vertex-processing creation flags
  D3DFORMAT depthStencilFormat = D3DFMT_UNKNOWN;
};

struct DeviceRecord {
  D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
  D3DCAPS8 caps;
  const char* name = "";  // "HAL" or "REF"
  ModeRecord modes[kMaxModesPerDevice];
  int numModes = 0;
  int currentMode = 0;
  bool canDoWindowed = false;
  bool windowed = false;
  D3DMULTISAMPLE_TYPE multiSampleWindowed = D3DMULTISAMPLE_NONE;
  D3DMULTISAMPLE_TYPE multiSampleFullscreen = D3DMULTISAMPLE_NONE;

  const ModeRecord& CurrentMode() const { return modes[currentMode]; }
};

struct AdapterRecord {
  D3DADAPTER_IDENTIFIER8 identifier;
  D3DDISPLAYMODE desktopMode;
  DeviceRecord devices[kMaxDevicesPerAdapter];
  int numDevices = 0;
  int currentDevice = 0;

  DeviceRecord& CurrentDevice() { return devices[currentDevice]; }
  const DeviceRecord& CurrentDevice() const { return devices[currentDevice]; }
};

struct DeviceList {
  AdapterRecord adapters[kMaxAdapters];
  int numAdapters = 0;
  int currentAdapter = 0;

  AdapterRecord& CurrentAdapter() { return adapters[currentAdapter]; }
  const AdapterRecord& CurrentAdapter() const { return adapters[currentAdapter]; }
};

// The preferred full-screen mode asked for by the application.
struct PreferredMode {
  bool enabled = false;
  UINT width = 0;
  UINT height = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
};

// Mode order: higher format code first, then width, then height ascending.
// True when a goes before b.
bool ModeGoesBefore(const ModeRecord& a, const ModeRecord& b);

// The index of the starting mode among `modes` (already in mode order), by
// the preferred-mode rules; 0 for an empty table.
int ChooseStartingMode(const ModeRecord* modes, int count, const PreferredMode& preferred);

// True for the 16-bit display formats R5G6B5, X1R5G5B5 and A1R5G5B5.
bool Is16BitDisplayFormat(D3DFORMAT format);

// The colour depth shown for a format: 32 for R8G8B8, A8R8G8B8 and
// X8R8G8B8, else 16.
int DisplayFormatDepth(D3DFORMAT format);

// The device statistics text ("HAL (pure hw vp): <adapter>"), cut to fit
// the 90-byte field (89 characters and the terminator).
void FormatDeviceStats(D3DDEVTYPE type, DWORD behavior, const char* adapterDescription, char (&out)[90]);

// The frame statistics text "%.02f fps (%dx%dx%d)" with the depth-format
// and multisample suffixes; cut to the 90-byte field. The depth format is
// ignored when no depth buffer is used.
void FormatFrameStats(float fps, UINT width, UINT height, D3DFORMAT displayFormat, bool useDepthBuffer,
                      D3DFORMAT depthFormat, D3DMULTISAMPLE_TYPE multiSample, char (&out)[90]);
