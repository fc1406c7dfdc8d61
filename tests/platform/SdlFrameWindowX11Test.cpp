// The frame window on a bare X server (its own Xvfb, no window manager):
// a full-screen request that nobody carries out leaves the window as it
// was, and the picture is letterboxed into that real window, never cropped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/FrameWindow.h"
#include "tests/support/ChildProcess.h"

namespace {

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Set for the child process of the test: the X display it checks on.
constexpr const char* kCheckDisplay = "ENGINE_BARE_X_DISPLAY";

// In the child (SDL's video driver is chosen once per process): the
// window's sizes on the bare server. Ends the process with 0 when all is as
// it should be.
[[noreturn]] void CheckFullScreenOnBareServer(const char* display) {
  setenv("DISPLAY", display, 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  std::unique_ptr<IFrameWindow> window = CreateSdlFrameWindow("Bare server", 320, 240);
  if (!window) {
    std::fprintf(stderr, "no window on %s\n", display);
    std::_Exit(2);
  }
  window->SetFullscreenStyle(true, 320, 240);
  WindowMessage message;
  for (int i = 0; i < 20; ++i) {
    while (window->PeekMessage(&message)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  int w = 0;
  int h = 0;
  window->GetClientSize(&w, &h);
  const RECT shown = window->PresentRect(320, 240);
  std::fprintf(stderr, "window %dx%d, picture (%d,%d)-(%d,%d)\n", w, h, shown.left, shown.top, shown.right,
               shown.bottom);
  // The window kept its size (the menu bar's line included); the picture
  // keeps the back buffer's shape inside it.
  const bool kept = w == 320 && h == 260;
  const bool inside = shown.left == 0 && shown.top == 10 && shown.right == 320 && shown.bottom == 250;
  std::_Exit(kept && inside ? 0 : 1);
}

TEST(SdlFrameWindowX11Test, FullScreenWithoutAWindowManagerIsLetterboxedIntoTheRealWindow) {
  if (const char* display = std::getenv(kCheckDisplay)) CheckFullScreenOnBareServer(display);
  if (!Exists("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  int number = 300 + getpid() % 600;
  while (Exists("/tmp/.X" + std::to_string(number) + "-lock")) ++number;
  const std::string display = ":" + std::to_string(number);
  RunningChild server;
  ASSERT_TRUE(server.Start("/usr/bin/Xvfb", {display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                           EnvironmentWithout({}), "/dev/null"));
  const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
  for (int i = 0; i < 500 && !Exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(Exists(socket)) << "Xvfb did not start on " << display;
  // This test again, alone, in a fresh process that checks on that server.
  std::vector<std::string> env = EnvironmentWithout({"SDL_", "DISPLAY=", kCheckDisplay});
  env.push_back(std::string(kCheckDisplay) + "=" + display);
  const std::string output = ::testing::TempDir() + "bare-x-" + std::to_string(number) + ".txt";
  const ChildResult run = RunChild("/proc/self/exe", {"--gtest_filter=SdlFrameWindowX11Test.*"}, env, 120, output);
  std::string said;
  if (FILE* file = std::fopen(output.c_str(), "rb")) {
    char buffer[512];
    said.assign(buffer, std::fread(buffer, 1, sizeof buffer, file));
    std::fclose(file);
  }
  std::remove(output.c_str());
  ASSERT_TRUE(run.finished) << said;
  EXPECT_EQ(run.status, 0) << said;
}

}  // namespace
