// The application frame's device choice: building the device list and the
// "Select Device" dialog.
#include "core/CD3DApplication.h"

#include "core/AppErrorText.h"
#include "core/CSelectDeviceModel.h"
#include "core/DeviceEnumeration.h"

namespace {

// The dialog model as the window's dialog sees it.
class DialogModelView : public IDeviceDialogModel {
 public:
  // Only refers to the model, which therefore has to outlive the view. UserSelectNewDevice keeps
  // both as locals and declares the model first.
  explicit DialogModelView(CSelectDeviceModel& model) : model_(model) {}

  // The selected row travels through selected_: the model call gets its address and finishes
  // before Convert copies it into the list. The other list methods work the same way.
  List AdapterList() const override { return Convert(model_.Adapters(&selected_)); }
  List DeviceList() const override { return Convert(model_.Devices(&selected_)); }
  List ModeList() const override {
    List list = Convert(model_.Modes(&selected_));
    list.enabled = model_.ModeListEnabled();
    return list;
  }
  List MultiSampleList() const override {
    List list = Convert(model_.MultiSampleTypes(&selected_));
    list.enabled = model_.MultiSampleListEnabled();
    return list;
  }
  bool Windowed() const override { return model_.Working().windowed; }
  bool WindowedChoiceEnabled() const override { return model_.WindowedChoiceEnabled(); }
  void PickAdapter(int index) override { model_.PickAdapter(index); }
  void PickDevice(int index) override { model_.PickDevice(index); }
  void PickMode(int index) override { model_.PickMode(index); }
  // The dialog gives a row, but the model wants a sample type, so the list is fetched again and
  // the row's value is used. If row 1 holds the value 4, the model gets 4. A row outside the list
  // is ignored.
  void PickMultiSample(int index) override {
    int selected = -1;
    const auto items = model_.MultiSampleTypes(&selected);
    if (index >= 0 && index < static_cast<int>(items.size())) {
      model_.PickMultiSample(static_cast<D3DMULTISAMPLE_TYPE>(items[index].value));
    }
  }
  void SetWindowed(bool windowed) override { model_.SetWindowed(windowed); }

 private:
  List Convert(const std::vector<DialogListItem>& items) const {
    List list;
    for (const DialogListItem& item : items) {
      list.items.push_back(item.text);
    }
    list.selected = selected_;
    return list;
  }

  CSelectDeviceModel& model_;
  mutable int selected_ = -1;
};

}  // namespace

HRESULT CD3DApplication::BuildDeviceList() {
  DeviceEnumerationSettings settings;
  settings.useDepthBuffer = m_useDepthBuffer;
  settings.minDepthBits = m_minDepthBits;
  settings.minStencilBits = m_minStencilBits;
  settings.preferred = m_preferred;
  HRESULT warning = S_OK;
  // The leading :: picks the free function, because the plain name would find this method. m_d3d
  // is dereferenced without a test, so Create checks it first.
  const HRESULT hr = ::BuildDeviceList(
      *m_d3d, settings,
      [this](D3DCAPS8* caps, DWORD behavior, D3DFORMAT format) { return ConfirmDevice(caps, behavior, format); },
      m_deviceList, &warning);
  if (FAILED(hr)) {
    return hr;
  }
  m_windowed = true;
  // A warning still leaves a usable list, so it is shown and the result is success. A failure is
  // returned without a box, for Create to report.
  if (warning != S_OK) {
    DisplayErrorMsg(warning, APPMSG_SWITCHEDTOREF);
  }
  return S_OK;
}

bool CD3DApplication::FindDepthStencilFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT target, D3DFORMAT* out) {
  return m_d3d != nullptr && ::FindDepthStencilFormat(*m_d3d, adapter, type, target, m_minDepthBits,
                                                      m_minStencilBits, out);
}

HRESULT CD3DApplication::UserSelectNewDevice() {
  if (!m_window || m_d3d == nullptr) {
    return E_FAIL;
  }
  // The dialog is run only from the windowed state. If that cannot be reached, the exit error
  // closes the frame.
  if (!m_windowed && FAILED(ToggleFullscreen())) {
    DisplayErrorMsg(D3DAPPERR_RESIZEFAILED, APPMSG_EXITAPP);
    return E_FAIL;
  }
  IDirect3D8* d3d = m_d3d;
  CSelectDeviceModel model(m_deviceList, [d3d](int adapter, D3DDEVTYPE type, D3DFORMAT format, bool windowed,
                                               D3DMULTISAMPLE_TYPE samples) {
    return SUCCEEDED(d3d->CheckDeviceMultiSampleType(static_cast<UINT>(adapter), type, format, windowed ? 1 : 0,
                                                     samples));
  });
  DialogModelView view(model);
  // Accept runs only after the dialog was confirmed, and it must come before CurrentDevice is read
  // below, which then gives the new choice.
  if (!m_window->RunDeviceDialog(view) || !model.Accept()) {
    return S_OK;  // Cancel, or OK with nothing changed
  }
  m_windowed = CurrentDevice().windowed;
  HRESULT shown = S_OK;
  // The adapter or device type may have changed, which a reset cannot handle, so the device is
  // always rebuilt here. m_ready is left to the caller's Pause(false).
  if (!RebuildEnvironment(&shown)) {
    return shown;
  }
  return S_OK;
}
