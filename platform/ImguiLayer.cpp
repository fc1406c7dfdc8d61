// Dear ImGui on SDL2 and OpenGL 3.
#include "platform/ImguiLayer.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "platform/NativeWindow.h"

namespace {

int PinDriver(struct dl_phdr_info* info, size_t, void*) {
  const char* name = info->dlpi_name;
  if (name != nullptr && (std::strstr(name, "_dri.so") != nullptr || std::strstr(name, "libgallium") != nullptr ||
                          std::strstr(name, "libEGL") != nullptr || std::strstr(name, "libGLX") != nullptr)) {
    dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
  return 0;
}

// ImGui's GL loader opens the GL library and closes it again at shut-down,
// and the GL driver goes with it (as does SDL's EGL at video shut-down).
// Keeping the GL library and the loaded drivers for the whole run leaves
// the driver's own allocations readable (and named) for leak checks at exit.
void KeepGlDriversLoaded() {
  static void* const keepGl = dlopen("libGL.so.1", RTLD_LAZY | RTLD_NODELETE);
  (void)keepGl;
  dl_iterate_phdr(PinDriver, nullptr);
}

}  // namespace

bool ImguiLayer::Start(NativeWindow& window) {
  if (on_) {
    return true;
  }
  if (!window.MakeCurrent()) {
    return false;
  }
  KeepGlDriversLoaded();
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing written beside the game
  io.LogFilename = nullptr;
  ImGui::StyleColorsLight();
  ImFontConfig font;
  font.SizePixels = 13.0f;
  io.Fonts->AddFontDefault(&font);
  ImGuiStyle& style = ImGui::GetStyle();
  // One menu bar line is exactly kMenuBarHeight pixels.
  style.FramePadding.y = (static_cast<float>(kMenuBarHeight) - font.SizePixels) * 0.5f;
  if (!ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window.SdlWindow()), SDL_GL_GetCurrentContext())) {
    ImGui::DestroyContext();
    return false;
  }
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    return false;
  }
  window_ = window.SdlWindow();
  on_ = true;
  return true;
}

void ImguiLayer::Stop() {
  if (!on_) {
    return;
  }
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  on_ = false;
}

void ImguiLayer::HandleEvent(const void* sdlEvent) {
  if (on_ && sdlEvent != nullptr) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    ImGui_ImplSDL2_ProcessEvent(&event);
    const Uint32 id = SDL_GetWindowID(static_cast<SDL_Window*>(window_));
    if (event.type == SDL_MOUSEMOTION && event.motion.windowID == id) {
      pointerIn_ = true;
      pointerX_ = event.motion.x;
      pointerY_ = event.motion.y;
    } else if (event.type == SDL_WINDOWEVENT && event.window.windowID == id &&
               event.window.event == SDL_WINDOWEVENT_LEAVE) {
      pointerIn_ = false;
    }
  }
}

bool ImguiLayer::WantsMouse() const { return on_ && ImGui::GetIO().WantCaptureMouse; }

bool ImguiLayer::BeginFrame() {
  if (!on_) {
    return false;
  }
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  // The SDL backend reads the pointer only while the window has the
  // keyboard focus; a pointer over the window without it still counts.
  ImGuiIO& io = ImGui::GetIO();
  if (!ImGui::IsMousePosValid(&io.MousePos) && pointerIn_) {
    io.MousePos = ImVec2(static_cast<float>(pointerX_), static_cast<float>(pointerY_));
  }
  ImGui::NewFrame();
  return true;
}

void ImguiLayer::EndFrame() {
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}
