// The "Select Device" dialog drawn with Dear ImGui as a modal window: the
// groups "Rendering device", "Rendering mode" and "Multisample" and the OK
// and Cancel buttons, over the frame's dialog model.
#pragma once

#include "platform/FrameWindow.h"

enum class DeviceDialogResult { Open, Ok, Cancel };

// Draws the dialog for one UI frame (inside an ImguiLayer frame) and hands
// the player's picks to the model; answers whether it was closed.
DeviceDialogResult DrawDeviceDialog(IDeviceDialogModel& model);
