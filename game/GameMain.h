// The program's entry steps (what WinMain does on Windows), callable from
// main with the command line made of the program's arguments.
#pragma once

// Runs the game and answers the process exit status: the quit message's
// code, 1 when creation failed or the set-up asked to quit with an error.
//
// For bounded runs (tests, CI) the environment variable
// RULVAN_EXIT_AFTER_FRAMES=N closes the window after N drawn frames, the
// same way the File menu's exit does; without it nothing changes.
int RunGame(const char* commandLine);

// Joins the arguments after the program name with single blanks.
void JoinArguments(int argc, char** argv, char* out, int outSize);
