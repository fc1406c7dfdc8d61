// The input manager: key and button edges across ticks, focus, the mouse
// poll with its lost / not-acquired paths, virtual keys and GetAnyKeyName.
#include "core/CInput.h"

#include <gtest/gtest.h>

#include "core/KeyNames.h"
#include "platform/InputDevices.h"
#include "tests/core/FakeInputSystem.h"
#include "tests/core/ThingTestKit.h"
#include "tests/support/EngineScope.h"
#include "tests/support/LogCapture.h"

namespace {

// Drives a CInput through a FakeInputSystem whose shared FakeInputState the tests edit, so device
// contents and result codes can change between ticks. One call of Update stands for one tick: it
// reads the devices, and the tests then look at hit and held flags, mouse deltas and the virtual
// keys bound to keys. The fixture starts in exclusive mouse mode, where buttons come from the
// device; otherwise they come from window messages. Tests outside the fixture build their own
// managers to cover absent devices, failed initialisation, two managers at once and the real SDL
// devices.
class CInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        state = std::make_shared<FakeInputState>();
        // The mode is chosen before initialisation, which passes it on to the mouse. Switching it
        // later would unacquire the mouse and discard the movement of the next poll.
        input.SetExclusiveMouse(true);
        ASSERT_EQ(input.InitWithSystem(std::make_unique<FakeInputSystem>(state), nullptr), S_OK);
    }

    // Shared with the fake system, which is handed over to the manager, so a test can still change
    // the devices afterwards.
    std::shared_ptr<FakeInputState> state;
    CInput input;
};

TEST_F(CInputTest, KeyHeldThreeTicksHitsOnceAndReleaseClearsHeld) {
    state->Press(KEY_W);
    // The key is down for all three reads, but only tick 0 sees it go from up to down: hit is true
    // there and false on ticks 1 and 2, while held stays 1.
    for (int tick = 0; tick < 3; ++tick) {
        input.Update();
        EXPECT_TRUE(input.IsKeyDown(KEY_W)) << tick;
        EXPECT_EQ(input.GetKeyFlags(KEY_W).held, 1) << tick;
        EXPECT_EQ(input.IsKeyHit(KEY_W), tick == 0) << tick;
        // FORWARD is bound to "w" by default.
        EXPECT_TRUE(input.IsVKHeld(VK_FORWARD)) << tick;
        EXPECT_EQ(input.IsVKHit(VK_FORWARD), tick == 0) << tick;
    }
    state->Release(KEY_W);
    input.Update();
    EXPECT_FALSE(input.IsKeyDown(KEY_W));
    EXPECT_EQ(input.GetKeyFlags(KEY_W).held, 0);
    EXPECT_FALSE(input.IsKeyHit(KEY_W));
    EXPECT_FALSE(input.IsVKHeld(VK_FORWARD));
    // Pressed again: a new hit.
    state->Press(KEY_W);
    input.Update();
    EXPECT_TRUE(input.IsKeyHit(KEY_W));
    EXPECT_TRUE(input.IsVKHit(VK_FORWARD));
}

TEST_F(CInputTest, TypedCharactersGoToTextInputsInOrder) {
    ThingJournal journal;  // outlives the things, which note their deletion
    std::string seen;
    // Locals are destroyed in reverse order, so the journal and the string captured by the handler
    // outlive this scope.
    EngineScope engine(EngineScope::kFreshSceneList);
    auto* input1 = new TestThing(&journal, 0, kThingPicInput);
    auto* other = new TestThing(&journal, 0, kThingPic);
    input1->onMessage = [&](TestThing&, const ThingMessage& m, void* p) {
        // The payload is read as one char, not as a terminated string; appending it keeps the
        // order of arrival.
        if (m.number == kMsgTypedChar) seen += *static_cast<const char*>(p);
    };
    engine.List().AddThing(input1);
    engine.List().AddThing(other);
    // The carriage return has to arrive like a printable character, not be swallowed.
    state->typed = "ok\r";
    input.Update();
    EXPECT_EQ(seen, "ok\r");
    EXPECT_EQ(journal.CountOf("msg 5 " + std::to_string(other->GetId())), 0);
    input.Update();  // nothing typed since: nothing sent
    EXPECT_EQ(seen, "ok\r");
}

TEST_F(CInputTest, CodesUseTheirLowByte) {
    state->Press(KEY_SPACE);
    input.Update();
    // Adding or taking away 256 leaves the low byte alone: 300 and -212 both stand for key 44.
    // Codes outside 0 to 255, negative ones included, therefore stay inside a 256-entry range.
    EXPECT_TRUE(input.IsKeyDown(KEY_SPACE + 256));
    EXPECT_TRUE(input.IsKeyHit(KEY_SPACE - 256));
}

TEST_F(CInputTest, LosingFocusStopsTheVirtualKeysAndRegainGivesNoFalseHit) {
    state->Press(KEY_W);
    input.Update();
    ASSERT_TRUE(input.IsVKHeld(VK_FORWARD));

    LogCapture log;
    // Focus messages are acted on but return 0, unlike the button messages, which return 1.
    EXPECT_EQ(input.HandleWindowMessage(nullptr, WM_KILLFOCUS, 0, 0), 0);
    EXPECT_TRUE(log.HasMessage("Lost focus.."));
    // The second tick shows that neither a hit nor the virtual key comes back while focus is still
    // away.
    for (int tick = 0; tick < 2; ++tick) {
        input.Update();
        EXPECT_FALSE(input.IsKeyDown(KEY_W));
        EXPECT_FALSE(input.IsKeyHit(KEY_W));
        EXPECT_EQ(input.GetKeyFlags(KEY_W).held, 1);  // kept for the return
        EXPECT_FALSE(input.IsVKHeld(VK_FORWARD));     // the player stops walking
        EXPECT_FALSE(input.IsVKHit(VK_FORWARD));
        EXPECT_EQ(input.GetVK(VK_FORWARD)->state, 0);
    }

    EXPECT_EQ(input.HandleWindowMessage(nullptr, WM_SETFOCUS, 0, 0), 0);
    EXPECT_TRUE(log.HasMessage("Got focus.."));
    ASSERT_TRUE(input.HasFocus());
    // The fake still has W down and held stayed 1 throughout, so this read is no new press: down
    // and held return without a hit.
    input.Update();
    EXPECT_TRUE(input.IsKeyDown(KEY_W));
    EXPECT_FALSE(input.IsKeyHit(KEY_W));
    EXPECT_TRUE(input.IsVKHeld(VK_FORWARD));
    EXPECT_FALSE(input.IsVKHit(VK_FORWARD));

    // A release seen with focus clears held, which lets the next press count as a hit again.
    state->Release(KEY_W);
    input.Update();
    state->Press(KEY_W);
    input.Update();
    EXPECT_TRUE(input.IsKeyHit(KEY_W));
    EXPECT_TRUE(input.IsVKHit(VK_FORWARD));
}

TEST_F(CInputTest, KeyPressedWhileUnfocusedHitsAfterRegain) {
    input.SetFocus(false);
    // This tick runs without focus before the press, so the key goes down when the manager is
    // already ignoring keys.
    input.Update();
    state->Press(KEY_SPACE);
    input.Update();
    EXPECT_FALSE(input.IsVKHeld(VK_JUMP));
    input.SetFocus(true);
    // The press was not recorded while unfocused, so held is still 0 and the first focused read
    // counts as a new press. This is the opposite of a key held since before the loss.
    input.Update();
    EXPECT_TRUE(input.IsKeyHit(KEY_SPACE));
    EXPECT_TRUE(input.IsVKHit(VK_JUMP));
}

TEST_F(CInputTest, FailedKeyboardReadKeepsThePreviousState) {
    state->Press(KEY_W);
    input.Update();
    // Taken after setup, so the difference below counts just the acquire caused by the failed
    // read.
    const int acquires = state->keyboardAcquires;

    state->keyboardResult = DIERR_INPUTLOST;
    // A failed read tries one acquire and carries down and held over from the last tick. Clearing
    // them instead would stop the player and give a false hit once reads work again.
    input.Update();
    EXPECT_EQ(state->keyboardAcquires, acquires + 1);
    EXPECT_TRUE(input.IsKeyDown(KEY_W));
    EXPECT_FALSE(input.IsKeyHit(KEY_W));
    EXPECT_EQ(input.GetKeyFlags(KEY_W).held, 1);
    EXPECT_TRUE(input.IsVKHeld(VK_FORWARD));
    EXPECT_FALSE(input.IsVKHit(VK_FORWARD));

    // Back again with the key still down: no spurious hit.
    state->keyboardResult = DI_OK;
    input.Update();
    EXPECT_FALSE(input.IsKeyHit(KEY_W));
    EXPECT_FALSE(input.IsVKHit(VK_FORWARD));
    EXPECT_TRUE(input.IsVKHeld(VK_FORWARD));
}

TEST_F(CInputTest, MouseMovementRestartsAfterConstructionFocusAndModeChange) {
    state->mouse.dx = 7;
    state->mouse.dy = -3;
    input.Update();  // first poll after construction
    EXPECT_EQ(input.GetMouseDX(), 0);
    EXPECT_EQ(input.GetMouseDY(), 0);

    state->mouse.dx = 5;
    state->mouse.dy = -2;
    input.Update();
    EXPECT_EQ(input.GetMouseDX(), 5);
    EXPECT_EQ(input.GetMouseDY(), -2);
    // No new movement was set, so the delta falls back to 0: it covers one tick and does not
    // repeat.
    input.Update();
    EXPECT_EQ(input.GetMouseDX(), 0);

    // Losing and regaining focus with no tick in between is enough to restart the mouse, so the 4
    // set below is dropped.
    input.SetFocus(false);
    input.SetFocus(true);
    state->mouse.dx = 4;
    input.Update();
    EXPECT_EQ(input.GetMouseDX(), 0);

    const int unacquires = state->mouseUnacquires;
    input.SetExclusiveMouse(false);
    EXPECT_EQ(state->mouseUnacquires, unacquires + 1);
    EXPECT_FALSE(state->mouseExclusive);
    // The restart drops this 9, while the same 9 set again is reported in full, so a mode change
    // costs one poll of movement.
    state->mouse.dx = 9;
    input.Update();
    EXPECT_EQ(input.GetMouseDX(), 0);
    state->mouse.dx = 9;
    input.Update();
    EXPECT_EQ(input.GetMouseDX(), 9);
}

TEST_F(CInputTest, ExclusiveButtonsComeFromTheDeviceOneTickLater) {
    input.Update();  // uses up the restart
    state->mouse.buttons[0] = kKeyDownBit;
    input.Update();  // the poll takes the button
    // The raw button is visible straight after the poll, but the flags were worked out before it
    // in the same Update, so hit and held lag by one tick.
    EXPECT_TRUE(input.IsMouseButtonDown(0));
    EXPECT_EQ(input.GetMouseButtonFlags(0).hit, 0);
    input.Update();  // the edge shows now
    EXPECT_EQ(input.GetMouseButtonFlags(0).hit, 1);
    EXPECT_EQ(input.GetMouseButtonFlags(0).held, 1);
    input.Update();
    EXPECT_EQ(input.GetMouseButtonFlags(0).hit, 0);
    EXPECT_EQ(input.GetMouseButtonFlags(0).held, 1);
    state->mouse.buttons[0] = 0;
    // The release lags in the same way: the first tick polls the button as up, the second clears
    // held.
    input.Update();
    input.Update();
    EXPECT_EQ(input.GetMouseButtonFlags(0).held, 0);
}

TEST_F(CInputTest, WindowButtonMessagesDriveButtonsWhenNotExclusive) {
    // Messages change the button state between ticks, so the edge shows in the very next Update,
    // without the lag of the device path.
    input.SetExclusiveMouse(false);
    struct Case {
        uint32_t down, up;
        int button;
    };
    // Button indices run left 0, middle 1, right 2.
    const Case cases[] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, 0},
                          {WM_MBUTTONDOWN, WM_MBUTTONUP, 1},
                          {WM_RBUTTONDOWN, WM_RBUTTONUP, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(input.HandleWindowMessage(nullptr, c.down, 0, 0), 1);
        input.Update();
        EXPECT_EQ(input.GetMouseButtonFlags(c.button).hit, 1) << c.button;
        input.Update();
        EXPECT_EQ(input.GetMouseButtonFlags(c.button).hit, 0) << c.button;
        EXPECT_EQ(input.GetMouseButtonFlags(c.button).held, 1) << c.button;
        EXPECT_EQ(input.HandleWindowMessage(nullptr, c.up, 0, 0), 1);
        input.Update();
        EXPECT_EQ(input.GetMouseButtonFlags(c.button).held, 0) << c.button;
    }
    // Messages the manager has no use for return 0.
    EXPECT_EQ(input.HandleWindowMessage(nullptr, 999, 0, 0), 0);
    EXPECT_EQ(input.HandleWindowMessage(nullptr, WM_PAINT, 0, 0), 0);

    // The platform layer's button messages reach the manager through its handler.
    InputDevices_PostMessage(WM_RBUTTONDOWN);
    // No Update is needed here: the message itself changes the down state, and only the flags wait
    // for a tick.
    EXPECT_TRUE(input.IsMouseButtonDown(2));
    InputDevices_PostMessage(WM_RBUTTONUP);
    EXPECT_FALSE(input.IsMouseButtonDown(2));
    // A button that was not pressed and a negative index both read as released.
    EXPECT_FALSE(input.IsMouseButtonDown(3));
    EXPECT_EQ(input.GetMouseButtonFlags(-1).held, 0);

    // Losing focus drops a held button.
    input.HandleWindowMessage(nullptr, WM_LBUTTONDOWN, 0, 0);
    input.Update();
    // No tick follows, so SetFocus itself must clear both the down state and the held flag.
    input.SetFocus(false);
    EXPECT_FALSE(input.IsMouseButtonDown(0));
    EXPECT_EQ(input.GetMouseButtonFlags(0).held, 0);
}

TEST_F(CInputTest, LostMouseIsAcquiredAgain) {
    // Uses up the restart; otherwise the movement of 3 would be dropped.
    input.Update();
    state->mouse.dx = 3;
    input.Update();
    ASSERT_EQ(input.GetMouseDX(), 3);

    // Lost, re-acquired: the poll goes on with an all-zero state.
    state->mouseResults = {DIERR_INPUTLOST};
    state->mouse.dx = 8;
    const int acquires = state->mouseAcquires;
    LogCapture log;
    // A loss that one acquire repairs is not an error: nothing is logged, and the 8 is not
    // reported in this tick.
    input.Update();
    EXPECT_EQ(state->mouseAcquires, acquires + 1);
    EXPECT_EQ(input.GetMouseDX(), 0);
    EXPECT_TRUE(log.Errors().empty());

    // Not acquired and the acquire fails.
    state->mouseResults = {DIERR_NOTACQUIRED};
    state->mouseAcquireResult = DIERR_INPUTLOST;
    input.Update();
    EXPECT_TRUE(log.HasError("Failed to aquire mouse."));
    EXPECT_EQ(input.GetMouseDX(), 0);

    // Any other failure.
    state->mouseAcquireResult = DI_OK;
    // The acquire works again by now, so this error comes from the read itself.
    state->mouseResults = {E_FAIL};
    input.Update();
    EXPECT_TRUE(log.HasError("Mouse error."));
    EXPECT_EQ(input.GetMouseDX(), 0);

    // The queued results are used up and the 2 arrives in full, so failed reads do not cause
    // another restart.
    state->mouse.dx = 2;
    input.Update();
    EXPECT_EQ(input.GetMouseDX(), 2);
}

TEST_F(CInputTest, GetAnyKeyNameTakesTheHighestNamedKey) {
    struct Case {
        std::vector<int> keys;
        bool found;
        const char* name;
    };
    // Shifts, controls, alts, escape, F1 and F2 are passed over, so A with F2 gives "a". A key
    // without a name is not passed over: 100 held with A ends the search and gives false.
    const Case cases[] = {
        {{KEY_LSHIFT}, false, ""},
        {{KEY_A, KEY_F2}, true, "a"},
        {{KEY_ESCAPE, KEY_LCONTROL, KEY_RCONTROL, KEY_RSHIFT, KEY_LALT, KEY_RALT, KEY_F1}, false, ""},
        {{KEY_A, KEY_UP}, true, "up"},
        {{KEY_A, 100}, false, ""},  // the highest held key has no name
        {{KEY_F11}, true, "f11"},
    };
    for (const Case& c : cases) {
        // The cases share one manager, so keys left down by the previous row would change the
        // result.
        state->ReleaseAll();
        for (int key : c.keys) state->Press(key);
        input.Update();
        char name[64] = "unchanged";
        EXPECT_EQ(input.GetAnyKeyName(name, sizeof name), c.found) << c.name;
        // The buffer is compared only on success; on false its contents are not relied on.
        if (c.found) EXPECT_STREQ(name, c.name);
    }
}

TEST_F(CInputTest, VirtualKeysAreFoundWithoutRegardToCase) {
    EXPECT_EQ(input.GetVKCount(), VK_BASE_COUNT);
    EXPECT_EQ(input.FindVK("jump"), VK_JUMP);
    EXPECT_EQ(input.FindVK("BackWard2"), VK_BACKWARD2);
    LogCapture log;
    EXPECT_EQ(input.FindVK("nothing"), -1);
    EXPECT_TRUE(log.HasError("Unable to find virtual key nothing."));
    // The built-in virtual keys take indices 0 to VK_BASE_COUNT - 1, so the first added one gets
    // VK_BASE_COUNT.
    EXPECT_EQ(input.AddVK("CROUCH"), VK_BASE_COUNT);
    EXPECT_EQ(input.FindVK("crouch"), VK_BASE_COUNT);
    EXPECT_EQ(input.GetVK(-1), nullptr);
    EXPECT_EQ(input.GetVK(input.GetVKCount()), nullptr);
    input.SetVKState(99, true);  // ignored
    EXPECT_FALSE(input.IsVKHeld(99));
}

TEST(CInputDevices, UpdateWithoutDevicesDoesNothing) {
    CInput input;
    input.Update();
    // Polling directly has to cope with an absent mouse too, not just polling through Update.
    input.PollMouse();
    EXPECT_FALSE(input.IsVKHeld(VK_FORWARD));
    EXPECT_EQ(input.GetMouseDX(), 0);
}

TEST(CInputDevices, InitReportsTheFailingCall) {
    auto state = std::make_shared<FakeInputState>();
    // The keyboard is created before the mouse, so this failure leaves a manager with a keyboard
    // only, and the error code comes back unchanged.
    state->createMouseResult = E_OUTOFMEMORY;
    CInput input;
    EXPECT_EQ(input.InitWithSystem(std::make_unique<FakeInputSystem>(state), nullptr), E_OUTOFMEMORY);
    // The keyboard made before the failure still works.
    state->Press(KEY_W);
    input.Update();
    EXPECT_TRUE(input.IsVKHit(VK_FORWARD));

    auto noKeyboard = std::make_shared<FakeInputState>();
    noKeyboard->createKeyboardResult = E_FAIL;
    CInput other;
    EXPECT_EQ(other.InitWithSystem(std::make_unique<FakeInputSystem>(noKeyboard), nullptr), E_FAIL);
    noKeyboard->Press(KEY_W);
    other.Update();
    EXPECT_FALSE(other.IsKeyDown(KEY_W));
    // Shutdown has to work after a failed initialisation and when it has already run.
    other.Shutdown();
    other.Shutdown();
}

TEST(CInputDevices, ExclusiveModeReachesTheMouseAtInit) {
    auto state = std::make_shared<FakeInputState>();
    CInput input;
    input.SetExclusiveMouse(true);
    ASSERT_EQ(input.InitWithSystem(std::make_unique<FakeInputSystem>(state), nullptr), S_OK);
    EXPECT_TRUE(state->mouseExclusive);
    EXPECT_TRUE(input.IsExclusiveMouse());
}

TEST(CInputDevices, OnlyTheNewestManagerTakesPlatformMessages) {
    auto state = std::make_shared<FakeInputState>();
    CInput first;
    ASSERT_EQ(first.InitWithSystem(std::make_unique<FakeInputSystem>(state), nullptr), S_OK);
    {
        CInput second;
        // Initialising second makes it the receiver of platform messages. Shutdown removes a
        // handler only if it is still the manager's own, and the end of this block takes second's
        // away.
        ASSERT_EQ(second.InitWithSystem(std::make_unique<FakeInputSystem>(state), nullptr), S_OK);
        first.Shutdown();  // not first's handler any more: stays
        InputDevices_PostMessage(WM_LBUTTONDOWN);
        EXPECT_TRUE(second.IsMouseButtonDown(0));
        EXPECT_FALSE(first.IsMouseButtonDown(0));
    }
    InputDevices_PostMessage(WM_LBUTTONDOWN);  // nobody listens now
    EXPECT_FALSE(first.IsMouseButtonDown(0));
}

TEST(CInputDevices, RealSdlDevicesWorkWithoutADisplay) {
    CInput input;
    input.SetExclusiveMouse(true);
    ASSERT_EQ(input.Init(nullptr), S_OK);
    // The first poll is discarded, so it has to run before the motion is added, or 6 and -4 would
    // be lost.
    input.Update();
    InputDevices_AddMouseMotion(6, -4);  // relative mode is refused here: events count
    input.Update();
    EXPECT_EQ(input.GetMouseDX(), 6);
    EXPECT_EQ(input.GetMouseDY(), -4);
    input.Update();
    EXPECT_EQ(input.GetMouseDX(), 0);
    input.Shutdown();
}

} // namespace
