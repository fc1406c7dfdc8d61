// The seam through which text is drawn into render-target textures: the
// font system registers its drawer here; until one is registered, text
// drawing reports failure and draws nothing.
#pragma once

#include "platform/D3D8Types.h"

class ITextDrawer {
public:
    virtual ~ITextDrawer() = default;
    // Draws UTF-16 text with a font of the font system inside the rectangle
    // of the current render target; false when nothing could be drawn.
    virtual bool DrawText(int font, const RECT& rect, const char16_t* text) = 0;
};

// The registered drawer (null when none).
ITextDrawer* GetTextDrawer();
// Registers a drawer (null unregisters); the caller keeps ownership.
void SetTextDrawer(ITextDrawer* drawer);
