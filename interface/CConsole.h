// The log console: every log line also lands in a ring of the latest 99
// lines, kept whether or not the console shows; the grave key opens and
// closes a text box that shows the ring scrolled to its end, Page Up and
// Page Down page it. It publishes itself in the engine record (the log
// functions reach it only while it is there) and receives the lines
// through the log's console echo.
#pragma once

#include <cstdint>

#include "core/CThing.h"

class CTextBox;

class CConsole : public CThing {
public:
    static constexpr int kRingSize = 100;   // the slot at the next index is never shown: 99 lines
    static constexpr int kLineSize = 255;   // at most 254 characters a line
    static constexpr int kGraveKey = 41;
    static constexpr int kPageUpKey = 201;
    static constexpr int kPageDownKey = 209;
    static constexpr int kPauseLevel = 300;

    // Type 7, name "Console", sort level 1; the ring holds "(Log Started)".
    CConsole();
    // Leaves the engine record and the log echo; an open box stays.
    ~CConsole() override;

    // Adds the finished log line (CR LF included) to the ring, dropping the
    // oldest when it is full. A line too long for its slot is cut and keeps
    // its line end.
    void AddLine(const char* line);
    // Creates the console box and remembers its id.
    void Open();
    // Kills the box when it still exists and forgets it.
    void Close();
    // Fills the box with the ring, oldest first, scrolled to its end.
    // Nothing (still dirty) before the engine runs.
    void Refill();

    // The grave key toggles the box; a changed ring refills it.
    void Think() override;
    void DeleteDeviceObjects() override { Close(); }

    bool IsOpen() const { return m_boxId != -1; }
    int GetBoxId() const { return m_boxId; }
    bool IsDirty() const { return m_dirty; }
    // The ring's lines, oldest first.
    int GetLineCount() const;
    const char* GetLine(int age) const;

private:
    CTextBox* FindBox() const;

    int m_boxId = -1;
    char m_lines[kRingSize][kLineSize] = {};
    int m_first = 0;
    int m_next = 1;
    bool m_dirty = false;
    bool m_refilling = false;
};
