// Timed keyboard and mouse events from a text file, replayed through the
// input manager's device interfaces (platform/InputDevices.h), so the
// engine's own input code reads them as it reads the real devices. For
// bounded test runs only (RULVAN_INPUT_SCRIPT, see ProgramTestHooks.h).
//
// The file: one event a line, blank lines and lines starting with '#'
// ignored; a tick is the engine's tick counter (the first tick is 1):
//   <tick> down <key>        the key goes down at that tick
//   <tick> up <key>          ... and up
//   <tick> hold <key> <n>    down at the tick, up n ticks later
//   <tick> move <dx> <dy>    the mouse moves by (dx, dy) at that tick
// A key is a key name of the bindings ("space", "up", "f2", ...), one
// character of the keyboard table ("w", "`"), an engine key code (1 to 255)
// or a mouse button ("mouse0" left, "mouse1" middle, "mouse2" right).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class IInputSystem;

struct InputScriptEvent {
    enum Kind { kKey, kButton, kMove };
    int32_t tick = 0;
    Kind kind = kKey;
    int code = 0;       // key code, or button index
    bool down = false;
    int32_t dx = 0, dy = 0;
};

// Parses the text into events ordered by tick (the file's order within a
// tick). False at the first bad line, with "line <n>: <reason>" in *error.
bool ParseInputScript(std::string_view text, std::vector<InputScriptEvent>* events, std::string* error);

// An input system whose keyboard and mouse show the state the events give
// at the tick `now` answers: keys and buttons down since their down event,
// and, at each mouse read, the movement of the events since the last read.
std::unique_ptr<IInputSystem> MakeScriptedInputSystem(std::vector<InputScriptEvent> events,
                                                      std::function<int32_t()> now);
