// Runs an application frame on a fake Direct3D object (one standard
// adapter, devices are RecordingDevices) and a FakeFrameWindow, with a
// hand-driven clock. Device() is the newest device; it is valid only while
// the frame holds it (until a device change or the close).
#pragma once

#include <memory>

#include "core/AppTimer.h"
#include "core/CD3DApplication.h"
#include "platform/Clock.h"
#include "platform/RecordingDevice.h"
#include "tests/support/FakeDirect3D.h"
#include "tests/support/FakeFrameWindow.h"

class FrameTestRig {
 public:
  FrameTestRig() : clockOverride_(clock) {
    d3d.adapters.push_back(FakeDirect3D::StandardAdapter());
    d3d.createDevice = [this](UINT, D3DDEVTYPE type, D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** out) {
      if (failCreate > 0) {
        --failCreate;
        return D3DERR_NOTAVAILABLE;
      }
      createdTypes.push_back(type);
      auto* device = new RecordingDevice(params->BackBufferWidth, params->BackBufferHeight,
                                         params->EnableAutoDepthStencil != 0);
      SetDevice(device);
      *out = device;
      return S_OK;
    };
    AppTimerUseSource(nullptr);
    CD3DApplication::PlatformFactories factories;
    factories.createDirect3D = [this]() -> IDirect3D8* { return noDirect3D ? nullptr : &d3d; };
    factories.createWindow = [this](const char*, int width, int height) -> std::unique_ptr<IFrameWindow> {
      auto window = std::make_unique<FakeFrameWindow>();
      window->clientWidth = width;
      window->clientHeight = height;
      this->window = window.get();
      return window;
    };
    CD3DApplication::SetPlatformFactories(factories);
  }
  ~FrameTestRig() {
    CD3DApplication::SetPlatformFactories({});
    AppTimerUseSource(nullptr);
  }

  // The newest device (not owned).
  RecordingDevice* Device() const { return device_; }

  platform::ManualClock clock;
  FakeDirect3D d3d;
  FakeFrameWindow* window = nullptr;  // owned by the frame
  int failCreate = 0;                 // creations that fail before one works
  bool noDirect3D = false;
  std::vector<D3DDEVTYPE> createdTypes;

 private:
  void SetDevice(RecordingDevice* device) { device_ = device; }

  platform::ScopedClockOverride clockOverride_;
  RecordingDevice* device_ = nullptr;
};
