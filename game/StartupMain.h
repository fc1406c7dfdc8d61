// The game's start-up main: on the first logic tick it creates the item
// entity that runs "script\init.c", the script that builds the rest of the
// game.
#pragma once

// Installs MainStart and MainKill (update and restore do nothing) as the
// main callbacks.
void RegisterStartupMain();

// Start callback: once per process, makes font 0 of the font system 16
// high and adds an item entity running "script\init.c" to the scene list.
// Later calls do nothing.
void MainStart();

// Kill callback: logs "Killing main".
void MainKill();

// Lets a test run MainStart again in the same process.
void ResetStartupMainForTesting();
