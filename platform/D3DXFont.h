// The utility library's text font: made from a LOGFONT, it draws UTF-16
// text into a rectangle of the current render target (word wrap, line
// feeds, alignment, clipping) as textured screen quads of glyphs cached in
// a texture of the device, and measures text with DT_CALCRECT. Faces come
// from platform/FontFace.h; line breaking is platform/TextLayout.h.
#pragma once

#include "platform/D3D8Interfaces.h"
#include "platform/TextLayout.h"

// The desktop's logical font record (the fields a font is made from).
struct LOGFONT {
    int32_t lfHeight = 0;  // > 0 cell height, < 0 em height, 0 the default (16)
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;  // 600 and above draw bold
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    char lfFaceName[32] = {};
};

constexpr int32_t FW_NORMAL = 400;
constexpr int32_t FW_MEDIUM = 500;
constexpr int32_t FW_SEMIBOLD = 600;
constexpr int32_t FW_BOLD = 700;
constexpr uint8_t DEFAULT_CHARSET = 1;
constexpr uint8_t OUT_DEFAULT_PRECIS = 0;
constexpr uint8_t OUT_CHARACTER_PRECIS = 2;
constexpr uint8_t CLIP_DEFAULT_PRECIS = 0;
constexpr uint8_t ANTIALIASED_QUALITY = 4;

class ID3DXFont : public IDirect3DUnknown8 {
public:
    // Between Begin and End the font's drawing states stay applied, so many
    // DrawTextW calls share them; End puts the caller's states back. A
    // DrawTextW outside Begin/End does both itself.
    virtual HRESULT Begin() = 0;
    virtual HRESULT End() = 0;
    // Draws count code units of the text (-1: up to its terminator) into
    // the rectangle with the format flags and the ARGB colour, and answers
    // the height of the text in pixels (0 for none). With DT_CALCRECT it
    // draws nothing and sets the rectangle's right and bottom to what the
    // text needs. A null text or rectangle answers 0.
    virtual int DrawTextW(const char16_t* text, int count, RECT* rect, DWORD format, D3DCOLOR colour) = 0;
    // The lines DrawTextW makes of the text in a rectangle of that width.
    virtual void LayOut(const char16_t* text, int count, int width, DWORD format,
                        platform::TextLayoutResult* out) = 0;
    // The height of one line in pixels.
    virtual int GetLineHeight() = 0;
    virtual HRESULT GetLogFont(LOGFONT* logFont) = 0;
};

// The texture stages glyph quads draw with: stage 0 texture x diffuse for
// colour and alpha, point sampling without mip levels, coordinate set 0
// untransformed; stage 1 off. Text fonts record them in their draw states.
void SetGlyphTextureStages(IDirect3DDevice8* device);

// A font of the device for the logical font. D3DERR_INVALIDCALL for a null
// argument; E_FAIL when no face can be found for it.
HRESULT D3DXCreateFontIndirect(IDirect3DDevice8* device, const LOGFONT* logFont, ID3DXFont** font);
