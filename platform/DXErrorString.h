// Names of result codes for log lines ("D3DERR_INVALIDCALL"); a code without
// a name comes back as its hex text ("0x12345678").
#pragma once

#include "platform/D3DResult.h"

// Returns the name of `hr`. The text is static for named codes; for unknown
// codes it lives in a per-thread buffer that the next unknown lookup on the
// same thread overwrites. Never returns null.
const char* DXGetErrorString8A(HRESULT hr);
