// A text-input picture: a short line of typed text with a blinking cursor
// in a fast font. Typed characters arrive as the typed-character message
// (5, a pointer to one narrow character); Enter hands the text to the
// scripts in the script-0 global "G_ST_LAST_STRING", runs the armed
// trigger's function in the entity's script, and the picture removes
// itself. Type 11; the text is the picture's fast text.
#pragma once

#include "core/CTickTimer.h"
#include "interface/CPic.h"

class CPicInput : public CPic {
public:
    static constexpr int kMaxLength = 16;  // the text holds at most 15 characters
    static constexpr int kBlinkMs = 500;

    CPicInput();

    // Enter (13): with an armed trigger, the text into "G_ST_LAST_STRING",
    // the function run, the picture killed; without one, nothing. Escape
    // (27) is ignored, Backspace (8) drops the last character, any other
    // byte is appended while the text is shorter than 15.
    void OnChar(char character);

    // Typed characters (only while not paused); everything else as a picture.
    void HandleMessage(const ThingMessage& message, void* parameter) override;
    // The text with the cursor, then the sprite.
    void Render() override;
    // A text input runs no timer, button or script of its own.
    void Think() override {}

    bool IsCursorShown() const { return m_cursorShown; }

private:
    // The text into the script-0 global (guarded when it is missing).
    void StoreLastString() const;

    CTickTimer m_blink;
    bool m_cursorShown = true;
};
