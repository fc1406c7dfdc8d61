// The interface art of a game folder, drawn by the data kit: the fixed art
// under "interface\" (the text boxes' and choice boxes' panels, the page
// arrows and the dialog's OK button), the demo's title banner, button
// looks, meter bar and its back, mouse pointer and the greeter's portrait,
// and the player's bladder bar and its back under "rulvan\".
// Every file is an A8R8G8B8 DDS of the size its picture shows.
#pragma once

#include <string>
#include <vector>

#include "tools/KitImage.h"

namespace datakit {

struct InterfaceArtFile {
  std::string file;  // Windows path relative to the game folder
  KitImage image;
};

// Every picture of the set, drawn.
std::vector<InterfaceArtFile> MakeInterfaceArt();

// Writes them under the folder; false (with the reason) at the first failure.
bool WriteInterfaceArt(const std::string& folder, std::string* error);

}  // namespace datakit
