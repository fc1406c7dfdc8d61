// The engine's long-lived singletons, built in one fixed order and torn down
// in reverse by one explicit shut-down that every exit path calls.
//
// Order: 1 the engine record, 2 the zero and up vectors, 3 the input manager,
// 4 the scene list, 5 the zone, 6 the settings, 7 the sound manager,
// 8 AppInfo. The record, the vectors, the scene list and AppInfo belong to
// the core and are constant-initialised, so they exist before any code runs;
// the other four are provided by their own layers through ProvideEngineStatic
// before StartEngineStatics builds them.
#pragma once

class CThingList;

enum class EngineStaticSlot : int {
    Input = 3,
    Zone = 5,
    Settings = 6,
    SoundManager = 7,
};

// Registers how to build and how to tear down one singleton (either may be
// null). Only before StartEngineStatics; a second call for a slot replaces it.
void ProvideEngineStatic(EngineStaticSlot slot, void (*create)(), void (*destroy)());

// Builds the statics in order, once: switches to the program's folder, resets
// the engine record, builds the provided singletons by slot. Later calls do
// nothing. Returns false when the program's folder could not be entered
// (the statics are built anyway).
bool StartEngineStatics();

// Adds a step to the shut-down; steps run before the statics are torn down,
// the latest added first (the application adds its final clean-up).
void AddShutdownStep(void (*step)(void* context), void* context);

// The one ordered shut-down: runs the shut-down steps, then tears the statics
// down in reverse order (sound manager, zone, scene list, input manager).
// Each part runs once; calling it again does nothing. Registered with atexit
// by StartEngineStatics, so every exit path runs it.
void ShutdownEngine();

// For tests that start the statics more than once in one process: shuts
// down (as ShutdownEngine), then forgets that the statics were started and
// every slot provided, so the next StartEngineStatics builds again.
void ResetEngineStaticsForTesting();

// The static scene list (the record's thingList points at it once published).
extern CThingList g_thingList;
