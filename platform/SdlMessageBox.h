// The real message box behind the engine's message-box sink: caption, text,
// icon and buttons through SDL. Without a display (no video driver, or the
// offscreen driver of tests and CI) the box goes to stderr and is answered
// with its first button, as the default sink does.
#pragma once

#include "platform/MessageBoxSink.h"

class SdlMessageBoxSink : public IMessageBoxSink {
 public:
  MessageBoxAnswer Show(const MessageBoxRequest& request) override;
};

// True when message boxes can be shown on a display (not headless).
bool SdlMessageBoxesVisible();

// The program's one SDL sink (install it with SetMessageBoxSink).
SdlMessageBoxSink& GetSdlMessageBoxSink();
