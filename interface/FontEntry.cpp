// A text font of the font system.
#include "interface/FontEntry.h"

#include <strings.h>

#include <cstring>
#include <string_view>

#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "platform/DXErrorString.h"

namespace {

// Keeps a logical font and the device font made from it, and draws and measures wrapped text with
// the pair. Create builds the device font and measures one line. Render, CountLines and LineStart
// work only while both the font and a positive line height exist, and the last two share one
// layout call with the pen options, so their line breaks agree.
constexpr int kGarbageLineHeight = 10000;

bool IsBreak(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

FontEntry::FontEntry(const char* face, int height) {
    m_logFont.lfHeight = height;
    m_logFont.lfWeight = FW_MEDIUM;
    m_logFont.lfCharSet = DEFAULT_CHARSET;
    m_logFont.lfOutPrecision = OUT_CHARACTER_PRECIS;
    m_logFont.lfQuality = ANTIALIASED_QUALITY;
    StoreFace(face);
}

FontEntry::~FontEntry() { Release(); }

void FontEntry::StoreFace(const char* face) {
    const char* name = face != nullptr && *face != '\0' ? face : "Arial";
    std::strncpy(m_logFont.lfFaceName, name, kFaceSize - 1);
    m_logFont.lfFaceName[kFaceSize - 1] = '\0';
}

void FontEntry::Release() { SafeRelease(m_font); }

void FontEntry::Create() {
    Release();
    const HRESULT hr = D3DXCreateFontIndirect(g_engine.device, &m_logFont, &m_font);
    if (FAILED(hr) || m_font == nullptr) {
        m_font = nullptr;
        // Release keeps the previous measure, so it is cleared here to keep a failed font from
        // reporting an old line height.
        m_lineHeight = 0;
        LogErrorMessage("Failed creating font. (%s)", DXGetErrorString8A(hr));
        return;
    }
    RECT rect{0, 0, 500, 0};
    // DT_CALCRECT measures without drawing and returns the text height. "TEST" holds no blank to
    // wrap at, so this is the height of one line.
    m_lineHeight = m_font->DrawTextW(u"TEST", -1, &rect, penOptions | DT_CALCRECT, penColour);
    if (m_lineHeight > kGarbageLineHeight) {
        // The device font stays, but a line height of 0 makes Usable false and so stops drawing
        // and measuring.
        m_lineHeight = 0;
        LogErrorMessage("Looks like garbage font was created. Couldn't find %s?", m_logFont.lfFaceName);
    }
}

void FontEntry::Render(const char16_t* text, RECT rect) const {
    if (!Usable() || text == nullptr) return;
    // With a line height of 20, a bottom of 110 becomes 20 x 5 = 100. Usable has already ruled out
    // a division by zero.
    rect.bottom = m_lineHeight * (rect.bottom / m_lineHeight);
    m_font->Begin();
    m_font->DrawTextW(text, -1, &rect, penOptions, penColour);
    m_font->End();
}

int FontEntry::CountLines(const char16_t* text, int width) const {
    if (!Usable() || text == nullptr) return 0;
    platform::TextLayoutResult layout;
    m_font->LayOut(text, -1, width, penOptions, &layout);
    return static_cast<int>(layout.lines.size());
}

int FontEntry::LineStart(const char16_t* text, int width, int line) const {
    if (line <= 1 || !Usable() || text == nullptr) return 0;
    platform::TextLayoutResult layout;
    m_font->LayOut(text, -1, width, penOptions, &layout);
    if (static_cast<size_t>(line) <= layout.lines.size()) return layout.lines[static_cast<size_t>(line) - 1].start;
    const std::u16string_view view(text);
    // Searches backwards for the last break: "ab cd" gives 3, the index just after its blank.
    for (size_t i = view.size(); i > 0; --i)
        if (IsBreak(view[i - 1])) return static_cast<int>(i);
    LogErrorMessage("Error compute starting char.");
    return static_cast<int>(view.size());
}

int FontEntry::ChangeHeight(int height) {
    const int old = m_logFont.lfHeight;
    if (height != old) {
        m_logFont.lfHeight = height;
        if (g_engine.engineRunning) Create();
    }
    return old;
}

void FontEntry::SetFace(const char* face, int height) {
    const char* name = face != nullptr ? face : "";
    if (height == m_logFont.lfHeight && strcasecmp(name, m_logFont.lfFaceName) == 0) return;
    m_logFont.lfHeight = height;
    StoreFace(name);
    // Create reads m_logFont, so the height and face must be stored before it runs.
    if (g_engine.engineRunning) Create();
}
