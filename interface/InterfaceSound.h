// The one way interface things play their sounds (button clicks, the text
// boxes' confirm sound): a player the set-up connects to the sound manager.
// Without one, nothing plays; tests install a fake to hear what was asked.
#pragma once

// Plays a sound file once (a Windows path, as scripts write it).
using InterfaceSoundPlayer = void (*)(void* context, const char* file);

// Installs the player (null removes it).
void SetInterfaceSoundPlayer(InterfaceSoundPlayer player, void* context);

// Hands the file to the player; nothing for a null or empty file or without
// a player.
void PlayInterfaceSound(const char* file);

// Installs (true) or removes (false) the player that hands every file to the
// published sound manager's PlaySound, looked up in the engine record on each
// call, so nothing plays while no manager is published.
void ConnectInterfaceSound(bool connect);
