// Connects the world to the published sound manager: the camera's listener
// sink (the listener follows the camera) and the entities' positioned-sound
// factory (bounce sounds as positional sound things). Both look the manager
// up in the engine record on every call, so they do nothing while none is
// published.
#pragma once

// Installs both (true) or removes both (false).
void ConnectWorldSound(bool connect);
