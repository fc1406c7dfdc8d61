// The message texts of the application frame's error boxes, by result code,
// and the notes appended for the two serious kinds.
#pragma once

#include "platform/D3DResult.h"

// How an error box is meant: a plain warning, the program must end, or the
// frame is switching to the reference device.
enum AppErrorKind : int { APPMSG_WARNING = 0, APPMSG_EXITAPP = 1, APPMSG_SWITCHEDTOREF = 2 };

// The message for a code; any code without its own text gets the generic
// "Generic application error..." message. Never null.
const char* AppErrorMessage(HRESULT code);

// The full box text: the message followed by the kind's note (exit or the
// reference-rasterizer note; nothing for a warning or an unknown kind).
// The result is bounded (at most 1023 characters).
void FormatAppErrorText(HRESULT code, int kind, char* out, int outSize);
