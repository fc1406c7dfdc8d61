// The font system, the scene thing all screen text goes through. It keeps
// two numbered lists: text fonts (FontEntry: wide text drawn into a
// rectangle with word wrap, and measured: line counts and line starts) and
// fast fonts (CFastFont: short narrow texts of pictures and meters). Fonts
// are addressed by index; an index is never reused and no font is removed.
// It is also the text drawer of render-target textures (resources/
// TextDrawer.h) while it exists.
//
// Every operation with a font index checks it first: an index not below
// the number of fonts logs the operation's own message and answers 0 (or
// does nothing). Device fonts exist from an InitDeviceObjects pass (or, for
// a font added while the engine runs, from AddFont) to the next
// InvalidateDeviceObjects; fast fonts from an InitDeviceObjects pass only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/CThing.h"
#include "interface/CFastFont.h"
#include "interface/FontEntry.h"
#include "resources/TextDrawer.h"

class CThingFont : public CThing, public ITextDrawer {
public:
    static constexpr int kSortLevel = -5000;

    // Font 0 ("Arial", 30) and fast font 0 ("Lucida Console", 12, bold);
    // becomes the text drawer of render targets.
    CThingFont();
    // Releases every device object, stops being the text drawer and leaves
    // the engine record when it is published there.
    ~CThingFont() override;

    // Adds a text font; returns its index. A font file (not empty) is made
    // known first: "Unable to find font %s." when it cannot be opened,
    // "Unable to add font %s." when it is no font (the font is added all
    // the same). Made at once while the engine runs.
    unsigned AddFont(const char* face, const char* fontFile, int height);
    // The same for a fast font (flags: CFastFont::kBold, kItalic,
    // kDepthTest), built by the next InitDeviceObjects pass.
    unsigned AddFastFont(const char* face, const char* fontFile, int height, uint32_t flags);
    // New face and height of a font (its file messages name the face too).
    void ChangeFont(unsigned index, const char* face, const char* fontFile, int height);

    void RenderText(unsigned index, const char16_t* text, const RECT& rect);
    // Wrapped lines of the text at the width in pixels.
    int GetFontHeight(unsigned index, const char16_t* text, int width);
    // Index of the first character of the wrapped line (1-based).
    int GetLineStart(unsigned index, const char16_t* text, int width, int line);
    // Each returns the old value.
    uint32_t SetPenColor(unsigned index, uint32_t argb);
    uint32_t SetPenOptions(unsigned index, uint32_t format);
    int SetFontHeight(unsigned index, int height);
    // The measured height of one line (0 for a font that cannot draw).
    int GetRealFontHeight(unsigned index);

    // Narrow text of fast font index at screen pixel (x, y). A bad index
    // logs "Fastfont index %d does not exist."; a fast font not built yet
    // draws nothing and says so once.
    void RenderFastText(unsigned index, float x, float y, uint32_t argb, const char* text);

    int GetFontCount() const { return static_cast<int>(m_fonts.size()); }
    int GetFastFontCount() const { return static_cast<int>(m_fastFonts.size()); }
    // Null for an index outside the lists (no message).
    FontEntry* GetFont(unsigned index) const;
    CFastFont* GetFastFont(unsigned index) const;

    // Device passes: Init and Restore (re)build every fast font and device
    // font; Invalidate and Delete release them. Think and Render do nothing.
    void InitDeviceObjects() override;
    void RestoreDeviceObjects() override;
    void InvalidateDeviceObjects() override;
    void DeleteDeviceObjects() override;

    // Render targets' text: RenderText with the font.
    bool DrawText(int font, const RECT& rect, const char16_t* text) override;

private:
    struct FastEntry {
        char face[CFastFont::kFaceSize] = {};
        int height = 0;
        uint32_t flags = 0;
        std::unique_ptr<CFastFont> object;
        bool toldNotBuilt = false;
    };

    // The font at the index, or null after logging the format with it.
    FontEntry* Checked(unsigned index, const char* badIndexFormat) const;

    std::vector<std::unique_ptr<FontEntry>> m_fonts;
    std::vector<FastEntry> m_fastFonts;
};
