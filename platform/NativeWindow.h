// The window the device draws into: an SDL window with its OpenGL 3.3 core
// context. Visible for the game; hidden for tests, where SDL's offscreen
// video driver (EGL on Mesa) needs no display. The event loop belongs to the
// application frame; this only creates, sizes and presents.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NativeWindow {
public:
    struct Options {
        std::string title = "D3D8 Application";
        int width = 800;   // client area in pixels
        int height = 600;
        bool visible = true;
        bool resizable = true;
    };

    // Null (with the reason in *error when given) when SDL's video or the
    // OpenGL context cannot be brought up.
    static std::unique_ptr<NativeWindow> Create(const Options& options, std::string* error = nullptr);
    ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    // The SDL_Window*, for the event code of the frame (opaque here).
    void* SdlWindow() const { return window_; }
    uint32_t WindowId() const;
    // Size of the drawable area in pixels, as the window system made it
    // (not only as SDL asked for it).
    void GetClientSize(int* width, int* height) const;
    void SetClientSize(int width, int height);
    void SetTitle(const std::string& title);
    void Show();
    void Hide();
    bool IsMinimized() const;
    // Desktop-sized borderless full screen, or back to a window.
    bool SetFullscreen(bool fullscreen);
    bool IsFullscreen() const;

    // Makes the window's GL context current on this thread.
    bool MakeCurrent();
    void SwapBuffers();
    // Fills the window's own framebuffer (bound from now on, with a viewport
    // over the whole window) with one colour. The context must be current.
    void Clear(float red, float green, float blue);
    // Tests: the window's framebuffer as drawn so far (before the swap), ARGB
    // with the top row first, and its size. The context must be current.
    void ReadPixels(std::vector<uint32_t>* argb, int* width, int* height) const;

    // Called by SwapBuffers right before the swap, with the window's
    // framebuffer bound: the application frame draws its menu bar there.
    // Null removes it.
    using BeforeSwapHook = void (*)(void* context);
    void SetBeforeSwap(BeforeSwapHook hook, void* context) {
        beforeSwap_ = hook;
        beforeSwapContext_ = context;
    }

private:
    NativeWindow() = default;
    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    BeforeSwapHook beforeSwap_ = nullptr;
    void* beforeSwapContext_ = nullptr;
};
