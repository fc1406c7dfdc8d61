// The published camera view.
#include "resources/CameraView.h"

#include "platform/D3DXMathFunctions.h"

namespace {
// Keeps a borrowed pointer, not a copy, so a published view must stay alive until another view or
// null replaces it.
const CameraView* g_published = nullptr;
}

CameraView::CameraView() { D3DXMatrixIdentity(&billboard); }

const CameraView& GetCameraView() {
    static const CameraView fallback;
    return g_published ? *g_published : fallback;
}

void PublishCameraView(const CameraView* view) { g_published = view; }
