// SIGTERM and SIGINT (Ctrl+C in a terminal) as a request to close the game:
// the first one is noted, and the frame window's event pump turns it into
// the window's close, so the ordered shut-down runs as for the close button.
// A second one, while that shut-down has not ended the process yet, ends it
// at once (the default action of the signal).
#pragma once

// Installs the handlers of both signals (and keeps SDL from installing its
// own). Calling it again changes nothing.
void InstallShutdownSignals();

// True once, after the first signal (false before it and ever after).
bool TakeShutdownRequest();
