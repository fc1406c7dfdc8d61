// SDL window and OpenGL context creation.
#include "platform/NativeWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {
SDL_Window* Win(void* w) { return static_cast<SDL_Window*>(w); }

// Closed windows are hidden and kept for the next window instead of being
// destroyed: the GL driver leaves allocations behind when a window with a
// drawing surface goes away, and tests open many devices. The list keeps
// them reachable until exit.
std::vector<SDL_Window*>& ParkedWindows() {
    static auto* parked = new std::vector<SDL_Window*>;
    return *parked;
}

// The size a window was made with, kept in its window data.
constexpr const char* kMadeSizeKey = "engine.madeSize";
intptr_t MadeSize(int w, int h) { return (intptr_t(w) << 20) | intptr_t(h & 0xFFFFF); }

// Only a parked window made with the same size is taken: some video
// drivers (the offscreen one) never resize a window's drawing surface, so
// a reused window of another size would draw outside its surface.
SDL_Window* TakeParkedWindow(const NativeWindow::Options& o, int w, int h) {
    auto& parked = ParkedWindows();
    SDL_Window* win = nullptr;
    for (auto it = parked.rbegin(); it != parked.rend(); ++it) {
        const auto made = reinterpret_cast<intptr_t>(SDL_GetWindowData(*it, kMadeSizeKey));
        if (made == MadeSize(w, h)) {
            win = *it;
            parked.erase(std::next(it).base());
            break;
        }
    }
    if (!win) return nullptr;
    SDL_SetWindowTitle(win, o.title.c_str());
    SDL_SetWindowResizable(win, o.resizable ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowSize(win, w, h);
    if (o.visible) SDL_ShowWindow(win);
    return win;
}
}  // namespace

std::unique_ptr<NativeWindow> NativeWindow::Create(const Options& options, std::string* error) {
    auto fail = [&](const char* what) -> std::unique_ptr<NativeWindow> {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video");
    std::unique_ptr<NativeWindow> self(new NativeWindow);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the device draws into its own frame buffer
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    const int w = options.width > 0 ? options.width : 1, h = options.height > 0 ? options.height : 1;
    self->window_ = TakeParkedWindow(options, w, h);
    if (!self->window_)
        self->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w,
                                         h, flags);
    if (!self->window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("SDL window");
    }
    SDL_SetWindowData(Win(self->window_), kMadeSizeKey, reinterpret_cast<void*>(MadeSize(w, h)));
    self->context_ = SDL_GL_CreateContext(Win(self->window_));
    if (!self->context_) return fail("OpenGL context");  // the destructor closes the window
    SDL_GL_SetSwapInterval(0);
    return self;
}

NativeWindow::~NativeWindow() {
    if (context_) {
        SDL_GL_MakeCurrent(Win(window_), nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) {
        // Parked, not destroyed; SDL's video stays up for it.
        SDL_SetWindowFullscreen(Win(window_), 0);
        SDL_HideWindow(Win(window_));
        ParkedWindows().push_back(Win(window_));
    }
}

uint32_t NativeWindow::WindowId() const { return SDL_GetWindowID(Win(window_)); }

namespace {
// The size the X server gave the window. SDL reports the size it asked for:
// full screen on a bare X server (no window manager to carry the request
// out) leaves the window as it was while SDL says it covers the desktop.
bool X11WindowSize(SDL_Window* window, int* width, int* height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) return false;
    *width = attributes.width;
    *height = attributes.height;
    return true;
}
}  // namespace

void NativeWindow::GetClientSize(int* width, int* height) const {
    int w = 0, h = 0;
    if (!X11WindowSize(Win(window_), &w, &h)) SDL_GL_GetDrawableSize(Win(window_), &w, &h);
    if (width) *width = w;
    if (height) *height = h;
}

void NativeWindow::SetClientSize(int width, int height) { SDL_SetWindowSize(Win(window_), width, height); }
void NativeWindow::SetTitle(const std::string& title) { SDL_SetWindowTitle(Win(window_), title.c_str()); }
void NativeWindow::Show() { SDL_ShowWindow(Win(window_)); }
void NativeWindow::Hide() { SDL_HideWindow(Win(window_)); }
bool NativeWindow::IsMinimized() const { return (SDL_GetWindowFlags(Win(window_)) & SDL_WINDOW_MINIMIZED) != 0; }

bool NativeWindow::SetFullscreen(bool fullscreen) {
    return SDL_SetWindowFullscreen(Win(window_), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

bool NativeWindow::IsFullscreen() const {
    return (SDL_GetWindowFlags(Win(window_)) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool NativeWindow::MakeCurrent() {
    return SDL_GL_MakeCurrent(Win(window_), static_cast<SDL_GLContext>(context_)) == 0;
}

void NativeWindow::Clear(float red, float green, float blue) {
    int w = 0, h = 0;
    GetClientSize(&w, &h);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glClearColor(red, green, blue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void NativeWindow::ReadPixels(std::vector<uint32_t>* argb, int* width, int* height) const {
    int w = 0, h = 0;
    GetClientSize(&w, &h);
    std::vector<uint32_t> bottomUp(size_t(w) * size_t(h));
    GLint read = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    argb->assign(bottomUp.size(), 0);
    for (int y = 0; y < h; ++y)
        std::copy_n(&bottomUp[size_t(h - 1 - y) * size_t(w)], w, &(*argb)[size_t(y) * size_t(w)]);
    *width = w;
    *height = h;
}

void NativeWindow::SwapBuffers() {
    if (beforeSwap_) beforeSwap_(beforeSwapContext_);
    SDL_GL_SwapWindow(Win(window_));
}
