// The game's application object: device passes, the frame step with its
// logic ticks, drawing and window messages. The one-time set-up and the
// final clean-up are in CMyD3DApplicationSetup.cpp.
#include "game/CMyD3DApplication.h"

#include <algorithm>

#include "core/AppErrorText.h"
#include "core/AppInfo.h"
#include "core/CInput.h"
#include "core/CThingList.h"
#include "core/EngineStatics.h"
#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "game/MainCallbacks.h"
#include "sound/SoundManagerDX.h"
#include "world/CCamera.h"

CMyD3DApplication::CMyD3DApplication() {
  m_useDepthBuffer = true;
  m_showCursorWhenFullscreen = true;
  m_creationWidth = 800;
  m_creationHeight = 600;
  m_windowTitle = g_appInfo.windowTitle;
}

HRESULT CMyD3DApplication::ConfirmDevice(D3DCAPS8* caps, DWORD, D3DFORMAT) {
  if (caps == nullptr) {
    return E_FAIL;
  }
  const bool sourceOne = (caps->SrcBlendCaps & D3DPBLENDCAPS_ONE) != 0;
  const bool destOne = (caps->DestBlendCaps & D3DPBLENDCAPS_ONE) != 0;
  return sourceOne && destOne ? S_OK : E_FAIL;
}

HRESULT CMyD3DApplication::InitDeviceObjects() {
  g_engine.device = GetDevice();
  g_engine.app = this;
  LogMessage("Creating objects");
  g_thingList.InitDeviceObjects();
  return S_OK;
}

HRESULT CMyD3DApplication::RestoreDeviceObjects() {
  IDirect3DDevice8* device = GetDevice();
  if (device != nullptr) {
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    const bool wBuffer = (GetDeviceCaps().RasterCaps & D3DPRASTERCAPS_WBUFFER) != 0;
    device->SetRenderState(D3DRS_ZENABLE, wBuffer ? D3DZB_USEW : D3DZB_TRUE);
    device->SetRenderState(D3DRS_DITHERENABLE, 1);
    // Camera projection: pi/4, back-buffer aspect, 0.1 to 1000.0.
    if (g_engine.camera != nullptr) {
      const float h = g_engine.backBufferHeight > 0 ? static_cast<float>(g_engine.backBufferHeight) : 1.0f;
      g_engine.camera->SetProjection(3.14159265f / 4.0f, static_cast<float>(g_engine.backBufferWidth) / h, 0.1f,
                                     1000.0f);
    }
    device->SetRenderState(D3DRS_NORMALIZENORMALS, 1);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  }
  LogMessage("Restoring stuff");
  g_thingList.RestoreDeviceObjects();
  // Rebuild the camera's view.
  if (g_engine.camera != nullptr) g_engine.camera->UpdateView();
  RunMainRestore();
  g_engine.timeAccumulator = kLogicStep + 1.0f;
  g_engine.resetAverage = true;
  return S_OK;
}

HRESULT CMyD3DApplication::StartFullscreen() {
  const HRESULT hr = ToggleFullscreen();
  if (FAILED(hr)) {
    m_setupExitCode = 1;
    DisplayErrorMsg(D3DAPPERR_RESIZEFAILED, APPMSG_EXITAPP);
  }
  return hr;
}

int CMyD3DApplication::RunLogicTicks() {
  int ticks = 0;
  // A full step (equal counts) runs one tick.
  while (g_engine.timeAccumulator >= kLogicStep) {
    g_engine.timeAccumulator -= kLogicStep;
    ++g_engine.tickCount;
    ++ticks;
    RunMainStartIfNeeded();
    if (g_engine.input != nullptr) {
      g_engine.input->Update();
    }
    g_thingList.ThinkAll();
    g_thingList.Resort();
    // The sound manager frees finished sounds and applies the 3D settings.
    if (g_engine.soundManager != nullptr) g_engine.soundManager->Update();
    RunMainUpdate();
  }
  return ticks;
}

void CMyD3DApplication::LogMeanFrameTime(float elapsed) {
  constexpr double kLogEverySeconds = 10.0;
  if (!IsLogFileOutputOn()) {
    return;
  }
  m_loggedFrameSeconds += elapsed;
  ++m_loggedFrames;
  if (m_loggedFrameSeconds < kLogEverySeconds) {
    return;
  }
  LogMessage("Mean frame time %.2f ms over %d frames.", 1000.0 * m_loggedFrameSeconds / m_loggedFrames, m_loggedFrames);
  m_loggedFrameSeconds = 0;
  m_loggedFrames = 0;
}

HRESULT CMyD3DApplication::FrameMove() {
  if (!g_engine.engineRunning) {
    return S_OK;
  }
  LogMeanFrameTime(GetElapsedTime());
  // A frame counts at most a quarter second (25 ticks); the rest of a stall
  // or a long-minimised window is dropped rather than replayed.
  const float elapsed = std::min(GetElapsedTime(), kMaxFrameTime);
  const bool emptied = g_engine.resetAverage;
  const float average = m_frameTimes.Push(elapsed, emptied);
  g_engine.resetAverage = false;
  // The fixed clock adds exactly one step (none when the ring was emptied,
  // as the average is then 0) and keeps no remainder: one tick a frame.
  g_engine.timeAccumulator += m_fixedClock == nullptr ? average : emptied ? 0.0f : kLogicStep;
  RunLogicTicks();
  if (m_fixedClock != nullptr) g_engine.timeAccumulator = 0;
  return S_OK;
}

HRESULT CMyD3DApplication::Render() {
  IDirect3DDevice8* device = GetDevice();
  if (device == nullptr) {
    return S_OK;
  }
  g_thingList.RenderFrame(device);
  AfterFrameDrawn();
  return S_OK;
}

HRESULT CMyD3DApplication::InvalidateDeviceObjects() {
  g_thingList.InvalidateDeviceObjects();
  return S_OK;
}

HRESULT CMyD3DApplication::DeleteDeviceObjects() {
  g_thingList.DeleteDeviceObjects();
  return S_OK;
}

intptr_t CMyD3DApplication::MsgProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == WM_PAINT && m_loading && GetWindow() != nullptr) {
    GetWindow()->PaintCenteredText(kLoadingText);
  }
  // Focus and mouse-button messages reach the input manager through the
  // platform input layer, which the event pump feeds with every event.
  return CD3DApplication::MsgProc(message, wParam, lParam);
}
