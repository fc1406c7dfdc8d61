// The input manager: keyboard and mouse state once per logic tick with hit and
// held flags, window focus, the virtual keys (named actions such as FORWARD)
// and the key bindings that drive them or run alias scripts.
//
// Set-up: SetExclusiveMouse(true), Init(window), SetScriptHost(...), publish,
// then load "defaults.dat" (CSettings). Each tick: Update(). At the end:
// Shutdown(). Focus and mouse-button window messages arrive through the
// platform input layer's message handler, which Init installs
// (platform/InputDevices.h); it calls HandleWindowMessage.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/VirtualKey.h"
#include "platform/D3DResult.h"

class IInputSystem;
class IKeyboardDevice;
class IMouseDevice;
class IKeyScriptHost;
class KeyBinding;

// The flags of one key or mouse button.
struct KeyFlags {
    uint8_t hit = 0;   // went down at this tick
    uint8_t held = 0;  // is down
};

// Indices of the virtual keys made at construction.
enum BaseVirtualKey : int {
    VK_FORWARD = 0,
    VK_BACKWARD,
    VK_STRAFE_LEFT,
    VK_STRAFE_RIGHT,
    VK_RIGHT,
    VK_LEFT,
    VK_JUMP,
    VK_ACTION1,
    VK_ACTION2,
    VK_FORWARD2,
    VK_BACKWARD2,
    VK_BASE_COUNT
};

constexpr int kMouseButtonCount = 3;  // 0 left, 1 middle, 2 right

class CInput {
public:
    CInput();
    ~CInput();
    CInput(const CInput&) = delete;
    CInput& operator=(const CInput&) = delete;

    // Creates the SDL input system and both devices. S_OK or the failing
    // call's code; on failure no device is kept.
    HRESULT Init(void* window);
    // The same with a given input system (tests pass fakes).
    HRESULT InitWithSystem(std::unique_ptr<IInputSystem> system, void* window);
    // Unacquires and releases the devices; safe to call more than once.
    void Shutdown();

    // Chooses the mouse's level (exclusive + foreground, or non-exclusive +
    // background) and makes the next poll report no movement.
    void SetExclusiveMouse(bool exclusive);
    bool IsExclusiveMouse() const { return m_exclusiveMouse; }

    // Window messages (platform/WindowMessages.h): WM_SETFOCUS and
    // WM_KILLFOCUS set the focus; WM_LBUTTONDOWN ... WM_MBUTTONUP set the
    // buttons and answer 1; everything else answers 0.
    int HandleWindowMessage(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

    // Gaining focus makes the next poll report no movement; losing it clears
    // the buttons with their flags and every virtual key's state.
    void SetFocus(bool focus);
    bool HasFocus() const { return m_focus; }

    // Once per logic tick: reads keyboard and mouse, hands the characters
    // typed since the last tick to the text-input pictures (the typed-
    // character message, type 11), runs the bindings.
    void Update();
    // Reads the mouse device: movement and (exclusive) buttons.
    void PollMouse();

    // Raw state of the code's low byte: held now.
    bool IsKeyDown(int code) const { return (m_rawKeys[code & 0xFF] & 0x80) != 0; }
    // Went down at this tick.
    bool IsKeyHit(int code) const { return m_keyFlags[code & 0xFF].hit != 0; }
    const KeyFlags& GetKeyFlags(int code) const { return m_keyFlags[code & 0xFF]; }

    // Name of the held key with the highest code, ignoring escape, the
    // modifier keys, F1 and F2; dest gets at least 64 bytes. True when named.
    bool GetAnyKeyName(char* dest, size_t size) const;

    // Mouse movement of the last poll and the three buttons.
    int32_t GetMouseDX() const { return m_mouseDX; }
    int32_t GetMouseDY() const { return m_mouseDY; }
    bool IsMouseButtonDown(int button) const;
    const KeyFlags& GetMouseButtonFlags(int button) const;

    // Virtual keys.
    void InitBaseVKs();
    int AddVK(const char* name);
    // Index of the named virtual key (any case); -1 with the error
    // "Unable to find virtual key %s." when there is none.
    int FindVK(const char* name) const;
    void SetVKState(int index, bool state);
    int GetVKCount() const { return static_cast<int>(m_virtualKeys.size()); }
    // Null for an index outside the table.
    const VirtualKey* GetVK(int index) const;
    bool IsVKHit(int index) const;
    bool IsVKHeld(int index) const;

    // Key bindings.
    int BindVK(const char* text, int virtualKey);
    int VKeySet(const char* virtualKeyName, const char* text);
    void VKeyToString(char* dest, size_t size, const char* virtualKeyName) const;
    int BindKeyToScript(const char* text, const char* scriptPath, int extra);
    void UpdateBindings();
    bool SaveBindings(std::FILE* file) const;
    bool LoadBindings(std::FILE* file);
    int GetBindingCount() const { return static_cast<int>(m_bindings.size()); }
    // Null for an index outside the table.
    const KeyBinding* GetBinding(int index) const;

    // The script engine side of alias bindings; null until the set-up
    // installs it (alias bindings then fail to load).
    void SetScriptHost(IKeyScriptHost* host) { m_scriptHost = host; }
    IKeyScriptHost* GetScriptHost() const { return m_scriptHost; }

private:
    static void OnWindowMessage(void* context, uint32_t message);
    void ClearWhileUnfocused();
    void ReadKeyboard();
    void DeliverTypedChars();
    void UpdateButtonEdges();
    int FindFirstBinding(int virtualKey) const;

    std::unique_ptr<IInputSystem> m_system;
    std::unique_ptr<IKeyboardDevice> m_keyboard;
    std::unique_ptr<IMouseDevice> m_mouse;
    uint8_t m_rawKeys[256] = {};
    KeyFlags m_keyFlags[256] = {};
    bool m_exclusiveMouse = false;
    int32_t m_mouseDX = 0;
    int32_t m_mouseDY = 0;
    uint8_t m_mouseButtons[kMouseButtonCount] = {};
    KeyFlags m_mouseButtonFlags[kMouseButtonCount] = {};
    void* m_window = nullptr;
    bool m_restartMovement = true;
    bool m_focus = true;
    bool m_handlerInstalled = false;
    IKeyScriptHost* m_scriptHost = nullptr;
    std::vector<std::unique_ptr<KeyBinding>> m_bindings;
    std::vector<VirtualKey> m_virtualKeys;
};
