// The registered text drawer.
#include "resources/TextDrawer.h"

namespace {
ITextDrawer* g_drawer = nullptr;
}

ITextDrawer* GetTextDrawer() { return g_drawer; }
void SetTextDrawer(ITextDrawer* drawer) { g_drawer = drawer; }
