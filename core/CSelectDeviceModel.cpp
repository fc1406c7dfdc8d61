// The "Select Device" dialog's model.
#include "core/CSelectDeviceModel.h"

#include <cstdio>
#include <utility>

// Copies the device list's current selection into two snapshots: picks edit the working one, and
// the untouched one shows at the end whether anything changed. The lists are rebuilt from the
// working snapshot on each call, so after a pick the caller has to fetch the dependent ones again.
// Nothing reaches the device list before Accept. The list is held by reference and must outlive
// the model.
CSelectDeviceModel::CSelectDeviceModel(DeviceList& list, MultiSampleQuery query)
    : list_(list), query_(std::move(query)) {
  const AdapterRecord& adapter = list_.CurrentAdapter();
  const DeviceRecord& device = adapter.CurrentDevice();
  initial_.adapter = list_.currentAdapter;
  initial_.device = adapter.currentDevice;
  initial_.mode = device.currentMode;
  initial_.windowed = device.windowed;
  initial_.multiSampleWindowed = device.multiSampleWindowed;
  initial_.multiSampleFullscreen = device.multiSampleFullscreen;
  working_ = initial_;
}

std::vector<DialogListItem> CSelectDeviceModel::Adapters(int* selected) const {
  std::vector<DialogListItem> items;
  for (int i = 0; i < list_.numAdapters; ++i) {
    items.push_back({list_.adapters[i].identifier.Description, i});
  }
  *selected = working_.adapter;
  return items;
}

std::vector<DialogListItem> CSelectDeviceModel::Devices(int* selected) const {
  std::vector<DialogListItem> items;
  const AdapterRecord& adapter = WorkingAdapter();
  for (int i = 0; i < adapter.numDevices; ++i) {
    items.push_back({adapter.devices[i].name, i});
  }
  *selected = working_.device;
  return items;
}

std::vector<DialogListItem> CSelectDeviceModel::Modes(int* selected) const {
  std::vector<DialogListItem> items;
  const DeviceRecord& device = WorkingDevice();
  for (int i = 0; i < device.numModes; ++i) {
    const ModeRecord& mode = device.modes[i];
    char text[64];
    std::snprintf(text, sizeof text, "%ld x %ld x %ld", static_cast<long>(mode.width),
                  static_cast<long>(mode.height), static_cast<long>(DisplayFormatDepth(mode.format)));
    items.push_back({text, i});
  }
  *selected = working_.mode;
  return items;
}

// A window shares the desktop's format, whatever mode is selected; only full screen takes the
// format of the working mode.
D3DFORMAT CSelectDeviceModel::WorkingFormat() const {
  if (working_.windowed) {
    return WorkingAdapter().desktopMode.Format;
  }
  return WorkingDevice().modes[working_.mode].format;
}

// Returns a reference so that a pick lands in the field for the current windowed state; the other
// state's type is kept for when the user switches back.
D3DMULTISAMPLE_TYPE& CSelectDeviceModel::WorkingMultiSample() {
  return working_.windowed ? working_.multiSampleWindowed : working_.multiSampleFullscreen;
}

D3DMULTISAMPLE_TYPE CSelectDeviceModel::WorkingMultiSample() const {
  return working_.windowed ? working_.multiSampleWindowed : working_.multiSampleFullscreen;
}

// If the query accepts 0, 2 and 4, the entries are "none", "2 samples" and "4 samples". A wanted
// type of 4 selects index 2; a wanted 8 is not listed, so the selection falls back to "none" at
// index 0.
std::vector<DialogListItem> CSelectDeviceModel::MultiSampleTypes(int* selected) const {
  std::vector<DialogListItem> items;
  *selected = -1;
  const D3DFORMAT format = WorkingFormat();
  const D3DMULTISAMPLE_TYPE wanted = WorkingMultiSample();
  int noneIndex = -1;
  for (int type = 0; type <= 16; ++type) {
    // Direct3D's counted sample types start at 2, so 1 has no entry.
    if (type == 1) {
      continue;
    }
    const auto sampleType = static_cast<D3DMULTISAMPLE_TYPE>(type);
    // An empty query filters nothing, which leaves all 16 types listed.
    if (query_ && !query_(working_.adapter, WorkingDevice().deviceType, format, working_.windowed, sampleType)) {
      continue;
    }
    char text[32];
    if (type == 0) {
      std::snprintf(text, sizeof text, "none");
      noneIndex = static_cast<int>(items.size());
    } else {
      std::snprintf(text, sizeof text, "%d samples", type);
    }
    // The size before the push is the index this entry is about to get.
    if (sampleType == wanted) {
      *selected = static_cast<int>(items.size());
    }
    items.push_back({text, type});
  }
  if (*selected < 0) {
    *selected = noneIndex;
  }
  return items;
}

bool CSelectDeviceModel::WindowedChoiceEnabled() const { return WorkingDevice().canDoWindowed; }

bool CSelectDeviceModel::MultiSampleListEnabled() const {
  int selected = 0;
  return MultiSampleTypes(&selected).size() > 1;
}

void CSelectDeviceModel::PickAdapter(int index) {
  if (index < 0 || index >= list_.numAdapters) {
    return;
  }
  // The adapter has to be set first, then the device, because WorkingDevice() looks up through
  // both. The multisample types carry over unchanged.
  working_.adapter = index;
  working_.device = list_.adapters[index].currentDevice;
  working_.mode = WorkingDevice().currentMode;
  working_.windowed = WorkingDevice().windowed;
}

void CSelectDeviceModel::PickDevice(int index) {
  if (index < 0 || index >= WorkingAdapter().numDevices) {
    return;
  }
  working_.device = index;
  working_.mode = WorkingDevice().currentMode;
  working_.windowed = WorkingDevice().windowed;
}

void CSelectDeviceModel::PickMode(int index) {
  if (index < 0 || index >= WorkingDevice().numModes) {
    return;
  }
  working_.mode = index;
}

void CSelectDeviceModel::PickMultiSample(D3DMULTISAMPLE_TYPE type) { WorkingMultiSample() = type; }

// Only switching to windowed can be refused; full screen is accepted for every device.
void CSelectDeviceModel::SetWindowed(bool windowed) {
  if (windowed && !WindowedChoiceEnabled()) {
    return;
  }
  working_.windowed = windowed;
}

bool CSelectDeviceModel::Accept() {
  if (working_ == initial_) {
    return false;
  }
  list_.currentAdapter = working_.adapter;
  // Only the chosen adapter and device records are written; other devices keep their own stored
  // mode and flags.
  AdapterRecord& adapter = list_.adapters[working_.adapter];
  adapter.currentDevice = working_.device;
  DeviceRecord& device = adapter.devices[working_.device];
  device.currentMode = working_.mode;
  device.windowed = working_.windowed;
  device.multiSampleWindowed = working_.multiSampleWindowed;
  device.multiSampleFullscreen = working_.multiSampleFullscreen;
  // The accepted choice becomes the new baseline, so a second Accept without further picks returns
  // false.
  initial_ = working_;
  return true;
}
