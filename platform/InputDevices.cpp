// The SDL2 input system: keyboard state through SDL_GetKeyboardState and the
// scancode table, the mouse through SDL's relative mode when it is exclusive
// and through the pump's motion events where relative mode is refused.
#include "platform/InputDevices.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <deque>

#include "platform/CodePage1252.h"
#include "platform/InputDevicesScancodes.h"

namespace {

// Shared between the devices and the event pump (one thread).
struct EventState {
    InputMessageHandler handler = nullptr;
    void* context = nullptr;
    // Motion summed from the pump's events until the mouse device takes it. The 64-bit totals
    // leave room for many 32-bit steps between two polls.
    int64_t motionX = 0;
    int64_t motionY = 0;
    // Written by SdlMouse and read by HandleButtonEvent, which posts no button messages while it
    // is set.
    bool exclusiveMouseAcquired = false;
    std::deque<char> typed;
};

constexpr size_t kTypedLimit = 256;

// The state is built on first use, so a call made during static initialisation still finds it
// ready.
EventState& Events() {
    static EventState state;
    return state;
}

// Empties the total and answers it within 32 bits. What lies beyond the limit is lost, not kept
// for the next poll: 3000000000 answers 2147483647 and leaves 0.
int32_t TakeClamped(int64_t& value) {
    int64_t taken = value;
    value = 0;
    if (taken > INT32_MAX) return INT32_MAX;
    if (taken < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(taken);
}

class SdlKeyboard final : public IKeyboardDevice {
public:
    HRESULT Acquire() override { m_acquired = true; return DI_OK; }
    HRESULT Unacquire() override { m_acquired = false; return DI_OK; }
    HRESULT SetCooperativeLevel(bool) override { return DI_OK; }

    // Reads the shared queue whether or not the keyboard is acquired. Characters that do not fit
    // in `out` stay queued for the next call.
    size_t TakeTypedChars(char* out, size_t size) override {
        std::deque<char>& typed = Events().typed;
        size_t count = 0;
        while (count < size && !typed.empty()) {
            out[count++] = typed.front();
            typed.pop_front();
        }
        return count;
    }

    HRESULT GetState(uint8_t keys[kKeyStateSize]) override {
        if (!m_acquired) {
            return DIERR_NOTACQUIRED;
        }
        int count = 0;
        const Uint8* sdlKeys = SDL_GetKeyboardState(&count);
        // Cleared only after the acquired check, so a refused call leaves the caller's bytes
        // alone.
        std::memset(keys, 0, kKeyStateSize);
        for (int scancode = 0; sdlKeys != nullptr && scancode < count; ++scancode) {
            const uint8_t code = KeyCodeFromScancode(scancode);
            // Code 0 means the scancode has no engine key. Bytes are only ever set in this loop,
            // so when two scancodes share a code, a released one cannot hide the one still held.
            if (sdlKeys[scancode] && code != 0) {
                keys[code] = kKeyDownBit;
            }
        }
        return DI_OK;
    }

private:
    bool m_acquired = false;
};

class SdlMouse final : public IMouseDevice {
public:
    // Keeps relative mode and the shared exclusive flag from outliving the device.
    ~SdlMouse() override { Unacquire(); }

    HRESULT Acquire() override {
        // A repeated call must not reach ResetMotion, which would throw away movement not yet
        // polled.
        if (m_acquired) {
            return DI_OK;
        }
        // Relative mode is tried only for an exclusive mouse. If SDL refuses it, the mouse is
        // still acquired and GetState uses the summed event motion instead.
        m_relative = m_exclusive && SDL_SetRelativeMouseMode(SDL_TRUE) == 0;
        m_acquired = true;
        // Follows the cooperative level and not m_relative, so button messages stop even where
        // relative mode was refused.
        Events().exclusiveMouseAcquired = m_exclusive;
        // Movement from before the acquisition would otherwise show up as a jump in the first
        // poll.
        ResetMotion();
        return DI_OK;
    }

    HRESULT Unacquire() override {
        if (m_acquired && m_relative) {
            SDL_SetRelativeMouseMode(SDL_FALSE);
        }
        // A mouse that was never acquired must leave the shared flag alone, as it may belong to
        // another device.
        if (m_acquired) {
            Events().exclusiveMouseAcquired = false;
        }
        m_acquired = false;
        m_relative = false;
        return DI_OK;
    }

    HRESULT SetCooperativeLevel(bool exclusive) override {
        // Only stored here; Acquire applies it the next time it really acquires.
        m_exclusive = exclusive;
        return DI_OK;
    }

    HRESULT GetState(MouseDeviceState& state) override {
        if (!m_acquired) {
            return DIERR_NOTACQUIRED;
        }
        int x = 0;
        int y = 0;
        // Both motion sources are drained in each poll, whichever one is used, so the other does
        // not pile up old movement.
        SDL_GetRelativeMouseState(&x, &y);
        int32_t eventX = TakeClamped(Events().motionX);
        int32_t eventY = TakeClamped(Events().motionY);
        state = MouseDeviceState{};
        state.dx = m_relative ? x : eventX;
        state.dy = m_relative ? y : eventY;
        const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
        state.buttons[0] = (buttons & SDL_BUTTON_LMASK) ? kKeyDownBit : 0;
        state.buttons[1] = (buttons & SDL_BUTTON_MMASK) ? kKeyDownBit : 0;
        state.buttons[2] = (buttons & SDL_BUTTON_RMASK) ? kKeyDownBit : 0;
        return DI_OK;
    }

private:
    void ResetMotion() {
        SDL_GetRelativeMouseState(nullptr, nullptr);
        Events().motionX = 0;
        Events().motionY = 0;
    }

    bool m_exclusive = false;
    bool m_acquired = false;
    bool m_relative = false;
};

class SdlInputSystem final : public IInputSystem {
public:
    HRESULT CreateKeyboard(std::unique_ptr<IKeyboardDevice>& device) override {
        device = std::make_unique<SdlKeyboard>();
        return DI_OK;
    }
    HRESULT CreateMouse(std::unique_ptr<IMouseDevice>& device) override {
        device = std::make_unique<SdlMouse>();
        return DI_OK;
    }
};

void HandleWindowEvent(const SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        InputDevices_PostMessage(WM_SETFOCUS);
    } else if (event.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        InputDevices_PostMessage(WM_KILLFOCUS);
    }
}

void HandleButtonEvent(const SDL_MouseButtonEvent& event, bool down) {
    if (Events().exclusiveMouseAcquired) {
        return;
    }
    switch (event.button) {
    case SDL_BUTTON_LEFT:
        InputDevices_PostMessage(down ? WM_LBUTTONDOWN : WM_LBUTTONUP);
        break;
    case SDL_BUTTON_MIDDLE:
        InputDevices_PostMessage(down ? WM_MBUTTONDOWN : WM_MBUTTONUP);
        break;
    case SDL_BUTTON_RIGHT:
        InputDevices_PostMessage(down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
        break;
    default:
        break;
    }
}

// SDL's text input is UTF-8; each code point becomes its narrow byte.
void HandleTextInput(const char* utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p != 0) {
        uint32_t cp = *p;
        // The lead byte tells how many continuation bytes follow. For the euro sign, E2 82 AC,
        // that is 2; the lead leaves 0x2, and the next bytes make it 0x82 and then 0x20AC.
        int extra = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
        cp = extra == 3 ? cp & 0x07 : extra == 2 ? cp & 0x0F : extra == 1 ? cp & 0x1F : cp;
        ++p;
        // Stops at the first byte that is not a continuation, which includes the terminator, so a
        // cut sequence cannot run past the end of the text.
        for (; extra > 0 && (*p & 0xC0) == 0x80; --extra, ++p) cp = (cp << 6) | (*p & 0x3F);
        if (extra != 0 || cp > 0xFFFF) continue;  // cut sequence, or beyond the narrow page
        const char narrow = platform::UnicodeToCodePage1252(static_cast<char16_t>(cp));
        // The conversion's '?' is taken to mean that no narrow byte exists, so it is dropped
        // unless the text really held a question mark.
        if (narrow != '?' || cp == '?') InputDevices_AddTypedChar(narrow);
    }
}

// These keys produce no SDL text input, so their characters are queued from the key-down event, in
// order with the typed text.
void HandleEditingKey(const SDL_KeyboardEvent& event) {
    switch (event.keysym.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: InputDevices_AddTypedChar(13); break;
    case SDLK_BACKSPACE: InputDevices_AddTypedChar(8); break;
    case SDLK_ESCAPE: InputDevices_AddTypedChar(27); break;
    default: break;
    }
}

} // namespace

HRESULT CreateSdlInputSystem(void* /*window*/, std::unique_ptr<IInputSystem>& system) {
    system = std::make_unique<SdlInputSystem>();
    return DI_OK;
}

void InputDevices_SetMessageHandler(InputMessageHandler handler, void* context) {
    Events().handler = handler;
    Events().context = handler != nullptr ? context : nullptr;
}

void InputDevices_RemoveMessageHandler(void* context) {
    // The context check lets an old owner clean up late without removing a handler that someone
    // else has installed since.
    if (Events().handler != nullptr && Events().context == context) {
        InputDevices_SetMessageHandler(nullptr, nullptr);
    }
}

void InputDevices_AddMouseMotion(int32_t dx, int32_t dy) {
    Events().motionX += dx;
    Events().motionY += dy;
}

void InputDevices_AddTypedChar(char character) {
    std::deque<char>& typed = Events().typed;
    if (typed.size() >= kTypedLimit) typed.pop_front();
    typed.push_back(character);
}

void InputDevices_PostMessage(uint32_t message) {
    // The handler runs inside this call, before the pump goes on. With no handler the message is
    // dropped, not queued.
    if (Events().handler != nullptr) {
        Events().handler(Events().context, message);
    }
}

void InputDevices_HandleSdlEvent(const void* sdlEvent) {
    if (sdlEvent == nullptr) {
        return;
    }
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    switch (event.type) {
    case SDL_MOUSEMOTION:
        InputDevices_AddMouseMotion(event.motion.xrel, event.motion.yrel);
        break;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        break;
    case SDL_MOUSEBUTTONDOWN:
        HandleButtonEvent(event.button, true);
        break;
    case SDL_MOUSEBUTTONUP:
        HandleButtonEvent(event.button, false);
        break;
    case SDL_TEXTINPUT:
        HandleTextInput(event.text.text);
        break;
    case SDL_KEYDOWN:
        HandleEditingKey(event.key);
        break;
    default:
        break;
    }
}
