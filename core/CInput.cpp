// The input manager: devices, focus, the per-tick key and button edges, the
// mouse poll and the virtual keys. The binding operations are in
// CInputBindings.cpp.
#include "core/CInput.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "core/KeyBinding.h"
#include "core/KeyNames.h"
#include "core/Log.h"
#include "platform/InputDevices.h"

namespace {

// Turns raw keyboard and mouse state into held and hit flags, where a hit lasts for one tick.
// InitWithSystem opens the devices and registers for window messages, which record focus and
// button state between ticks. Update, called once a tick, reads the keyboard, hands out typed
// characters, works out the button edges, polls the mouse and runs UpdateBindings last. While the
// window has no focus, it clears the state instead. Code that asks for hits should do so after
// Update and before the next one.
struct DefaultBinding {
    const char* name;
    const char* keyText;
};

// In index order (BaseVirtualKey).
constexpr DefaultBinding kBaseVirtualKeys[VK_BASE_COUNT] = {
    {"FORWARD", "w"},    {"BACKWARD", "s"},  {"STRAFE_LEFT", "a"}, {"STRAFE_RIGHT", "d"},
    {"RIGHT", "right"},  {"LEFT", "left"},   {"JUMP", "space"},    {"ACTION1", "["},
    {"ACTION2", "]"},    {"FORWARD2", "up"}, {"BACKWARD2", "down"},
};

// Keys GetAnyKeyName never names.
bool IsIgnoredForAnyKey(int code) {
    switch (code) {
    case KEY_ESCAPE:
    case KEY_LCONTROL:
    case KEY_RCONTROL:
    case KEY_LSHIFT:
    case KEY_RSHIFT:
    case KEY_LALT:
    case KEY_RALT:
    case KEY_F1:
    case KEY_F2:
        return true;
    default:
        return false;
    }
}

// The edge rule shared by keys and buttons.
void ApplyEdge(KeyFlags& flags, bool down) {
    // Clearing the hit first limits it to one call. For down, down, up the hit goes 1, 0, 0 and
    // held goes 1, 1, 0.
    flags.hit = 0;
    if (down && !flags.held) {
        flags.held = 1;
        flags.hit = 1;
    } else if (!down) {
        flags.held = 0;
    }
}

// GetMouseButtonFlags returns a reference, so a button out of range needs an object that outlives
// the call.
const KeyFlags kNoFlags{};

} // namespace

CInput::CInput() {
    // Runs while the table is empty, so the base keys get indices 0 to 10 in the order of
    // kBaseVirtualKeys: FORWARD is 0 and JUMP is 6. Adding a key earlier would shift them all.
    InitBaseVKs();
}

CInput::~CInput() {
    Shutdown();
    m_bindings.clear();
}

HRESULT CInput::Init(void* window) {
    std::unique_ptr<IInputSystem> system;
    // Made before the old devices are shut down, so a failure here leaves the earlier ones
    // working.
    const HRESULT hr = CreateSdlInputSystem(window, system);
    if (FAILED(hr)) {
        return hr;
    }
    return InitWithSystem(std::move(system), window);
}

HRESULT CInput::InitWithSystem(std::unique_ptr<IInputSystem> system, void* window) {
    Shutdown();
    m_window = window;
    m_system = std::move(system);
    if (!m_system) {
        return DIERR_NOTINITIALIZED;
    }
    InputDevices_SetMessageHandler(&CInput::OnWindowMessage, this);
    // Set at once, so Shutdown removes the handler even when a later step of this method fails.
    m_handlerInstalled = true;

    std::unique_ptr<IKeyboardDevice> keyboard;
    HRESULT hr = m_system->CreateKeyboard(keyboard);
    if (FAILED(hr) || !keyboard) {
        return FAILED(hr) ? hr : DIERR_NOTINITIALIZED;
    }
    hr = keyboard->SetCooperativeLevel(false);
    if (FAILED(hr)) {
        return hr;
    }
    keyboard->Acquire();  // a failure is retried by the next read
    // Stored only once it is set up. If an earlier step fails, m_keyboard stays null and Update
    // does nothing.
    m_keyboard = std::move(keyboard);

    std::unique_ptr<IMouseDevice> mouse;
    hr = m_system->CreateMouse(mouse);
    // A failure here leaves the keyboard in place, so Update still reads keys and PollMouse
    // returns at once.
    if (FAILED(hr) || !mouse) {
        return FAILED(hr) ? hr : DIERR_NOTINITIALIZED;
    }
    m_mouse = std::move(mouse);
    SetExclusiveMouse(m_exclusiveMouse);
    return S_OK;
}

// Can be called repeatedly or with nothing open. The devices go before the system that made them,
// and removing the handler keeps messages from reaching a destroyed object.
void CInput::Shutdown() {
    if (m_keyboard) {
        m_keyboard->Unacquire();
    }
    if (m_mouse) {
        m_mouse->Unacquire();
    }
    m_keyboard.reset();
    m_mouse.reset();
    m_system.reset();
    if (m_handlerInstalled) {
        InputDevices_RemoveMessageHandler(this);
        m_handlerInstalled = false;
    }
}

void CInput::SetExclusiveMouse(bool exclusive) {
    m_exclusiveMouse = exclusive;
    m_restartMovement = true;
    if (m_mouse) {
        // DirectInput takes a new cooperative level only while the device is not acquired.
        // PollMouse acquires it again when its read reports DIERR_NOTACQUIRED.
        m_mouse->Unacquire();
        m_mouse->SetCooperativeLevel(exclusive);
    }
}

void CInput::OnWindowMessage(void* context, uint32_t message) {
    static_cast<CInput*>(context)->HandleWindowMessage(nullptr, message, 0, 0);
}

int CInput::HandleWindowMessage(void* /*window*/, uint32_t message, uintptr_t /*wParam*/, intptr_t /*lParam*/) {
    switch (message) {
    case WM_SETFOCUS:
        LogMessage("Got focus..");
        SetFocus(true);
        return 0;
    case WM_KILLFOCUS:
        LogMessage("Lost focus..");
        SetFocus(false);
        return 0;
    // Buttons are numbered 0 left, 1 middle, 2 right. Only the raw state changes here, so a press
    // and release between two ticks leaves 0 and gives no hit.
    case WM_LBUTTONDOWN: m_mouseButtons[0] = 1; return 1;
    case WM_LBUTTONUP: m_mouseButtons[0] = 0; return 1;
    case WM_MBUTTONDOWN: m_mouseButtons[1] = 1; return 1;
    case WM_MBUTTONUP: m_mouseButtons[1] = 0; return 1;
    case WM_RBUTTONDOWN: m_mouseButtons[2] = 1; return 1;
    case WM_RBUTTONUP: m_mouseButtons[2] = 0; return 1;
    default:
        return 0;
    }
}

void CInput::SetFocus(bool focus) {
    m_focus = focus;
    if (focus) {
        m_restartMovement = true;
        return;
    }
    ClearWhileUnfocused();
}

// Without focus nothing is read: the raw keys, the hit flags, the buttons and
// every virtual key's state go; the per-key held flags stay, so a key held
// across the loss of focus gives no new hit.
void CInput::ClearWhileUnfocused() {
    std::memset(m_rawKeys, 0, sizeof m_rawKeys);
    for (KeyFlags& flags : m_keyFlags) {
        flags.hit = 0;
    }
    std::memset(m_mouseButtons, 0, sizeof m_mouseButtons);
    for (KeyFlags& flags : m_mouseButtonFlags) {
        flags = KeyFlags{};
    }
    for (VirtualKey& vk : m_virtualKeys) {
        if (vk.held) {
            // Remembers that the key was down, so SetVKState can mark it held again after the
            // focus returns without reporting a new press.
            vk.resumeWithoutHit = 1;
        }
        vk.hit = 0;
        vk.held = 0;
        vk.state = 0;
    }
}

void CInput::Update() {
    if (!m_focus) {
        // Repeated on each tick without focus, because button messages can still set the raw state
        // after SetFocus cleared it.
        ClearWhileUnfocused();
        return;
    }
    if (!m_keyboard) {
        return;
    }
    ReadKeyboard();
    DeliverTypedChars();
    for (VirtualKey& vk : m_virtualKeys) {
        // SetVKState raises a hit but does not lower it for a key that stays down, so last tick's
        // hits are cleared before the bindings run.
        vk.hit = 0;
    }
    // Comes before PollMouse, so in exclusive mode a button read from the device shows its edge
    // one tick later.
    UpdateButtonEdges();
    PollMouse();
    UpdateBindings();
}

// A failed read keeps the previous raw state for this tick (no release and
// no new hit) and asks for the keyboard again.
void CInput::ReadKeyboard() {
    uint8_t fresh[kKeyStateSize] = {};
    if (FAILED(m_keyboard->GetState(fresh))) {
        m_keyboard->Acquire();
        for (KeyFlags& flags : m_keyFlags) {
            flags.hit = 0;
        }
        return;
    }
    std::memcpy(m_rawKeys, fresh, sizeof m_rawKeys);
    for (int code = 0; code < kKeyStateSize; ++code) {
        ApplyEdge(m_keyFlags[code], (m_rawKeys[code] & kKeyDownBit) != 0);
    }
}

// Each character typed since the last tick goes to the text-input pictures
// as the typed-character message, in the order typed.
void CInput::DeliverTypedChars() {
    char typed[64];
    // The characters are taken before the list is tested, so text typed while there is no thing
    // list is dropped instead of arriving later.
    const size_t count = m_keyboard->TakeTypedChars(typed, sizeof typed);
    if (count == 0 || g_engine.thingList == nullptr) return;
    ThingMessage message;
    message.number = kMsgTypedChar;
    // Each message carries a pointer into the local buffer, so a receiver must copy the character
    // if it wants to keep it.
    for (size_t i = 0; i < count; ++i) g_engine.thingList->BroadcastMessage(message, &typed[i], kThingPicInput);
}

void CInput::UpdateButtonEdges() {
    for (int button = 0; button < kMouseButtonCount; ++button) {
        ApplyEdge(m_mouseButtonFlags[button], m_mouseButtons[button] != 0);
    }
}

// A failed read reports no movement for this tick.
void CInput::PollMouse() {
    if (!m_mouse) {
        return;
    }
    MouseDeviceState state;
    const HRESULT hr = m_mouse->GetState(state);
    if (FAILED(hr)) {
        m_mouseDX = 0;
        m_mouseDY = 0;
        // Only a lost or unacquired mouse is acquired again. Other errors are logged, and the next
        // tick simply reads once more.
        if (hr != DIERR_INPUTLOST && hr != DIERR_NOTACQUIRED) {
            LogErrorMessage("Mouse error.");
            return;
        }
        if (FAILED(m_mouse->Acquire())) {
            LogErrorMessage("Failed to aquire mouse.");
            return;
        }
        // Continues with an empty state after acquiring again: no movement, and in exclusive mode
        // the buttons read as released.
        state = MouseDeviceState{};
    }
    // Drops the first movement after a change of focus or mouse mode, which could hold motion
    // gathered in between and make the view jump. The read above has already used it up.
    if (m_restartMovement) {
        m_mouseDX = 0;
        m_mouseDY = 0;
        m_restartMovement = false;
        return;
    }
    m_mouseDX = state.dx;
    m_mouseDY = state.dy;
    // In exclusive mode the device state overwrites the buttons. Otherwise they keep what the
    // window messages stored.
    if (m_exclusiveMouse) {
        for (int button = 0; button < kMouseButtonCount; ++button) {
            m_mouseButtons[button] = (state.buttons[button] & kKeyDownBit) ? 1 : 0;
        }
    }
}

bool CInput::IsMouseButtonDown(int button) const {
    return button >= 0 && button < kMouseButtonCount && m_mouseButtons[button] != 0;
}

const KeyFlags& CInput::GetMouseButtonFlags(int button) const {
    if (button < 0 || button >= kMouseButtonCount) {
        return kNoFlags;
    }
    return m_mouseButtonFlags[button];
}

bool CInput::GetAnyKeyName(char* dest, size_t size) const {
    char name[kKeyNameSize] = "";
    for (int code = 0; code < kKeyStateSize; ++code) {
        if (IsKeyDown(code) && !IsIgnoredForAnyKey(code)) {
            // Each match overwrites the name, so the highest code wins: with codes 17 and 30 both
            // down and neither ignored, the name of 30 is given.
            KeyNameFromCode(name, sizeof name, code);
        }
    }
    // On failure dest is left untouched, so callers must test the result before they use it.
    if (name[0] == '\0' || dest == nullptr || size == 0) {
        return false;
    }
    std::snprintf(dest, size, "%s", name);
    return true;
}

void CInput::InitBaseVKs() {
    LogMessage("Initting base VK's");
    for (const DefaultBinding& base : kBaseVirtualKeys) {
        const int index = AddVK(base.name);
        BindVK(base.keyText, index);
    }
}

// A null name is stored as empty and a long one is cut to fit. Duplicates are not refused, but
// FindVK then returns only the first.
int CInput::AddVK(const char* name) {
    VirtualKey vk;
    std::snprintf(vk.name, sizeof vk.name, "%s", name != nullptr ? name : "");
    m_virtualKeys.push_back(vk);
    return static_cast<int>(m_virtualKeys.size()) - 1;
}

int CInput::FindVK(const char* name) const {
    const char* wanted = name != nullptr ? name : "";
    for (size_t index = 0; index < m_virtualKeys.size(); ++index) {
        if (strcasecmp(m_virtualKeys[index].name, wanted) == 0) {
            return static_cast<int>(index);
        }
    }
    LogErrorMessage("Unable to find virtual key %s.", wanted);
    return -1;
}

// An index outside the table is ignored.
void CInput::SetVKState(int index, bool state) {
    if (index < 0 || index >= GetVKCount()) {
        return;
    }
    VirtualKey& vk = m_virtualKeys[static_cast<size_t>(index)];
    vk.state = state ? 1 : 0;
    if (!state) {
        // The hit is left alone, so a press and release within the same tick still counts as a hit
        // until the next Update.
        vk.held = 0;
        vk.resumeWithoutHit = 0;
        return;
    }
    if (!vk.held) {
        vk.held = 1;
        // A fresh press gives held 1 and hit 1. After a loss of focus with the key down,
        // resumeWithoutHit is 1 and the first call gives held 1 and hit 0. The mark is then
        // cleared, so the next press hits normally.
        vk.hit = vk.resumeWithoutHit ? 0 : 1;
    }
    vk.resumeWithoutHit = 0;
}

// The pointer leads into a vector, so it must not be kept across AddVK, which can move the table.
const VirtualKey* CInput::GetVK(int index) const {
    if (index < 0 || index >= GetVKCount()) {
        return nullptr;
    }
    return &m_virtualKeys[static_cast<size_t>(index)];
}

// An index outside the table reads as not hit, so the -1 from a failed FindVK can be passed
// straight in.
bool CInput::IsVKHit(int index) const {
    const VirtualKey* vk = GetVK(index);
    return vk != nullptr && vk->hit != 0;
}

bool CInput::IsVKHeld(int index) const {
    const VirtualKey* vk = GetVK(index);
    return vk != nullptr && vk->held != 0;
}
