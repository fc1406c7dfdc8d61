// Faces through fontconfig and FreeType.
#include "platform/FontFace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/PathResolver.h"

namespace platform {
namespace {

// The one FreeType library and the fontconfig set-up (one thread).
FT_Library Library() {
    // Made on first use and kept for the life of the process; a failed start is remembered as null
    // and not tried again.
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0) made = nullptr;
        return made;
    }();
    return library;
}

FcConfig* Config() {
    static const bool ready = FcInit() == FcTrue;
    return ready ? FcConfigGetCurrent() : nullptr;
}

// What FindFace learns from fontconfig: the file, the face's index inside it, and the styles Load
// has to imitate.
struct Match {
    std::string file;
    std::string family;
    int index = 0;
    bool embolden = false;
    bool oblique = false;
};

// The text belongs to the pattern, so it is copied before the caller destroys the pattern.
std::string PatternString(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr) return "";
    return reinterpret_cast<const char*>(value);
}

bool FindFace(const FontRequest& request, Match* out) {
    FcConfig* config = Config();
    if (config == nullptr) return false;
    FcPattern* pattern = FcPatternCreate();
    if (!request.face.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.face.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // The configuration's rules and the defaults must be in the pattern before FcFontMatch, which
    // expects both steps to be done.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return false;
    out->file = PatternString(match, FC_FILE);
    out->family = PatternString(match, FC_FAMILY);
    // These values stand when the match does not carry the property.
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match, FC_INDEX, 0, &out->index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    FcPatternDestroy(match);
    // A family without the style asked for gets it drawn in.
    out->embolden = request.bold && weight < FC_WEIGHT_DEMIBOLD;
    // A match that is oblique already satisfies an italic request; just an upright one is slanted.
    out->oblique = request.italic && slant == FC_SLANT_ROMAN;
    return !out->file.empty();
}

}  // namespace

struct FontFace::Impl {
    FT_Face face = nullptr;
    bool embolden = false;
    bool oblique = false;
    ~Impl() {
        if (face != nullptr) FT_Done_Face(face);
    }
};

std::unique_ptr<FontFace> FontFace::Open(const FontRequest& request) {
    Match match;
    if (Library() == nullptr || !FindFace(request, &match)) return nullptr;
    std::unique_ptr<FontFace> font(new FontFace());
    font->m_impl = std::make_unique<Impl>();
    Impl& impl = *font->m_impl;
    if (FT_New_Face(Library(), match.file.c_str(), match.index, &impl.face) != 0) {
        impl.face = nullptr;
        return nullptr;
    }
    impl.embolden = match.embolden;
    impl.oblique = match.oblique;
    font->m_path = match.file;
    font->m_family = match.family;

    FT_Face face = impl.face;
    const int height = std::max(1, request.pixelHeight);
    const double unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 2048.0;
    double ascentUnits = face->ascender, descentUnits = -face->descender;
    // The Windows metrics replace the general ones when their sum is above zero. Their descent
    // already counts downwards as positive, whereas face->descender is normally negative and was
    // negated above.
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
        ascentUnits = os2->usWinAscent;
        descentUnits = os2->usWinDescent;
    }
    // Keeps the division below valid for a face without usable metrics.
    if (ascentUnits + descentUnits <= 0) ascentUnits = unitsPerEm, descentUnits = 0;
    // With 2048 units per em, ascent 1854 and descent 434, a cell height of 16 gives an em of 16 *
    // 2048 / 2288 = 14.32 pixels.
    const double em = request.cellHeight ? height * unitsPerEm / (ascentUnits + descentUnits) : height;
    if (FT_IS_SCALABLE(face)) {
        // FreeType takes 64ths of a point, so 14.32 becomes 917; at 72 dpi a point is one pixel.
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64.0)), 72, 72);
    } else if (face->num_fixed_sizes > 0) {
        FT_Select_Size(face, 0);
    }
    font->m_ascent = static_cast<int>(std::lround(ascentUnits * em / unitsPerEm));
    // The descent takes what is left, so that rounding cannot change the cell height: an ascent of
    // 13 leaves 3 of 16.
    font->m_descent = request.cellHeight ? height - font->m_ascent
                                         : static_cast<int>(std::lround(descentUnits * em / unitsPerEm));
    if (font->m_descent < 0) font->m_descent = 0;
    return font;
}

FontFace::~FontFace() = default;

// Leaves the glyph in the face's single slot, where Advance and Render read it; the next load
// overwrites it.
bool FontFace::Load(uint32_t codePoint, bool render) {
    FT_Face face = m_impl->face;
    if (FT_Load_Char(face, codePoint, FT_LOAD_DEFAULT) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    // The styles are applied without rendering too, because emboldening widens the advance that is
    // being measured. Slanting must come before rendering, as it works on the outline.
    if (m_impl->oblique && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Oblique(slot);
    if (m_impl->embolden) FT_GlyphSlot_Embolden(slot);
    if (render && slot->format != FT_GLYPH_FORMAT_BITMAP) return FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0;
    return true;
}

int FontFace::Advance(uint32_t codePoint) {
    if (codePoint < 32 || codePoint == 127) return 0;
    if (codePoint < 128 && m_asciiKnown[codePoint]) return m_asciiAdvance[codePoint];
    // The advance is in 64ths of a pixel and is rounded: 600 gives (600 + 32) >> 6 = 9. A failed
    // load counts as 0, and for ASCII that 0 is cached as well.
    const int advance = Load(codePoint, false) ? static_cast<int>((m_impl->face->glyph->advance.x + 32) >> 6) : 0;
    if (codePoint < 128) {
        m_asciiKnown[codePoint] = true;
        m_asciiAdvance[codePoint] = advance;
    }
    return advance;
}

bool FontFace::Render(uint32_t codePoint, GlyphImage* out) {
    *out = GlyphImage{};
    // Taken before the glyph is rendered, since Advance may load into the same slot and would
    // replace the bitmap.
    out->advance = Advance(codePoint);
    if (out->advance == 0 && (codePoint < 32 || codePoint == 127)) return false;
    if (!Load(codePoint, true)) return false;
    const FT_GlyphSlot slot = m_impl->face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.buffer == nullptr) return false;
    out->width = static_cast<int>(bitmap.width);
    out->height = static_cast<int>(bitmap.rows);
    out->left = slot->bitmap_left;
    out->top = slot->bitmap_top;
    out->coverage.assign(static_cast<size_t>(out->width) * static_cast<size_t>(out->height), 0);
    for (int row = 0; row < out->height; ++row) {
        // With a negative pitch the top row is the last in memory: row 0 of 10 starts 9 rows in.
        const unsigned char* source = bitmap.pitch >= 0 ? bitmap.buffer + row * bitmap.pitch
                                                        : bitmap.buffer + (out->height - 1 - row) * -bitmap.pitch;
        uint8_t* target = &out->coverage[static_cast<size_t>(row) * static_cast<size_t>(out->width)];
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            std::memcpy(target, source, static_cast<size_t>(out->width));
        } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            // One bit per pixel, highest bit first: x = 10 reads byte 1 with the mask 0x80 >> 2 =
            // 0x20.
            for (int x = 0; x < out->width; ++x) target[x] = (source[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        }
    }
    return true;
}

// The file joins the configuration that FindFace searches, so it has to be added before Open can
// match its faces.
bool AddFontFile(const char* windowsPath) {
    if (windowsPath == nullptr || *windowsPath == '\0' || Config() == nullptr) return false;
    const std::string path = ResolvePath(windowsPath);
    return FcConfigAppFontAddFile(Config(), reinterpret_cast<const FcChar8*>(path.c_str())) == FcTrue;
}

}  // namespace platform
