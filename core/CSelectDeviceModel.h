// CSelectDeviceModel: what the "Select Device" dialog shows and does, apart
// from any window: the working choice of adapter, device, windowed or
// full-screen mode and multisample types, the lists and enable rules made
// from it, and writing it back into the device list on OK.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/DeviceList.h"

// One choice of the dialog.
struct DeviceChoice {
  int adapter = 0;
  int device = 0;
  int mode = 0;
  bool windowed = false;
  D3DMULTISAMPLE_TYPE multiSampleWindowed = D3DMULTISAMPLE_NONE;
  D3DMULTISAMPLE_TYPE multiSampleFullscreen = D3DMULTISAMPLE_NONE;

  bool operator==(const DeviceChoice&) const = default;
};

// An entry of a drop list: its text and its value.
struct DialogListItem {
  std::string text;
  int value = 0;
};

class CSelectDeviceModel {
 public:
  // Whether the device of (adapter, type) supports a multisample type for
  // a format, windowed or full screen.
  using MultiSampleQuery = std::function<bool(int adapter, D3DDEVTYPE type, D3DFORMAT format, bool windowed,
                                              D3DMULTISAMPLE_TYPE sampleType)>;

  // Opens on the list's current choice (initial and working choice alike).
  // The list must hold at least one adapter with one device and one mode.
  CSelectDeviceModel(DeviceList& list, MultiSampleQuery query);

  const DeviceChoice& Initial() const { return initial_; }
  const DeviceChoice& Working() const { return working_; }

  // The lists, refilled from the working choice; each has its selected
  // entry's index in *selected (-1 when nothing is selected).
  std::vector<DialogListItem> Adapters(int* selected) const;
  std::vector<DialogListItem> Devices(int* selected) const;
  // Modes as "%ld x %ld x %ld" (width, height, 32 or 16 by format).
  std::vector<DialogListItem> Modes(int* selected) const;
  // "none" for type 0 and "%d samples" otherwise; the value is the type.
  std::vector<DialogListItem> MultiSampleTypes(int* selected) const;

  bool WindowedChoiceEnabled() const;  // the device can render into a window
  bool ModeListEnabled() const { return !working_.windowed; }
  bool MultiSampleListEnabled() const;  // more than one entry

  // Picking: another adapter takes its current device, that device's mode
  // and windowed flag; another device takes its mode and windowed flag;
  // a mode or multisample type changes only itself. Out-of-range indices
  // and a windowed choice the device cannot render are ignored.
  void PickAdapter(int index);
  void PickDevice(int index);
  void PickMode(int index);
  void PickMultiSample(D3DMULTISAMPLE_TYPE type);
  void SetWindowed(bool windowed);

  // OK: with the working choice equal to the initial one nothing is written
  // and the answer is false (as Cancel). Otherwise the choice goes into the
  // device list and the answer is true.
  bool Accept();

 private:
  const AdapterRecord& WorkingAdapter() const { return list_.adapters[working_.adapter]; }
  const DeviceRecord& WorkingDevice() const { return WorkingAdapter().devices[working_.device]; }
  D3DFORMAT WorkingFormat() const;
  D3DMULTISAMPLE_TYPE& WorkingMultiSample();
  D3DMULTISAMPLE_TYPE WorkingMultiSample() const;

  DeviceList& list_;
  MultiSampleQuery query_;
  DeviceChoice initial_;
  DeviceChoice working_;
};
