// The statistics overlay: draws the frame rate (or the frame and device
// statistics) in the top-left corner over everything else, and serves the
// debug keys: F11 counts the sounds, F9 lists the resources, F8 lists every
// thing (all in the log), Left Ctrl with H switches the tile-grid overlay on
// and off (on the host), Left Ctrl with F hides and shows the overlay.
// Created once by the application; type 0, name "Stats", it thinks at every
// pause level.
#pragma once

#include <cstddef>

#include "core/CThing.h"

class CThingStats : public CThing {
public:
    static constexpr int kSortLevel = 20000000;  // drawn after everything else
    static constexpr unsigned kColour = 0xFFFFFF00u;  // opaque yellow

    // Display on, frame-rate mode off.
    CThingStats();

    // The debug keys of this tick (see above).
    void Think() override;
    // Display on: in fast font 0 at x = 2, "FPS: %.2f" at y = 1 in frame-rate
    // mode, else the frame statistics at y = 20 and the device statistics
    // at y = 0. Display off: nothing.
    void Render() override;

    void SetFrameRateMode(bool on) { m_frameRateMode = on; }
    bool IsFrameRateMode() const { return m_frameRateMode; }
    void SetDisplayOn(bool on) { m_displayOn = on; }
    bool IsDisplayOn() const { return m_displayOn; }

    // The frame-rate line as drawn ("FPS: 59.94"), from the application
    // frame's rate (0 without an application).
    static void FormatFrameRate(char* dest, size_t size);

    // Left Ctrl with H: kills the thing named "TILEGRID" when there is one,
    // otherwise adds a new tile-grid overlay and makes its device objects.
    static void ToggleTileGrid();
    // F11: the number of sounds, or that sound is not initialised.
    static void LogSoundCount();

private:
    bool m_displayOn = true;
    bool m_frameRateMode = false;
};
