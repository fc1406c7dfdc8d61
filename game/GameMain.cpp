// The program's entry steps, in their order.
#include "game/GameMain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "core/AppInfo.h"
#include "core/CSettings.h"
#include "core/EngineStatics.h"
#include "core/InputStatics.h"
#include "core/PathServices.h"
#include "game/CMyD3DApplication.h"
#include "game/ProgramTestHooks.h"
#include "platform/Clock.h"
#include "platform/SdlDisplay.h"
#include "platform/SdlMessageBox.h"
#include "platform/ShutdownSignals.h"
#include "sound/SoundStatics.h"
#include "world/ZoneStatics.h"

void JoinArguments(int argc, char** argv, char* out, int outSize) {
  if (out == nullptr || outSize <= 0) {
    return;
  }
  out[0] = '\0';
  int used = 0;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    const char* separator = i > 1 ? " " : "";
    const int written = std::snprintf(out + used, static_cast<size_t>(outSize - used), "%s%s", separator, argv[i]);
    if (written < 0 || used + written >= outSize) {
      out[outSize - 1] = '\0';
      return;
    }
    used += written;
  }
}

namespace {

// WinMain's steps 2 to 10 on the application object.
int RunApplication(CMyD3DApplication& app, const char* commandLine) {
  // 2. The program's own folder.
  SetDirToExe();
  // 3. The settings (only the display record: no input manager yet).
  if (CSettings* settings = GetStaticSettings()) {
    settings->Load("defaults.dat");
  }
  // 4. The frame-time ring, zeroed.
  app.FrameTimes().Allocate();
  // 5. The command line ("-DEBUG").
  g_appInfo.ParseCommandLine(commandLine);
  // 6. 800 by 600 in X8R8G8B8 first.
  app.SetPreferredMode(true, 800, 600, D3DFMT_X8R8G8B8);
  // 7. Window, device and the one-time set-up. A failure has been reported;
  //    the process ends with a failure status.
  if (FAILED(app.Create())) {
    return 1;
  }
  // The fixed clock's first step: the first frame has its 10 ms.
  app.StepFixedClock();
  // 8. No device cursor and no cursor clip in full screen.
  app.TurnOffFullscreenCursorOptions();
  // 9. The game starts in full screen (a failure is reported with exit).
  app.StartFullscreen();
  // 10. The message loop; a failed start ends with a failure status.
  const int code = app.Run();
  return app.SetupExitCode() != 0 ? app.SetupExitCode() : code;
}

}  // namespace

int RunGame(const char* commandLine) {
  InstallShutdownSignals();
  SetMessageBoxSink(&GetSdlMessageBoxSink());
  // Without a display the game would run unseen: say so and stop.
  if (!SdlDisplayAvailable()) {
    MessageBoxRequest request;
    request.caption = g_appInfo.windowTitle;
    request.text = kNoDisplayText;
    request.icon = MessageBoxIcon::Error;
    ShowMessageBox(request);
    SetMessageBoxSink(nullptr);
    return 1;
  }
  // The test switches; a fixed clock drives every timer of the run.
  const ProgramTestHooks hooks = ReadProgramTestHooks();
  platform::ManualClock fixedClock;
  std::optional<platform::ScopedClockOverride> useFixedClock;
  if (hooks.fixedClock) useFixedClock.emplace(fixedClock);
  ProvideInputStatics();
  ProvideZoneStatic();
  ProvideSoundStatic();
  StartEngineStatics();
  int status = 0;
  {
    // 1. The application object, for the whole run.
    CMyD3DApplication app;
    app.UseTestHooks(hooks, &fixedClock);
    status = RunApplication(app, commandLine);
    // The statics' ordered shut-down runs here, while the window and the
    // device still exist and before any other static object is destroyed,
    // so things still in the scene list (when the set-up quit early) are
    // deleted safely. At exit it has nothing left to do.
    ShutdownEngine();
  }
  SetMessageBoxSink(nullptr);
  return status;
}
