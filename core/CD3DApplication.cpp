// The application frame: construction, the default steps, creation, the
// message loop, pausing and error boxes.
#include "core/CD3DApplication.h"

#include <utility>

#include "core/AppErrorText.h"
#include "core/AppTimer.h"
#include "core/EngineGlobals.h"
#include "platform/MessageBoxSink.h"

namespace {

// Create builds Direct3D, the device list, the window, the clock and the device in that order. Run
// then passes queued messages to MsgProc and draws a frame when none is waiting. Three flags steer
// this: m_active chooses between polling and blocking, m_ready allows drawing, and m_closed keeps
// Pause from making a closed frame ready. Failures travel as HRESULTs to DisplayErrorMsg, which
// for the exit kind ends in WM_CLOSE. Create has to make the window first, since Run returns 1
// without one.
CD3DApplication* g_currentApp = nullptr;
CD3DApplication::PlatformFactories g_factories;

IDirect3D8* CreateDirect3D() {
  if (g_factories.createDirect3D) {
    return g_factories.createDirect3D();
  }
  return Direct3DCreate8(D3D_SDK_VERSION);
}

std::unique_ptr<IFrameWindow> CreateFrameWindow(const char* title, int width, int height) {
  if (g_factories.createWindow) {
    return g_factories.createWindow(title, width, height);
  }
  return CreateSdlFrameWindow(title, width, height);
}

}  // namespace

CD3DApplication::CD3DApplication() { g_currentApp = this; }

CD3DApplication::~CD3DApplication() {
  // The device goes before the Direct3D object that made it. A virtual step called here would
  // reach only the base version, so the game's own device objects are dropped in
  // Cleanup3DEnvironment instead.
  SafeRelease(m_device);
  SafeRelease(m_d3d);
  if (g_currentApp == this) {
    g_currentApp = nullptr;
  }
}

CD3DApplication* CD3DApplication::Current() { return g_currentApp; }

void CD3DApplication::SetPlatformFactories(PlatformFactories factories) { g_factories = std::move(factories); }

HRESULT CD3DApplication::AdjustWindowForChange() {
  if (m_window) {
    const ModeRecord& mode = CurrentDevice().CurrentMode();
    m_window->SetFullscreenStyle(!m_windowed, static_cast<int>(mode.width), static_cast<int>(mode.height));
  }
  return S_OK;
}

HRESULT CD3DApplication::ConfirmDevice(D3DCAPS8*, DWORD, D3DFORMAT) { return S_OK; }
HRESULT CD3DApplication::OneTimeSceneInit() { return S_OK; }
HRESULT CD3DApplication::InitDeviceObjects() { return S_OK; }
HRESULT CD3DApplication::RestoreDeviceObjects() { return S_OK; }
HRESULT CD3DApplication::FrameMove() { return S_OK; }
HRESULT CD3DApplication::Render() { return S_OK; }
HRESULT CD3DApplication::InvalidateDeviceObjects() { return S_OK; }
HRESULT CD3DApplication::DeleteDeviceObjects() { return S_OK; }
HRESULT CD3DApplication::FinalCleanup() { return S_OK; }

// Only stores the wish. BuildDeviceList copies it into the enumeration settings, so a call after
// Create changes nothing until the list is built again.
void CD3DApplication::SetPreferredMode(bool enabled, UINT width, UINT height, D3DFORMAT format) {
  m_preferred = {enabled, width, height, format};
}

HRESULT CD3DApplication::Create() {
  m_d3d = CreateDirect3D();
  if (m_d3d == nullptr) {
    return DisplayErrorMsg(D3DAPPERR_NODIRECT3D, APPMSG_EXITAPP);
  }
  HRESULT hr = BuildDeviceList();
  if (FAILED(hr)) {
    SafeRelease(m_d3d);
    return DisplayErrorMsg(hr, APPMSG_EXITAPP);
  }
  if (!m_window) {
    m_window = CreateFrameWindow(m_windowTitle, static_cast<int>(m_creationWidth), static_cast<int>(m_creationHeight));
    if (!m_window) {
      SafeRelease(m_d3d);
      return DisplayErrorMsg(D3DAPPERR_NOWINDOW, APPMSG_EXITAPP);
    }
  }
  // FillPresentParameters takes the windowed back buffer size from this client size, and
  // RestoreWindowBounds puts these bounds back, so both are saved before the device is created.
  m_windowBounds = m_window->GetBounds();
  m_window->GetClientSize(&m_clientWidth, &m_clientHeight);
  // The clock begins stopped. Without this start the elapsed time would stay 0 and
  // Render3DEnvironment would skip each frame.
  AppTimer(TIMER_START);
  hr = OneTimeSceneInit();
  if (SUCCEEDED(hr)) {
    hr = Initialize3DEnvironment();
  }
  if (FAILED(hr)) {
    SafeRelease(m_d3d);
    return DisplayErrorMsg(hr, APPMSG_EXITAPP);
  }
  m_ready = true;
  return S_OK;
}

int CD3DApplication::Run() {
  if (!m_window) {
    return 1;
  }
  WindowMessage message;
  for (;;) {
    bool got = true;
    if (m_active) {
      got = m_window->PeekMessage(&message);
    } else {
      m_window->WaitMessage(&message);
    }
    // Messages are drained first, so a frame is drawn only on a pass where the peek finds nothing.
    // The blocking branch leaves got true and never draws.
    if (got) {
      if (message.message == WM_QUIT) {
        return static_cast<int>(message.wParam);
      }
      MsgProc(message.message, message.wParam, message.lParam);
      continue;
    }
    if (m_active && m_ready && m_device != nullptr && FAILED(Render3DEnvironment())) {
      // The WM_CLOSE handler queues WM_QUIT with code 0, which ends this loop on a later pass.
      SendMessage(WM_CLOSE);
    }
  }
}

int CD3DApplication::Pause(bool pause) {
  const int before = m_pauseCount;
  m_pauseCount += pause ? 1 : -1;
  if (m_pauseCount < 0) {
    m_pauseCount = 0;  // an unmatched resume
  }
  // A closed frame never becomes ready again.
  m_ready = m_pauseCount == 0 && !m_closed;
  // Nested pauses touch the clock only at the outer pair: for counts 0, 1, 2, 1, 0 it stops at the
  // first step and starts at the last. An unmatched resume stays at 0 and leaves the clock alone.
  if (before == 0 && m_pauseCount == 1) {
    AppTimer(TIMER_STOP);
  } else if (before == 1 && m_pauseCount == 0) {
    AppTimer(TIMER_START);
  }
  return m_pauseCount;
}

intptr_t CD3DApplication::SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return MsgProc(message, wParam, lParam);
}

void CD3DApplication::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (m_window) {
    m_window->PostMessage({message, wParam, lParam});
  }
}

HRESULT CD3DApplication::DisplayErrorMsg(HRESULT code, int kind) {
  char text[1024];
  FormatAppErrorText(code, kind, text, sizeof text);
  const MessageBoxIcon icon = kind == APPMSG_EXITAPP ? MessageBoxIcon::Error : MessageBoxIcon::Warning;
  MessageBoxRequest request;
  request.caption = m_windowTitle;
  request.text = text;
  request.icon = icon;
  ShowMessageBox(request);
  // The close runs inside this call, so on return the device and Direct3D object may be gone. The
  // m_closed test stops an error raised during clean-up from closing again.
  if (kind == APPMSG_EXITAPP && m_window && !m_closed) {
    SendMessage(WM_CLOSE);
  }
  return code;
}
