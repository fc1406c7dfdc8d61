// The application frame's device life cycle: creation with the reference
// fallback, reset, full-screen toggle, forced windowing, clean-up and the
// drawing of one frame.
#include "core/CD3DApplication.h"

#include "core/AppErrorText.h"
#include "core/AppTimer.h"
#include "core/DeviceCursor.h"
#include "core/EngineGlobals.h"
#include "core/Log.h"

// Turns the current entry of the device list into a live device and draws frames with it.
// FillPresentParameters must follow a change of m_windowed or of the chosen device, because
// CreateDevice and Reset both read m_presentParams. Resize3DEnvironment keeps the device and wraps
// Reset in the invalidate and restore steps, while RebuildEnvironment also deletes the device
// objects, releases the device and goes through Initialize3DEnvironment again. ToggleFullscreen
// tries the reset first and turns to ForceWindowed when a window cannot be reached that way.
// Render3DEnvironment checks for a lost device before it reads the clock and draws.
void CD3DApplication::FillPresentParameters() {
  const AdapterRecord& adapter = CurrentAdapter();
  const DeviceRecord& device = CurrentDevice();
  const ModeRecord& mode = device.CurrentMode();
  m_presentParams = D3DPRESENT_PARAMETERS{};
  m_presentParams.Windowed = m_windowed ? 1 : 0;
  m_presentParams.BackBufferCount = 1;
  m_presentParams.MultiSampleType = m_windowed ? device.multiSampleWindowed : device.multiSampleFullscreen;
  m_presentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
  m_presentParams.EnableAutoDepthStencil = m_useDepthBuffer ? 1 : 0;
  m_presentParams.AutoDepthStencilFormat = mode.depthStencilFormat;
  m_presentParams.hDeviceWindow = m_window ? m_window->Native() : nullptr;
  // In Direct3D 8 a windowed back buffer has to use the desktop's format, so only full screen
  // takes its size and format from the chosen mode.
  if (m_windowed) {
    m_presentParams.BackBufferWidth = static_cast<UINT>(m_clientWidth);
    m_presentParams.BackBufferHeight = static_cast<UINT>(m_clientHeight);
    m_presentParams.BackBufferFormat = adapter.desktopMode.Format;
  } else {
    m_presentParams.BackBufferWidth = mode.width;
    m_presentParams.BackBufferHeight = mode.height;
    m_presentParams.BackBufferFormat = mode.format;
  }
}

void CD3DApplication::RestoreWindowBounds() {
  if (m_window) {
    m_window->SetBounds(m_windowBounds);
  }
}

void CD3DApplication::ApplyCursorOptions() {
  if (!m_window) {
    return;
  }
  if (!m_windowed && m_showCursorWhenFullscreen && m_device != nullptr) {
    SetDeviceCursor(m_device, ArrowCursorImage());
    m_device->ShowCursor(1);
  }
  // Called for both window styles, so that a return to the desktop passes false and frees a cursor
  // confined in full screen.
  m_window->ConfineCursor(!m_windowed && m_clipCursorWhenFullscreen);
}

namespace {

void ReadBackBuffer(IDirect3DDevice8* device, D3DSURFACE_DESC* desc) {
  IDirect3DSurface8* backBuffer = nullptr;
  if (SUCCEEDED(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) && backBuffer != nullptr) {
    backBuffer->GetDesc(desc);
    // GetBackBuffer adds a reference. Keeping it would make a later Reset fail.
    backBuffer->Release();
  }
  // When the back buffer could not be read, desc still holds its earlier values and the engine
  // keeps that size.
  g_engine.backBufferWidth = static_cast<int32_t>(desc->Width);
  g_engine.backBufferHeight = static_cast<int32_t>(desc->Height);
}

}  // namespace

HRESULT CD3DApplication::CreateDeviceForCurrentChoice() {
  const AdapterRecord& adapter = CurrentAdapter();
  const DeviceRecord& device = CurrentDevice();
  const ModeRecord& mode = device.CurrentMode();
  HRESULT hr = m_d3d->CreateDevice(static_cast<UINT>(m_deviceList.currentAdapter), device.deviceType,
                                   m_window ? m_window->Native() : nullptr, mode.behavior, &m_presentParams,
                                   &m_device);
  // A success code without a device is turned into E_FAIL, so callers need to test only the
  // result.
  if (FAILED(hr) || m_device == nullptr) {
    m_device = nullptr;
    return FAILED(hr) ? hr : E_FAIL;
  }
  if (m_windowed) {
    RestoreWindowBounds();
  }
  m_device->GetDeviceCaps(&m_caps);
  m_behavior = mode.behavior;
  FormatDeviceStats(device.deviceType, m_behavior, adapter.identifier.Description, m_deviceStats);
  ReadBackBuffer(m_device, &m_backBufferDesc);
  ApplyCursorOptions();
  hr = InitDeviceObjects();
  if (SUCCEEDED(hr)) {
    hr = RestoreDeviceObjects();
  }
  if (SUCCEEDED(hr)) {
    m_active = true;
    return S_OK;
  }
  // Both clean-up steps run even when InitDeviceObjects failed part way, so a game's versions must
  // cope with objects that were never made.
  InvalidateDeviceObjects();
  DeleteDeviceObjects();
  SafeRelease(m_device);
  return hr;
}

// Makes at most two attempts when the first device is a HAL one: if it fails, the loop selects a
// reference device and goes round again, and a failure of that one returns because its type is no
// longer HAL. A device of another type gets a single attempt.
HRESULT CD3DApplication::Initialize3DEnvironment() {
  for (;;) {
    m_windowed = CurrentDevice().windowed;
    AdjustWindowForChange();
    FillPresentParameters();
    const D3DDEVTYPE triedType = CurrentDevice().deviceType;
    // A reference device that renders nothing is only a warning.
    if (triedType == D3DDEVTYPE_REF && (CurrentDevice().caps.PrimitiveMiscCaps & D3DPMISCCAPS_NULLREFERENCE) != 0) {
      DisplayErrorMsg(D3DAPPERR_NULLREFDEVICE, APPMSG_WARNING);
    }
    const HRESULT hr = CreateDeviceForCurrentChoice();
    if (SUCCEEDED(hr)) {
      return S_OK;
    }
    if (triedType != D3DDEVTYPE_HAL) {
      return hr;
    }
    // Fall back to the first adapter's reference device, when it has one.
    m_deviceList.currentAdapter = 0;
    AdapterRecord& first = m_deviceList.adapters[0];
    for (int d = 0; d < first.numDevices; ++d) {
      if (first.devices[d].deviceType == D3DDEVTYPE_REF) {
        first.currentDevice = d;
        break;
      }
    }
    // The search leaves currentDevice alone when it finds nothing, so this test tells whether
    // there is a reference device to try.
    if (first.CurrentDevice().deviceType != D3DDEVTYPE_REF) {
      return hr;
    }
    m_windowed = first.CurrentDevice().windowed;
    RestoreWindowBounds();
    AdjustWindowForChange();
    DisplayErrorMsg(hr, APPMSG_SWITCHEDTOREF);
    // If the frame was closed meanwhile, Cleanup3DEnvironment has released the Direct3D object and
    // a second attempt would have nothing to create a device with.
    if (m_closed) {
      return hr;
    }
  }
}

HRESULT CD3DApplication::Resize3DEnvironment() {
  if (m_device == nullptr) {
    return E_FAIL;
  }
  // Reset fails while resources in the default memory pool exist, so a failed invalidation stops
  // here. Objects made in InitDeviceObjects are expected to survive the reset, since neither the
  // delete nor the init step runs.
  HRESULT hr = InvalidateDeviceObjects();
  if (FAILED(hr)) {
    return hr;
  }
  hr = m_device->Reset(&m_presentParams);
  if (FAILED(hr)) {
    return hr;
  }
  ReadBackBuffer(m_device, &m_backBufferDesc);
  ApplyCursorOptions();
  return RestoreDeviceObjects();
}

HRESULT CD3DApplication::ToggleFullscreen() {
  if (!m_windowed && !CurrentDevice().canDoWindowed) {
    return ForceWindowed();
  }
  m_ready = false;
  m_windowed = !m_windowed;
  // Initialize3DEnvironment reads the style back from this entry, so a later rebuild would undo
  // the toggle if only m_windowed changed.
  CurrentDevice().windowed = m_windowed;
  AdjustWindowForChange();
  FillPresentParameters();
  LogMessage("Toggling fullscreen.");
  const HRESULT hr = Resize3DEnvironment();
  if (SUCCEEDED(hr)) {
    if (m_windowed) {
      RestoreWindowBounds();
    }
    m_ready = !m_closed;
    return S_OK;
  }
  if (!m_windowed) {
    return hr;  // going to full screen failed
  }
  // The reset into a window failed, so the device is dropped and a new one is created.
  return ForceWindowed();
}

bool CD3DApplication::RebuildEnvironment(HRESULT* shown) {
  InvalidateDeviceObjects();
  DeleteDeviceObjects();
  if (!ReleaseDevice()) {
    *shown = DisplayErrorMsg(D3DAPPERR_NONZEROREFCOUNT, APPMSG_EXITAPP);
    return false;
  }
  const HRESULT hr = Initialize3DEnvironment();
  if (FAILED(hr)) {
    *shown = DisplayErrorMsg(hr, APPMSG_EXITAPP);
    return false;
  }
  return true;
}

// Clears the pointer even when references are left, so the device is not released twice.
// RebuildEnvironment treats leftovers as fatal, while Cleanup3DEnvironment goes on regardless.
bool CD3DApplication::ReleaseDevice() {
  if (m_device == nullptr) {
    return true;
  }
  const ULONG left = m_device->Release();
  m_device = nullptr;
  return left == 0;
}

HRESULT CD3DApplication::ForceWindowed() {
  if (!CurrentDevice().canDoWindowed) {
    bool found = false;
    // Takes the first device in list order that can run in a window. When there is none, E_FAIL is
    // returned before anything has been released.
    for (int a = 0; a < m_deviceList.numAdapters && !found; ++a) {
      AdapterRecord& adapter = m_deviceList.adapters[a];
      for (int d = 0; d < adapter.numDevices && !found; ++d) {
        if (adapter.devices[d].canDoWindowed) {
          m_deviceList.currentAdapter = a;
          adapter.currentDevice = d;
          found = true;
        }
      }
    }
    if (!found) {
      return E_FAIL;
    }
  }
  CurrentDevice().windowed = true;
  m_windowed = true;
  m_ready = false;
  HRESULT shown = S_OK;
  if (!RebuildEnvironment(&shown)) {
    return shown;
  }
  m_ready = !m_closed;
  return S_OK;
}

// The flags drop first so that nothing draws during the teardown. Device objects go before the
// device and the device before Direct3D. FinalCleanup comes last and runs even if no device was
// ever made.
void CD3DApplication::Cleanup3DEnvironment() {
  m_active = false;
  m_ready = false;
  if (m_device != nullptr) {
    InvalidateDeviceObjects();
    DeleteDeviceObjects();
    ReleaseDevice();
  }
  SafeRelease(m_d3d);
  FinalCleanup();
}

void CD3DApplication::PresentBackBuffer() {
  if (m_device == nullptr) {
    return;
  }
  RECT dest;
  if (m_window) {
    dest = m_window->PresentRect(static_cast<int>(m_backBufferDesc.Width), static_cast<int>(m_backBufferDesc.Height));
  }
  // An empty rectangle stands for the whole client area: 0, 0, 640, 480 is passed on, while one
  // with right equal to left becomes null.
  const bool whole = dest.right <= dest.left || dest.bottom <= dest.top;
  m_device->Present(nullptr, whole ? nullptr : &dest, nullptr, nullptr);
}

void CD3DApplication::UpdateFrameStats() {
  ++m_framesSinceStats;
  const double now = AppTimer(TIMER_GETABSOLUTETIME);
  if (now - m_lastStatsTime <= 1.0) {
    return;
  }
  // Counts frames until more than a second has passed: 61 frames in 1.02 seconds give about 59.8.
  // Absolute time keeps running through a pause, so a pause within the span lowers the figure.
  m_fps = static_cast<float>(m_framesSinceStats / (now - m_lastStatsTime));
  m_lastStatsTime = now;
  m_framesSinceStats = 0;
  const DeviceRecord& device = CurrentDevice();
  FormatFrameStats(m_fps, m_backBufferDesc.Width, m_backBufferDesc.Height, m_presentParams.BackBufferFormat,
                   m_useDepthBuffer, device.CurrentMode().depthStencilFormat, m_presentParams.MultiSampleType,
                   m_frameStats);
}

HRESULT CD3DApplication::Render3DEnvironment() {
  if (m_device == nullptr) {
    return E_FAIL;
  }
  HRESULT hr = m_device->TestCooperativeLevel();
  if (FAILED(hr)) {
    // A lost device cannot be reset yet. Success is reported without drawing so that Run keeps
    // trying instead of closing the frame.
    if (hr == D3DERR_DEVICELOST) {
      return S_OK;
    }
    if (hr == D3DERR_DEVICENOTRESET) {
      LogMessage("Device not reset, setting it up.");
      // The desktop format may have changed while the device was lost, and the windowed back
      // buffer must match the new one.
      if (m_windowed) {
        D3DDISPLAYMODE mode;
        m_d3d->GetAdapterDisplayMode(static_cast<UINT>(m_deviceList.currentAdapter), &mode);
        m_presentParams.BackBufferFormat = mode.Format;
      }
      return Resize3DEnvironment();
    }
    return hr;
  }
  const double appTime = AppTimer(TIMER_GETAPPTIME);
  const double elapsed = AppTimer(TIMER_GETELAPSEDTIME);
  // No time has passed, as with a stopped clock, so FrameMove is never given a zero step.
  if (elapsed == 0.0) {
    return S_OK;
  }
  m_time = static_cast<float>(appTime);
  m_elapsedTime = static_cast<float>(elapsed);
  hr = FrameMove();
  if (FAILED(hr)) {
    return hr;
  }
  hr = Render();
  if (FAILED(hr)) {
    return hr;
  }
  UpdateFrameStats();
  // Comes after Render and before the present, so the menu lies over the finished picture.
  if (m_window) {
    m_window->DrawMenuBar();
  }
  PresentBackBuffer();
  return S_OK;
}
