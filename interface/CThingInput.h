// The key-wait thing: holds a script until the player presses a key. Armed
// with the waiting script, it looks at the keys held in each tick (except
// Escape, the Shift, Ctrl and Alt keys, F1 and F2); the first named key
// goes into the script-0 global "G_ST_LAST_STRING", the script is resumed
// and the thing removes itself. A key already held when the wait begins
// ends it at the first think. Type 0, sort level 0, no name.
#pragma once

#include <cstdint>

#include "core/CThing.h"

class CThingInput : public CThing {
public:
    CThingInput();  // type 0, sort level 0, unarmed

    // Remembers the script (an index of the script engine, -1: none) with
    // its serial, so only that script is resumed, and arms the thing.
    void SetWaitingScript(int scriptIndex);

    // Nothing while paused (its level below the global one) or not armed.
    // Otherwise, when a named key is held: the name into "G_ST_LAST_STRING",
    // the waiting script resumed when it still exists, the kill flag set
    // and the thing disarmed.
    void Think() override;

    bool IsArmed() const { return m_armed; }
    int GetWaitingScript() const { return m_waitingScript; }

private:
    void ResumeWaitingScript() const;

    int32_t m_waitingScript = -1;
    uint32_t m_waitingSerial = 0;
    bool m_armed = false;
};
