// The application frame's window messages.
#include "core/CD3DApplication.h"

#include "core/AppErrorText.h"

// Translates window messages into the flags that the loop and the device code obey. Sizing sets
// m_active, menus and drags go through Pause, and the first WM_CLOSE sets m_closed for good and
// tears the frame down. A drag pauses at its start; at its end it resumes and OnExitSizeMove
// resets the device once, and only if the client size changed. A nonzero return tells the window
// that the message was dealt with, and messages not handled here give 0.
void CD3DApplication::OnExitSizeMove() {
  if (!m_active || !m_windowed || !m_window || m_device == nullptr) {
    return;
  }
  int width = 0;
  int height = 0;
  m_window->GetClientSize(&width, &height);
  if (width == m_clientWidth && height == m_clientHeight) {
    return;
  }
  m_ready = false;
  m_clientWidth = width;
  m_clientHeight = height;
  m_windowBounds = m_window->GetBounds();
  m_presentParams.BackBufferWidth = static_cast<UINT>(width);
  m_presentParams.BackBufferHeight = static_cast<UINT>(height);
  if (FAILED(Resize3DEnvironment())) {
    DisplayErrorMsg(D3DAPPERR_RESIZEFAILED, APPMSG_EXITAPP);
    return;
  }
  m_ready = !m_closed;
}

namespace {

bool IsSwallowedInFullscreen(uintptr_t command) {
  return command == SC_SIZE || command == SC_MOVE || command == SC_MAXIMIZE || command == SC_KEYMENU ||
         command == SC_MONITORPOWER;
}

}  // namespace

intptr_t CD3DApplication::MsgProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case WM_SIZE:
      if (wParam == SIZE_MINIMIZED || wParam == SIZE_MAXHIDE) {
        if (m_clipCursorWhenFullscreen && !m_windowed && m_window) {
          m_window->ConfineCursor(false);
        }
        m_active = false;
      } else {
        // A closed frame stays inactive, even if its window still reports a size while it is being
        // destroyed.
        m_active = !m_closed;
      }
      break;
    case WM_PAINT:
      // The loop does not draw while the frame is not ready, so a windowed picture is repainted
      // here, without FrameMove.
      if (m_device != nullptr && !m_ready && m_windowed) {
        Render();
        PresentBackBuffer();
      }
      break;
    case WM_CLOSE:
      if (m_closed) {
        return 0;
      }
      // Set before the clean-up, so that an exit error shown during it cannot start a second
      // close.
      m_closed = true;
      Cleanup3DEnvironment();
      if (m_window) {
        m_window->Destroy();
      }
      PostQuitMessage(0);
      return 0;
    case WM_SETCURSOR:
      if (m_active && m_ready && !m_windowed) {
        if (m_window) {
          m_window->ShowSystemCursor(false);
        }
        if (m_showCursorWhenFullscreen && m_device != nullptr) {
          m_device->ShowCursor(1);
        }
        return 1;
      }
      break;
    case WM_NCHITTEST:
      if (!m_windowed) {
        return HTCLIENT;
      }
      break;
    case WM_COMMAND:
      if (wParam == IDM_CHANGEDEVICE) {
        if (m_active && m_ready) {
          Pause(true);
          // After a failure the pause is kept, so the frame does not become ready again.
          if (SUCCEEDED(UserSelectNewDevice())) {
            Pause(false);
          }
        }
        return 0;
      }
      if (wParam == IDM_TOGGLEFULLSCREEN) {
        if (m_active && m_ready) {
          Pause(true);
          if (FAILED(ToggleFullscreen())) {
            DisplayErrorMsg(D3DAPPERR_RESIZEFAILED, APPMSG_EXITAPP);
          }
          // Resumes after a failure too. The exit error has closed the frame by then, and m_closed
          // keeps m_ready false.
          Pause(false);
        }
        return 0;
      }
      if (wParam == IDM_EXIT) {
        SendMessage(WM_CLOSE);
        return 0;
      }
      break;
    case WM_SYSCOMMAND:
      // These commands would move, resize or cover the full-screen picture or open the menu, so
      // they stop here.
      if (!m_windowed && IsSwallowedInFullscreen(wParam)) {
        return 1;
      }
      break;
    case WM_ENTERMENULOOP:
    case WM_ENTERSIZEMOVE:
      Pause(true);
      break;
    case WM_EXITMENULOOP:
      Pause(false);
      break;
    case WM_EXITSIZEMOVE:
      Pause(false);
      OnExitSizeMove();
      break;
    case WM_POWERBROADCAST:
      if (wParam == PBT_APMQUERYSUSPEND || wParam == PBT_APMRESUMESUSPEND) {
        return 1;
      }
      break;
    default:
      break;
  }
  (void)lParam;
  return 0;
}
