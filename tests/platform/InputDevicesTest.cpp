// The SDL input devices without a display: acquisition, motion from events
// where relative mode is refused, and the window-message handler.
#include "platform/InputDevices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(InputDevices, DevicesNeedAcquiring) {
    std::unique_ptr<IInputSystem> system;
    ASSERT_EQ(CreateSdlInputSystem(nullptr, system), DI_OK);
    std::unique_ptr<IKeyboardDevice> keyboard;
    ASSERT_EQ(system->CreateKeyboard(keyboard), DI_OK);
    uint8_t keys[kKeyStateSize];
    // A mark that neither a cleared nor a filled key array would hold, to show whether a failed
    // read writes anything.
    keys[5] = 0x55;
    EXPECT_EQ(keyboard->GetState(keys), DIERR_NOTACQUIRED);
    EXPECT_EQ(keys[5], 0x55);  // untouched on failure
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    EXPECT_EQ(keyboard->GetState(keys), DI_OK);
    EXPECT_EQ(keys[5], 0);  // no key held here

    std::unique_ptr<IMouseDevice> mouse;
    ASSERT_EQ(system->CreateMouse(mouse), DI_OK);
    MouseDeviceState state;
    EXPECT_EQ(mouse->GetState(state), DIERR_NOTACQUIRED);
    // Releasing a mouse that was never acquired does no harm and leaves it unacquired.
    mouse->Unacquire();
    EXPECT_EQ(mouse->GetState(state), DIERR_NOTACQUIRED);
}

TEST(InputDevices, MotionEventsMoveTheMouseWhereRelativeModeIsRefused) {
    std::unique_ptr<IInputSystem> system;
    ASSERT_EQ(CreateSdlInputSystem(nullptr, system), DI_OK);
    // The sums must be the same for a shared and an exclusive mouse. Each pass makes its own
    // mouse, so no motion carries over.
    for (bool exclusive : {false, true}) {
        std::unique_ptr<IMouseDevice> mouse;
        ASSERT_EQ(system->CreateMouse(mouse), DI_OK);
        mouse->SetCooperativeLevel(exclusive);
        // If this were counted, `dx` below would be 105 and not 5.
        InputDevices_AddMouseMotion(100, 100);  // before acquiring: dropped
        ASSERT_EQ(mouse->Acquire(), DI_OK);
        InputDevices_AddMouseMotion(3, -1);
        InputDevices_AddMouseMotion(2, -1);
        MouseDeviceState state;
        ASSERT_EQ(mouse->GetState(state), DI_OK);
        EXPECT_EQ(state.dx, 5) << exclusive;
        EXPECT_EQ(state.dy, -2) << exclusive;
        // Reading the state uses up the motion, so a second read without new events gives zero.
        ASSERT_EQ(mouse->GetState(state), DI_OK);
        EXPECT_EQ(state.dx, 0) << exclusive;
        EXPECT_EQ(state.buttons[0], 0);
    }
}

TEST(InputDevices, MessagesReachTheInstalledHandler) {
    std::vector<uint32_t> received;
    // The handler is a plain function pointer, so the lambda captures nothing and gets the vector
    // back through `context`.
    InputDevices_SetMessageHandler(
        [](void* context, uint32_t message) { static_cast<std::vector<uint32_t>*>(context)->push_back(message); },
        &received);
    InputDevices_PostMessage(WM_KILLFOCUS);
    InputDevices_PostMessage(WM_SETFOCUS);
    // A null event is ignored: it adds no message to the list.
    InputDevices_HandleSdlEvent(nullptr);
    // A null handler switches delivery off, so the button message that follows is lost. It also
    // keeps the module from holding a pointer to `received` after the test ends.
    InputDevices_SetMessageHandler(nullptr, &received);
    InputDevices_PostMessage(WM_LBUTTONDOWN);
    EXPECT_EQ(received, (std::vector<uint32_t>{WM_KILLFOCUS, WM_SETFOCUS}));
}

// SDL2's event records, built from their stable binary layout (56 bytes,
// 32-bit type first) so the test needs no SDL header.
struct RawEvent {
    // Aligned to 8 bytes because SDL's event union has members that need it. Starting from zeros,
    // the builders below set only the fields they care about.
    alignas(8) unsigned char bytes[56] = {};
    void Put32(size_t offset, uint32_t value) { std::memcpy(bytes + offset, &value, 4); }
};

RawEvent Motion(int32_t xrel, int32_t yrel) {
    RawEvent event;
    event.Put32(0, 0x400);  // SDL_MOUSEMOTION
    // The relative motion comes after the absolute position at offsets 20 and 24, which stays zero
    // here.
    event.Put32(28, static_cast<uint32_t>(xrel));
    event.Put32(32, static_cast<uint32_t>(yrel));
    return event;
}

RawEvent Button(bool down, uint8_t button) {
    RawEvent event;
    event.Put32(0, down ? 0x401 : 0x402);  // SDL_MOUSEBUTTONDOWN / UP
    event.bytes[16] = button;              // 1 left, 2 middle, 3 right
    return event;
}

RawEvent Focus(bool gained) {
    RawEvent event;
    event.Put32(0, 0x200);             // SDL_WINDOWEVENT
    event.bytes[12] = gained ? 12 : 13;  // FOCUS_GAINED / FOCUS_LOST
    return event;
}

RawEvent TextInput(const char* utf8) {
    RawEvent event;
    event.Put32(0, 0x303);  // SDL_TEXTINPUT
    // The terminator is copied too. The text starts at offset 12 of 56, so it may have at most 43
    // bytes before the copy would run past the record.
    std::memcpy(event.bytes + 12, utf8, std::strlen(utf8) + 1);
    return event;
}

RawEvent KeyDown(uint32_t keycode) {
    RawEvent event;
    event.Put32(0, 0x300);      // SDL_KEYDOWN
    event.Put32(20, keycode);   // keysym.sym
    return event;
}

TEST(InputDevices, TypedTextReachesTheKeyboardAsNarrowCharacters) {
    std::unique_ptr<IInputSystem> system;
    ASSERT_EQ(CreateSdlInputSystem(nullptr, system), DI_OK);
    std::unique_ptr<IKeyboardDevice> keyboard;
    ASSERT_EQ(system->CreateKeyboard(keyboard), DI_OK);
    char drained[300];
    // Empties the queue first, since characters typed in an earlier test may still wait there. The
    // keyboard is never acquired in this test: typed text does not depend on it.
    keyboard->TakeTypedChars(drained, sizeof drained);
    // "a", e acute, the euro sign, an emoji (no narrow byte), then Enter,
    // Backspace and Escape, and a key that types nothing (F1).
    InputDevices_HandleSdlEvent(TextInput("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80").bytes);
    // Enter, Backspace and Escape arrive as key presses and not as text, and are queued as the
    // control characters 13, 8 and 27.
    for (uint32_t key : {13u, 8u, 27u, 0x4000003Au}) InputDevices_HandleSdlEvent(KeyDown(key).bytes);
    char typed[16] = {};
    // Three characters from the text and three from the keys. The emoji is left out with no
    // substitute, and F1 adds nothing.
    ASSERT_EQ(keyboard->TakeTypedChars(typed, sizeof typed), 6u);
    // The narrow bytes are those of Windows code page 1252, where e acute is 0xE9 and the euro
    // sign 0x80.
    EXPECT_EQ(std::string(typed, 6), std::string("a\xE9\x80\r\x08\x1b"));
    EXPECT_EQ(keyboard->TakeTypedChars(typed, sizeof typed), 0u);
    // Only the latest 256 wait.
    for (int i = 0; i < 300; ++i) InputDevices_AddTypedChar(static_cast<char>('0' + i % 10));
    EXPECT_EQ(keyboard->TakeTypedChars(drained, sizeof drained), 256u);
    // The oldest go first: of 300 characters, numbers 0 to 43 are lost, and number 44 is '4'.
    EXPECT_EQ(drained[0], '4');  // 44 were dropped
}

TEST(InputDevices, SdlEventsBecomeMotionAndMessages) {
    std::vector<uint32_t> received;
    InputDevices_SetMessageHandler(
        [](void* context, uint32_t message) { static_cast<std::vector<uint32_t>*>(context)->push_back(message); },
        &received);
    std::unique_ptr<IInputSystem> system;
    ASSERT_EQ(CreateSdlInputSystem(nullptr, system), DI_OK);
    std::unique_ptr<IMouseDevice> mouse;
    ASSERT_EQ(system->CreateMouse(mouse), DI_OK);
    mouse->SetCooperativeLevel(false);
    ASSERT_EQ(mouse->Acquire(), DI_OK);

    InputDevices_HandleSdlEvent(Motion(4, 9).bytes);
    InputDevices_HandleSdlEvent(Motion(-1, -2).bytes);
    MouseDeviceState state;
    ASSERT_EQ(mouse->GetState(state), DI_OK);
    // The two events add up: 4 - 1 across and 9 - 2 down.
    EXPECT_EQ(state.dx, 3);
    EXPECT_EQ(state.dy, 7);

    // Button 4 has no message, so only three buttons show up in the list. SDL numbers the middle
    // button 2 and the right one 3, hence the order below.
    for (uint8_t button : {1, 2, 3, 4}) {
        InputDevices_HandleSdlEvent(Button(true, button).bytes);
        InputDevices_HandleSdlEvent(Button(false, button).bytes);
    }
    InputDevices_HandleSdlEvent(Focus(false).bytes);
    InputDevices_HandleSdlEvent(Focus(true).bytes);
    EXPECT_EQ(received, (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MBUTTONDOWN, WM_MBUTTONUP,
                                               WM_RBUTTONDOWN, WM_RBUTTONUP, WM_KILLFOCUS, WM_SETFOCUS}));

    // An exclusive mouse reports its buttons itself: no button messages.
    received.clear();
    // The level is changed while the mouse is released, as DirectInput asks of its devices.
    mouse->Unacquire();
    mouse->SetCooperativeLevel(true);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    InputDevices_HandleSdlEvent(Button(true, 1).bytes);
    // Focus messages still come through; an exclusive mouse holds back only those for buttons.
    InputDevices_HandleSdlEvent(Focus(false).bytes);
    EXPECT_EQ(received, (std::vector<uint32_t>{WM_KILLFOCUS}));
    // Once the exclusive mouse is destroyed, button messages flow again. The list was not cleared,
    // so the earlier focus message is still at its front.
    mouse.reset();
    InputDevices_HandleSdlEvent(Button(true, 1).bytes);
    EXPECT_EQ(received, (std::vector<uint32_t>{WM_KILLFOCUS, WM_LBUTTONDOWN}));
    // The handler's context is the local vector, so it must be removed before the test returns.
    InputDevices_SetMessageHandler(nullptr, nullptr);
}

} // namespace
