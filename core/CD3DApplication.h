// CD3DApplication: the frame around the game. It owns the Direct3D object
// and device, the window with its menu, the message loop, the application
// clock of each frame, the device list and the device choice, switches
// between a desktop window and full screen, recovers lost or reset devices
// and reports fatal device problems in message boxes. The game derives from
// it and fills in the steps (ConfirmDevice ... FinalCleanup).
//
// Tests build a frame on a fake Direct3D object and a fake window through
// SetPlatformFactories, and drive it with scripted window messages.
#pragma once

#include <functional>
#include <memory>

#include "core/DeviceList.h"
#include "platform/D3D8Interfaces.h"
#include "platform/FrameWindow.h"

class CD3DApplication {
 public:
  // Where the frame gets its Direct3D object and window (the real ones by
  // default).
  struct PlatformFactories {
    std::function<IDirect3D8*()> createDirect3D;
    std::function<std::unique_ptr<IFrameWindow>(const char* title, int width, int height)> createWindow;
  };

  CD3DApplication();
  virtual ~CD3DApplication();
  CD3DApplication(const CD3DApplication&) = delete;
  CD3DApplication& operator=(const CD3DApplication&) = delete;

  // The one application the window messages go to (the newest one).
  static CD3DApplication* Current();

  // The steps, in slot order. The base steps succeed and do nothing.
  virtual HRESULT AdjustWindowForChange();
  virtual HRESULT ConfirmDevice(D3DCAPS8* caps, DWORD behavior, D3DFORMAT format);
  virtual HRESULT OneTimeSceneInit();
  virtual HRESULT InitDeviceObjects();
  virtual HRESULT RestoreDeviceObjects();
  virtual HRESULT FrameMove();
  virtual HRESULT Render();
  virtual HRESULT InvalidateDeviceObjects();
  virtual HRESULT DeleteDeviceObjects();
  virtual HRESULT FinalCleanup();
  // Direct3D, device list, window, clock, OneTimeSceneInit, device; ready
  // at its end. A failure is reported (with exit) and returned.
  virtual HRESULT Create();
  // The message loop until the quit message; returns its code.
  virtual int Run();
  virtual intptr_t MsgProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // Pause counter up (true) or down (false); ready exactly at 0; the clock
  // stops at the first pause and runs again at the last resume.
  virtual int Pause(bool pause);

  // Device choice.
  void SetPreferredMode(bool enabled, UINT width, UINT height, D3DFORMAT format);
  HRESULT BuildDeviceList();
  bool FindDepthStencilFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT target, D3DFORMAT* out);
  HRESULT UserSelectNewDevice();

  // Device life cycle.
  HRESULT ToggleFullscreen();
  HRESULT ForceWindowed();
  HRESULT Resize3DEnvironment();
  HRESULT Initialize3DEnvironment();
  void Cleanup3DEnvironment();
  HRESULT Render3DEnvironment();

  // Shows the code's message box (caption: the window title) and returns
  // the code; an exit kind then sends the window the close message.
  HRESULT DisplayErrorMsg(HRESULT code, int kind);

  // Sends the window a message now (through MsgProc), or queues it.
  intptr_t SendMessage(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
  void PostMessage(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
  void PostQuitMessage(int code) { PostMessage(WM_QUIT, static_cast<uintptr_t>(code)); }

  // Read by the rest of the engine.
  IDirect3DDevice8* GetDevice() const { return m_device; }
  const D3DCAPS8& GetDeviceCaps() const { return m_caps; }
  const D3DSURFACE_DESC& GetBackBufferDesc() const { return m_backBufferDesc; }
  float GetTime() const { return m_time; }
  float GetElapsedTime() const { return m_elapsedTime; }
  float GetFps() const { return m_fps; }
  const char* GetFrameStats() const { return m_frameStats; }
  const char* GetDeviceStats() const { return m_deviceStats; }
  bool IsWindowed() const { return m_windowed; }
  bool IsActive() const { return m_active; }
  bool IsReady() const { return m_ready; }
  IFrameWindow* GetWindow() const { return m_window.get(); }
  const DeviceList& GetDeviceList() const { return m_deviceList; }
  DeviceList& MutableDeviceList() { return m_deviceList; }

  // Tests replace the real Direct3D object and window before Create; an
  // empty function keeps the real one.
  static void SetPlatformFactories(PlatformFactories factories);

 protected:
  // Settings a derived application sets in its constructor.
  const char* m_windowTitle = "D3D8 Application";
  bool m_useDepthBuffer = false;
  DWORD m_minDepthBits = 16;
  DWORD m_minStencilBits = 0;
  UINT m_creationWidth = 400;
  UINT m_creationHeight = 300;
  bool m_showCursorWhenFullscreen = false;
  bool m_clipCursorWhenFullscreen = true;

  // Frame state.
  bool m_windowed = true;
  bool m_active = false;
  bool m_ready = false;
  float m_time = 0.0f;
  float m_elapsedTime = 0.0f;
  float m_fps = 0.0f;
  char m_frameStats[90] = {};
  char m_deviceStats[90] = {};

 private:
  void FillPresentParameters();
  void ApplyCursorOptions();
  void UpdateFrameStats();
  void PresentBackBuffer();  // through the window's present rectangle
  void RestoreWindowBounds();
  void OnExitSizeMove();
  HRESULT CreateDeviceForCurrentChoice();
  bool ReleaseDevice();  // false when references were left
  // Drops the device objects and the device, then builds the environment
  // again; false after showing an exit error, whose result goes to *shown.
  bool RebuildEnvironment(HRESULT* shown);
  AdapterRecord& CurrentAdapter() { return m_deviceList.CurrentAdapter(); }
  DeviceRecord& CurrentDevice() { return m_deviceList.CurrentAdapter().CurrentDevice(); }

  DeviceList m_deviceList;
  PreferredMode m_preferred;
  D3DPRESENT_PARAMETERS m_presentParams;
  std::unique_ptr<IFrameWindow> m_window;
  IDirect3D8* m_d3d = nullptr;
  IDirect3DDevice8* m_device = nullptr;
  D3DCAPS8 m_caps;
  D3DSURFACE_DESC m_backBufferDesc;
  DWORD m_behavior = 0;
  RECT m_windowBounds;
  int m_clientWidth = 0;
  int m_clientHeight = 0;
  int m_pauseCount = 0;
  bool m_inSizeMove = false;
  bool m_closed = false;
  // Frame-rate counting.
  double m_lastStatsTime = 0.0;
  DWORD m_framesSinceStats = 0;
};
