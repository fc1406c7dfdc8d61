// Keyboard and mouse devices for the input manager, shaped like the engine's
// old input layer: an input system creates a keyboard and a mouse device;
// each device is acquired, has a cooperative level and hands out its state.
// The SDL2 implementation lives in InputDevices.cpp; tests implement these
// interfaces with fakes to reach the lost / not-acquired paths.
//
// Wiring with the window (platform window code and the application):
// the event pump calls InputDevices_HandleSdlEvent(&sdlEvent) with every
// SDL_Event it takes. That feeds mouse motion to the mouse device (used where
// SDL refuses relative mode, as with no display) and turns window focus
// events into WM_SETFOCUS / WM_KILLFOCUS and mouse-button events into
// WM_LBUTTONDOWN ... WM_MBUTTONUP for the handler the input manager installs
// (InputDevices_SetMessageHandler; it calls CInput::HandleWindowMessage). No
// button message is made while an exclusive mouse is acquired. The
// application's message procedure therefore does NOT forward these messages
// to the input manager again.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/D3DResult.h"
#include "platform/WindowMessages.h"

// Input results (this engine's own values, facility 0x879).
constexpr HRESULT DI_OK = S_OK;
constexpr HRESULT DIERR_INPUTLOST = MakeResult(0x8879001Eu);
constexpr HRESULT DIERR_NOTACQUIRED = MakeResult(0x8879000Cu);
constexpr HRESULT DIERR_NOTINITIALIZED = MakeResult(0x88790015u);
constexpr HRESULT DIERR_INVALIDPARAM = MakeResult(0x88790057u);

// Number of keys of the keyboard state; index = engine key code.
constexpr int kKeyStateSize = 256;
// Bit set in a key's or a button's state byte while it is down.
constexpr uint8_t kKeyDownBit = 0x80;

// The mouse state of one poll: movement since the previous poll and four
// buttons (0 left, 1 middle, 2 right, 3 unused), bit 7 set while down.
struct MouseDeviceState {
    int32_t dx = 0;
    int32_t dy = 0;
    int32_t dz = 0;
    uint8_t buttons[4] = {0, 0, 0, 0};
};

// What a device shares: acquisition and cooperative level.
class IInputDevice {
public:
    virtual ~IInputDevice() = default;
    // Starts delivering state; DI_OK or a failure code.
    virtual HRESULT Acquire() = 0;
    // Stops delivering state; always safe to call.
    virtual HRESULT Unacquire() = 0;
    // exclusive: exclusive and foreground (the mouse is captured and moves
    // relatively); otherwise non-exclusive and background.
    virtual HRESULT SetCooperativeLevel(bool exclusive) = 0;
};

class IKeyboardDevice : public IInputDevice {
public:
    // Fills the 256 state bytes (bit 7 = held), indexed by engine key code.
    // On failure (DIERR_NOTACQUIRED, DIERR_INPUTLOST) the bytes are untouched.
    virtual HRESULT GetState(uint8_t keys[kKeyStateSize]) = 0;
    // Hands over, oldest first, up to `size` of the characters typed since
    // the last call as narrow text (Windows-1252), with Enter as 13,
    // Backspace as 8 and Escape as 27; answers how many. Characters without
    // a narrow byte are dropped.
    virtual size_t TakeTypedChars(char* out, size_t size) { return 0; }
};

class IMouseDevice : public IInputDevice {
public:
    // The movement since the previous successful read and the buttons. On
    // failure the state is untouched.
    virtual HRESULT GetState(MouseDeviceState& state) = 0;
};

// Creates the two devices.
class IInputSystem {
public:
    virtual ~IInputSystem() = default;
    virtual HRESULT CreateKeyboard(std::unique_ptr<IKeyboardDevice>& device) = 0;
    virtual HRESULT CreateMouse(std::unique_ptr<IMouseDevice>& device) = 0;
};

// The real input system on SDL2 (keyboard state, mouse state, relative mode).
// The window handle is kept for reference only and may be null.
HRESULT CreateSdlInputSystem(void* window, std::unique_ptr<IInputSystem>& system);

// The receiver of the focus and button messages (the input manager).
// Installing replaces the previous handler; null removes it.
using InputMessageHandler = void (*)(void* context, uint32_t message);
void InputDevices_SetMessageHandler(InputMessageHandler handler, void* context);
// Removes the handler only when it was installed with this context.
void InputDevices_RemoveMessageHandler(void* context);

// Called by the event pump with a pointer to an SDL_Event (see the top of this
// file). Null is ignored. Button events are not forwarded while an exclusive
// mouse is acquired: that mouse reports its buttons through its own state.
void InputDevices_HandleSdlEvent(const void* sdlEvent);

// The parts of event handling that carry no SDL type, for the SDL path above
// and for tests: relative mouse motion, a typed character (SDL's text
// input and the Enter, Backspace and Escape keys give them; the oldest are
// dropped past 256 waiting), and a window message for the handler.
void InputDevices_AddMouseMotion(int32_t dx, int32_t dy);
void InputDevices_AddTypedChar(char character);
void InputDevices_PostMessage(uint32_t message);
