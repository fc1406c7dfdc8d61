// The camera's listener sink.
#include "world/CCameraListener.h"

namespace {
CameraListenerSink g_sink = nullptr;
void* g_context = nullptr;
}  // namespace

void SetCameraListenerSink(CameraListenerSink sink, void* context) {
    g_sink = sink;
    // Removing the sink also drops its context, so the old pointer is not kept once nothing is
    // left to receive it.
    g_context = sink ? context : nullptr;
}

bool HasCameraListenerSink() { return g_sink != nullptr; }

void PlaceCameraListener(const D3DXVECTOR3& position, const D3DXVECTOR3& front) {
    if (g_sink) g_sink(g_context, position, front);
}
