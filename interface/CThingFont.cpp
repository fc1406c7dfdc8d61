// The font system.
#include "interface/CThingFont.h"

#include <cstring>

#include "core/EngineGlobals.h"
#include "core/FileServices.h"
#include "core/Log.h"
#include "platform/FontFace.h"

namespace {

// Makes a font file known to the face lookup; the messages name the face
// too when one is given.
void AddFontFileOf(const char* fontFile, const char* face) {
    // An empty name means there is no file to add, as with the constructor's two fonts, and is no
    // error.
    if (fontFile == nullptr || *fontFile == '\0') return;
    // Failures are only logged; the callers go on and set up the font with the face they were
    // given.
    if (!CanOpenFile(fontFile)) {
        if (face != nullptr) LogErrorMessage("Unable to find font %s. (%s)", fontFile, face);
        else LogErrorMessage("Unable to find font %s.", fontFile);
    } else if (!platform::AddFontFile(fontFile)) {
        if (face != nullptr) LogErrorMessage("Unable to add font %s. (%s)", fontFile, face);
        else LogErrorMessage("Unable to add font %s.", fontFile);
    }
}

}  // namespace

CThingFont::CThingFont() {
    SetSortLevel(kSortLevel);
    // Becomes ordinary font 0. A text box starts with font 1, which is the next one added through
    // AddFont. Fast fonts are numbered separately, from 0 again.
    AddFont("Arial", "", 30);
    AddFastFont("Lucida Console", "", 12, CFastFont::kBold);
    SetTextDrawer(this);
}

CThingFont::~CThingFont() {
    // Each global is cleared only while it still points here, so a font system that has taken over
    // stays registered.
    if (GetTextDrawer() == this) SetTextDrawer(nullptr);
    if (g_engine.font == this) g_engine.font = nullptr;
    InvalidateDeviceObjects();
}

// Negative font numbers cast to unsigned become huge (-1 turns into 4294967295), so this one
// comparison rejects them too.
FontEntry* CThingFont::GetFont(unsigned index) const {
    return index < m_fonts.size() ? m_fonts[index].get() : nullptr;
}

// Null also for a fast font that was added but whose device object is not built at the moment.
CFastFont* CThingFont::GetFastFont(unsigned index) const {
    return index < m_fastFonts.size() ? m_fastFonts[index].object.get() : nullptr;
}

// Logs the failed lookup with the caller's prefix and returns null, so callers only need to test
// the result. The cast back to int makes a bad index such as -1 readable in the message.
FontEntry* CThingFont::Checked(unsigned index, const char* operation) const {
    FontEntry* font = GetFont(index);
    if (font == nullptr)
        LogErrorMessage("%sFont %d has not been added so it can't be changed.", operation, static_cast<int>(index));
    return font;
}

// The index is the position in m_fonts, and no method here removes an entry, so it stays valid.
// Before the engine runs, creation is left to InitDeviceObjects.
unsigned CThingFont::AddFont(const char* face, const char* fontFile, int height) {
    AddFontFileOf(fontFile, nullptr);
    m_fonts.push_back(std::make_unique<FontEntry>(face, height));
    if (g_engine.engineRunning) m_fonts.back()->Create();
    return static_cast<unsigned>(m_fonts.size() - 1);
}

// Only records the description, even while the engine runs; the drawable object is made by the
// next InitDeviceObjects.
unsigned CThingFont::AddFastFont(const char* face, const char* fontFile, int height, uint32_t flags) {
    AddFontFileOf(fontFile, nullptr);
    FastEntry entry;
    if (face != nullptr) std::strncpy(entry.face, face, sizeof entry.face - 1);
    entry.height = height;
    entry.flags = flags;
    m_fastFonts.push_back(std::move(entry));
    return static_cast<unsigned>(m_fastFonts.size() - 1);
}

void CThingFont::ChangeFont(unsigned index, const char* face, const char* fontFile, int height) {
    FontEntry* font = Checked(index, "");
    if (font == nullptr) return;
    // The file is added before SetFace so that the new face can be found. A null face is passed as
    // empty text to keep the longer form of the message.
    AddFontFileOf(fontFile, face != nullptr ? face : "");
    font->SetFace(face, height);
}

void CThingFont::RenderText(unsigned index, const char16_t* text, const RECT& rect) {
    if (FontEntry* font = Checked(index, "RenderText: ")) font->Render(text, rect);
}

int CThingFont::GetFontHeight(unsigned index, const char16_t* text, int width) {
    FontEntry* font = Checked(index, "GetFontHeight : ");
    return font != nullptr ? font->CountLines(text, width) : 0;
}

int CThingFont::GetLineStart(unsigned index, const char16_t* text, int width, int line) {
    FontEntry* font = Checked(index, "GetFontHeight: ");
    return font != nullptr ? font->LineStart(text, width, line) : 0;
}

// The colour belongs to the font entry, which all users of the index share, so set it before
// drawing. The old value is returned so a caller can put it back; an unknown font gives 0.
uint32_t CThingFont::SetPenColor(unsigned index, uint32_t argb) {
    FontEntry* font = Checked(index, "SetPenColor: ");
    if (font == nullptr) return 0;
    const uint32_t old = font->penColour;
    font->penColour = argb;
    return old;
}

uint32_t CThingFont::SetPenOptions(unsigned index, uint32_t format) {
    FontEntry* font = Checked(index, "SetPenOptions: ");
    if (font == nullptr) return 0;
    const uint32_t old = font->penOptions;
    font->penOptions = format;
    return old;
}

int CThingFont::SetFontHeight(unsigned index, int height) {
    FontEntry* font = Checked(index, "SetFontHeight: ");
    return font != nullptr ? font->ChangeHeight(height) : 0;
}

int CThingFont::GetRealFontHeight(unsigned index) {
    FontEntry* font = Checked(index, "GetRealFontHeight: ");
    return font != nullptr ? font->GetLineHeight() : 0;
}

void CThingFont::RenderFastText(unsigned index, float x, float y, uint32_t argb, const char* text) {
    if (index >= m_fastFonts.size()) {
        LogErrorMessage("Fastfont index %d does not exist.", static_cast<int>(index));
        return;
    }
    FastEntry& entry = m_fastFonts[index];
    if (!entry.object || !entry.object->IsReady()) {
        // Logged once per entry, since text may be drawn every frame; the mark is not reset when
        // the fonts are rebuilt. A bad index, in contrast, is logged on each call.
        if (!entry.toldNotBuilt) LogErrorMessage("Fastfont %d is not built yet, its text is not drawn.", int(index));
        entry.toldNotBuilt = true;
        return;
    }
    entry.object->DrawText(x, y, argb, text, 0);
}

// Starts by dropping whatever exists, so it can be called again for a new device without keeping
// objects of the old one. Fast fonts are rebuilt from their stored face, height and flags.
void CThingFont::InitDeviceObjects() {
    InvalidateDeviceObjects();
    for (FastEntry& entry : m_fastFonts) {
        entry.object = std::make_unique<CFastFont>(entry.face, entry.height, entry.flags);
        entry.object->InitDeviceObjects(g_engine.device);
        entry.object->RestoreDeviceObjects();
    }
    for (auto& font : m_fonts) font->Create();
}

void CThingFont::RestoreDeviceObjects() { InitDeviceObjects(); }

// Drops only the device side: the entries and their indices remain, ready for InitDeviceObjects.
// Calling it twice is fine for fast fonts, as empty objects are skipped.
void CThingFont::InvalidateDeviceObjects() {
    for (FastEntry& entry : m_fastFonts) {
        if (entry.object) entry.object->Destroy();
        entry.object.reset();
    }
    for (auto& font : m_fonts) font->Release();
}

void CThingFont::DeleteDeviceObjects() { InvalidateDeviceObjects(); }

// Unlike RenderText, it tells the caller whether the font could be used: false when the index is
// unknown, the line height is not positive or there is no device font. True means that Render was
// called.
bool CThingFont::DrawText(int font, const RECT& rect, const char16_t* text) {
    FontEntry* entry = Checked(static_cast<unsigned>(font), "RenderText: ");
    if (entry == nullptr || entry->GetLineHeight() <= 0 || entry->GetDeviceFont() == nullptr) return false;
    entry->Render(text, rect);
    return true;
}
