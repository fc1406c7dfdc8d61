// Synthetic SDL events for tests of the frame window's event pump: key
// presses, the window's close button and a drag of its edges.
#pragma once

class NativeWindow;

enum class TestKey { F2, Enter, Escape, A };

// Queues a key press (and its release) as if typed on the keyboard, with or
// without Alt held.
void PushTestKeyPress(TestKey key, bool alt);

// Queues the close request of the window.
void PushTestWindowClose(NativeWindow& window);

// Resizes the window to the drawable size and queues the size-change event
// a drag of its edges gives.
void PushTestWindowResize(NativeWindow& window, int width, int height);

// Queues a left-button press and release at a point of the window
// (window pixels, top-left origin), with the mouse moved there first.
void PushTestMouseClick(NativeWindow& window, int x, int y);
