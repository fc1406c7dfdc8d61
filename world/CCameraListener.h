// Where the camera hands the 3D sound listener its place. The sound manager
// installs one sink; until then (and without sound) the camera's calls go
// nowhere. One call per update: the listener's position and its front (a
// unit vector in the x-z plane).
#pragma once

#include "platform/D3DXMath.h"

using CameraListenerSink = void (*)(void* context, const D3DXVECTOR3& position, const D3DXVECTOR3& front);

// Installs the sink (null removes it); the context is handed back on every call.
void SetCameraListenerSink(CameraListenerSink sink, void* context);
// True while a sink is installed.
bool HasCameraListenerSink();
// Calls the sink when there is one.
void PlaceCameraListener(const D3DXVECTOR3& position, const D3DXVECTOR3& front);
