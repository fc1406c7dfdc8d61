// A fake input system for the input manager's tests: the test keeps the
// shared state and presses keys, moves the mouse and makes reads fail.
#pragma once

#include <cstring>
#include <deque>
#include <memory>
#include <string>

#include "platform/InputDevices.h"

// Lets a test steer the input manager through one FakeInputState that the fake system, keyboard
// and mouse share by shared_ptr, so the state lives as long as any of them. The test sets keys,
// movement and results, the devices answer from them, and acquire counts and the exclusive flag
// flow back for checking. Mouse movement, typed characters and queued mouse results are used up by
// reads, while keys stay down until they are released.
struct FakeInputState {
    uint8_t keys[kKeyStateSize] = {};
    // This answer holds for each read until the test changes it, unlike the mouse results, which
    // are taken one per read.
    HRESULT keyboardResult = DI_OK;   // answer of the keyboard's GetState
    int keyboardAcquires = 0;
    MouseDeviceState mouse;           // handed out (movement cleared) per read
    std::deque<HRESULT> mouseResults; // answers of the next reads; DI_OK when empty
    HRESULT mouseAcquireResult = DI_OK;
    int mouseAcquires = 0;
    int mouseUnacquires = 0;
    bool mouseExclusive = false;
    HRESULT createKeyboardResult = DI_OK;
    HRESULT createMouseResult = DI_OK;
    std::string typed;                // characters the keyboard hands over at its next read

    // The mask keeps the index between 0 and 255, so code 0x101 presses key 1 and cannot write
    // outside that range.
    void Press(int code) { keys[code & 0xFF] = kKeyDownBit; }
    void Release(int code) { keys[code & 0xFF] = 0; }
    void ReleaseAll() { std::memset(keys, 0, sizeof keys); }
};

class FakeKeyboard final : public IKeyboardDevice {
public:
    explicit FakeKeyboard(std::shared_ptr<FakeInputState> state) : m_state(std::move(state)) {}
    HRESULT Acquire() override { ++m_state->keyboardAcquires; return DI_OK; }
    HRESULT Unacquire() override { return DI_OK; }
    HRESULT SetCooperativeLevel(bool) override { return DI_OK; }
    // A failing read leaves the caller's array untouched, so old key states remain there unless
    // the caller clears them.
    HRESULT GetState(uint8_t keys[kKeyStateSize]) override {
        if (FAILED(m_state->keyboardResult)) return m_state->keyboardResult;
        std::memcpy(keys, m_state->keys, kKeyStateSize);
        return DI_OK;
    }
    // Characters that do not fit wait for the next call: with "abcde" typed and a size of 3, "abc"
    // is handed out and "de" is kept. No terminator is written, so the caller must use the
    // returned count.
    size_t TakeTypedChars(char* out, size_t size) override {
        const size_t count = m_state->typed.size() < size ? m_state->typed.size() : size;
        std::memcpy(out, m_state->typed.data(), count);
        m_state->typed.erase(0, count);
        return count;
    }

private:
    std::shared_ptr<FakeInputState> m_state;
};

class FakeMouse final : public IMouseDevice {
public:
    explicit FakeMouse(std::shared_ptr<FakeInputState> state) : m_state(std::move(state)) {}
    // The attempt is counted even when the prepared result is a failure, so a test can see
    // retries.
    HRESULT Acquire() override { ++m_state->mouseAcquires; return m_state->mouseAcquireResult; }
    HRESULT Unacquire() override { ++m_state->mouseUnacquires; return DI_OK; }
    HRESULT SetCooperativeLevel(bool exclusive) override { m_state->mouseExclusive = exclusive; return DI_OK; }
    // A failed read uses up one queued result but leaves the movement pending. With dx at 5 and
    // one failure queued, the first read fails, the second reports 5 and the third reports 0.
    HRESULT GetState(MouseDeviceState& out) override {
        HRESULT result = DI_OK;
        if (!m_state->mouseResults.empty()) {
            result = m_state->mouseResults.front();
            m_state->mouseResults.pop_front();
        }
        if (FAILED(result)) return result;
        out = m_state->mouse;
        // Movement is relative and must be reported once only. The other fields of the mouse state
        // are kept for the next read.
        m_state->mouse.dx = 0;
        m_state->mouse.dy = 0;
        return DI_OK;
    }

private:
    std::shared_ptr<FakeInputState> m_state;
};

class FakeInputSystem final : public IInputSystem {
public:
    explicit FakeInputSystem(std::shared_ptr<FakeInputState> state) : m_state(std::move(state)) {}
    // On failure the caller's pointer is left as it was. On success the new device shares the
    // existing state, so creating it again does not lose pressed keys or counts.
    HRESULT CreateKeyboard(std::unique_ptr<IKeyboardDevice>& device) override {
        if (FAILED(m_state->createKeyboardResult)) return m_state->createKeyboardResult;
        device = std::make_unique<FakeKeyboard>(m_state);
        return DI_OK;
    }
    HRESULT CreateMouse(std::unique_ptr<IMouseDevice>& device) override {
        if (FAILED(m_state->createMouseResult)) return m_state->createMouseResult;
        device = std::make_unique<FakeMouse>(m_state);
        return DI_OK;
    }

private:
    std::shared_ptr<FakeInputState> m_state;
};
