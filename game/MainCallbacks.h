// The game's main callbacks: start, kill, update and restore, installed as a
// set by SetMainCallbacks and run by the application's tick loop.
//
// On the first tick after an installation the previous set's kill callback
// runs (when there was one), then the new start callback; the update
// callback runs at the end of every tick and the restore callback after
// every device restore once the main has started. Any callback may be null.
#pragma once

using MainCallback = void (*)();

// Installs a new set of callbacks. The kill callback installed before (if
// any) is kept as the previous kill, to run before the new start.
void SetMainCallbacks(MainCallback start, MainCallback kill, MainCallback update, MainCallback restore);

// Called by the tick loop at the start of each tick: on the first tick
// after SetMainCallbacks runs the previous kill, then the start callback,
// and marks the main started. Later calls do nothing.
void RunMainStartIfNeeded();

// The update callback, when one is installed.
void RunMainUpdate();

// The restore callback, when the main has started and one is installed.
void RunMainRestore();

// True once the start step of the current set has run.
bool MainHasStarted();

// Forgets every callback and the started flag (for tests).
void ClearMainCallbacks();
