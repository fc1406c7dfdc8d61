// Text-input pictures.
#include "interface/CPicInput.h"

#include <cstring>

#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "interface/LastString.h"

namespace {
// Edits a line of text directly in the picture's text buffer as characters arrive by message, and
// borrows the same buffer while drawing to show the cursor.
constexpr char kEnter = 13, kEscape = 27, kBackspace = 8;
}  // namespace

CPicInput::CPicInput() {
    SetType(kThingPicInput);
    m_blink.SetInterval(kBlinkMs);
}

void CPicInput::StoreLastString() const {
    if (!SetLastString(GetText()))
        LogErrorMessage("CPicInput (%s), there is no G_ST_LAST_STRING to hold the text.", GetName());
}

void CPicInput::OnChar(char character) {
    char* text = TextBuffer();
    const size_t length = std::strlen(text);
    if (character == kEnter) {
        if (!TriggerArmed()) return;
        // The text is stored before the trigger runs, so the function finds it in the global.
        StoreLastString();
        FireTrigger("CPicInput");
        SetKill();
    } else if (character == kEscape) {
        return;
    } else if (character == kBackspace) {
        if (length > 0) text[length - 1] = '\0';
    } else if (length < static_cast<size_t>(kMaxLength - 1)) {
        text[length] = character;
        text[length + 1] = '\0';
    }
}

void CPicInput::HandleMessage(const ThingMessage& message, void* parameter) {
    if (message.number != kMsgTypedChar) return CPic::HandleMessage(message, parameter);
    if (parameter != nullptr && GetPauseLevel() >= g_engine.pauseLevel) OnChar(*static_cast<const char*>(parameter));
}

void CPicInput::Render() {
    if (noDraw || IsKilled()) return;
    if (GetTextFont() >= 0) {
        if (m_blink.IsReady()) m_cursorShown = !m_cursorShown;
        char* text = TextBuffer();
        const size_t length = std::strlen(text);
        const bool cursor = m_cursorShown && length + 1 < static_cast<size_t>(kTextSize);
        // The cursor is written into the real text just for the draw; the terminator put back
        // below keeps it out of later edits and the stored string.
        if (cursor) text[length] = '|', text[length + 1] = '\0';
        DrawText(text);
        text[length] = '\0';
    }
    DrawSprite(0, 1.0f);
}
