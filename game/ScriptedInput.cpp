// The input script: its parser and the devices that replay it.
#include "game/ScriptedInput.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "core/KeyNames.h"
#include "platform/InputDevices.h"

namespace {

// Replays a script of timed key and mouse events in place of real input devices. ParseInputScript
// checks the text line by line, turns each event line into one or two events and sorts them by
// tick; MakeScriptedInputSystem hands the list to one Replay that the keyboard and the mouse
// share. No timer is involved: a GetState on either device first applies the events due at the
// tick the callback answers, then copies the state out. Replay walks the list once, front to back,
// so the events must reach it ordered by tick.
constexpr int32_t kMaxTick = 1000000000;
constexpr int32_t kMaxMove = 100000;

bool Fail(std::string* reason, const std::string& text) {
    *reason = text;
    return false;
}

// The word counts as a number when strtol consumes it whole and the value lies within low and
// high, both included. "12x" stops at the x and fails. errno is cleared first because strtol sets
// it on overflow but does not reset it on success. *out is written on success only.
bool ReadNumber(const std::string& word, long low, long high, long* out) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || end == word.c_str() || *end != 0 || value < low || value > high) return false;
    *out = value;
    return true;
}

// A key or a mouse button; false for a word that is neither.
bool ReadKey(const std::string& word, InputScriptEvent* event) {
    long number = 0;
    // The size test admits a single digit: "mouse2" becomes button 2, while "mouse3" fails the
    // range and goes on to be tried as a key.
    if (word.size() == 6 && word.compare(0, 5, "mouse") == 0 && ReadNumber(word.substr(5), 0, 2, &number)) {
        event->kind = InputScriptEvent::kButton;
        event->code = static_cast<int>(number);
        return true;
    }
    event->kind = InputScriptEvent::kKey;
    const int named = KeyCodeFromName(word.c_str());
    if (named > 0) {
        event->code = named;
        return true;
    }
    // Tried before the numeric form, so "5" means the key that types 5 if the character table has
    // it, and not key code 5.
    if (word.size() == 1 && KeyCodeFromChar(word[0]) != 0) {
        event->code = KeyCodeFromChar(word[0]);
        return true;
    }
    if (!ReadNumber(word, 1, 255, &number)) return false;
    event->code = static_cast<int>(number);
    return true;
}

// One line's events (a hold gives two); false with the reason.
bool ParseLine(const std::string& line, std::vector<InputScriptEvent>* out, std::string* reason) {
    std::istringstream words(line);
    std::string tickWord, verb, a, b, extra;
    // Words the line lacks stay empty, and a fifth word lands in extra. The tests below can
    // therefore tell missing words from surplus ones by emptiness alone. A carriage return counts
    // as white space and does no harm.
    words >> tickWord >> verb >> a >> b >> extra;
    long tick = 0;
    if (!ReadNumber(tickWord, 0, kMaxTick, &tick)) return Fail(reason, "bad tick \"" + tickWord + "\"");
    InputScriptEvent event;
    event.tick = static_cast<int32_t>(tick);
    if (verb == "move") {
        long dx = 0, dy = 0;
        if (!ReadNumber(a, -kMaxMove, kMaxMove, &dx) || !ReadNumber(b, -kMaxMove, kMaxMove, &dy) || !extra.empty())
            return Fail(reason, "move needs two whole numbers");
        event.kind = InputScriptEvent::kMove;
        event.dx = static_cast<int32_t>(dx);
        event.dy = static_cast<int32_t>(dy);
        out->push_back(event);
        return true;
    }
    if (verb != "down" && verb != "up" && verb != "hold") return Fail(reason, "unknown event \"" + verb + "\"");
    if (!ReadKey(a, &event)) return Fail(reason, "unknown key \"" + a + "\"");
    long ticks = 0;
    const bool hold = verb == "hold";
    // A hold needs a count of at least 1 and no fifth word. For down and up, testing b is enough,
    // since extra cannot be filled while b is empty.
    if (hold ? (!ReadNumber(b, 1, kMaxTick, &ticks) || !extra.empty()) : !b.empty())
        return Fail(reason, hold ? "hold needs a key and a number of ticks" : "too many words");
    event.down = verb != "up";
    out->push_back(event);
    if (hold) {
        event.down = false;
        // The release is held to the largest tick: a hold of 50 at 999999990 ends at 1000000000.
        // Both operands are at most kMaxTick, so their sum of at most 2000000000 fits even a
        // 32-bit long.
        event.tick = static_cast<int32_t>(std::min<long>(tick + ticks, kMaxTick));
        out->push_back(event);
    }
    return true;
}

// The replayed state, shared by both devices.
class Replay {
public:
    Replay(std::vector<InputScriptEvent> events, std::function<int32_t()> now)
        : m_events(std::move(events)), m_now(std::move(now)) {}

    // Applies the events up to the current tick.
    void CatchUp() {
        const int32_t now = m_now ? m_now() : 0;
        // All due events are applied in one go. A key that goes down at tick 10 and up at 12 is
        // not seen at all by reads at ticks 9 and 13, while mouse movements in that span add up.
        for (; m_next < m_events.size() && m_events[m_next].tick <= now; ++m_next) Apply(m_events[m_next]);
    }
    const uint8_t* Keys() const { return m_keys; }
    MouseDeviceState TakeMouse() {
        MouseDeviceState state = m_mouse;
        // Movement is handed out once; the buttons stay as they are until an event changes them.
        m_mouse.dx = m_mouse.dy = 0;
        return state;
    }

private:
    void Apply(const InputScriptEvent& e) {
        // The state is assigned and not toggled, so a second down for a held key changes nothing.
        const uint8_t bit = e.down ? kKeyDownBit : 0;
        switch (e.kind) {
        case InputScriptEvent::kKey: m_keys[e.code & 0xFF] = bit; break;
        case InputScriptEvent::kButton: m_mouse.buttons[e.code & 3] = bit; break;
        case InputScriptEvent::kMove:
            m_mouse.dx += e.dx;
            m_mouse.dy += e.dy;
            break;
        }
    }

    std::vector<InputScriptEvent> m_events;
    std::function<int32_t()> m_now;
    // The first event not yet applied. It does not move back, so a tick lower than an earlier one
    // undoes nothing.
    size_t m_next = 0;
    uint8_t m_keys[kKeyStateSize] = {};
    MouseDeviceState m_mouse;
};

// What both devices share: the replay, always acquired, any level.
template <class Device>
class ReplayDevice : public Device {
public:
    explicit ReplayDevice(std::shared_ptr<Replay> replay) : m_replay(std::move(replay)) {}
    HRESULT Acquire() override { return DI_OK; }
    HRESULT Unacquire() override { return DI_OK; }
    HRESULT SetCooperativeLevel(bool) override { return DI_OK; }

protected:
    std::shared_ptr<Replay> m_replay;
};

class ReplayKeyboard final : public ReplayDevice<IKeyboardDevice> {
public:
    using ReplayDevice::ReplayDevice;
    HRESULT GetState(uint8_t keys[kKeyStateSize]) override {
        m_replay->CatchUp();
        std::memcpy(keys, m_replay->Keys(), kKeyStateSize);
        return DI_OK;
    }
};

class ReplayMouse final : public ReplayDevice<IMouseDevice> {
public:
    using ReplayDevice::ReplayDevice;
    HRESULT GetState(MouseDeviceState& state) override {
        m_replay->CatchUp();
        state = m_replay->TakeMouse();
        return DI_OK;
    }
};

// Both devices hold the same Replay through a shared pointer, so they outlive this object, and a
// device created later joins at the current position instead of starting the script again.
class ReplaySystem final : public IInputSystem {
public:
    explicit ReplaySystem(std::shared_ptr<Replay> replay) : m_replay(std::move(replay)) {}
    HRESULT CreateKeyboard(std::unique_ptr<IKeyboardDevice>& device) override {
        device = std::make_unique<ReplayKeyboard>(m_replay);
        return DI_OK;
    }
    HRESULT CreateMouse(std::unique_ptr<IMouseDevice>& device) override {
        device = std::make_unique<ReplayMouse>(m_replay);
        return DI_OK;
    }

private:
    std::shared_ptr<Replay> m_replay;
};

}  // namespace

bool ParseInputScript(std::string_view text, std::vector<InputScriptEvent>* events, std::string* error) {
    events->clear();
    size_t start = 0;
    // With <= the empty rest after a final line end is read as one more blank line; then start
    // passes the size and the loop ends. An empty text thus succeeds with no events.
    for (int number = 1; start <= text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        start = end + 1;
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::string reason;
        if (!ParseLine(line, events, &reason)) {
            *error = "line " + std::to_string(number) + ": " + reason;
            // Lines before the bad one have already added events; the caller gets none of them.
            events->clear();
            return false;
        }
    }
    // A hold appends its release right after its press: "5 hold w 10" gives ticks 5 and 15, and an
    // event at tick 8 from a later line must come between them.
    std::stable_sort(events->begin(), events->end(),
                     [](const InputScriptEvent& a, const InputScriptEvent& b) { return a.tick < b.tick; });
    return true;
}

std::unique_ptr<IInputSystem> MakeScriptedInputSystem(std::vector<InputScriptEvent> events,
                                                      std::function<int32_t()> now) {
    return std::make_unique<ReplaySystem>(std::make_shared<Replay>(std::move(events), std::move(now)));
}
