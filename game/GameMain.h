// The program's entry steps (what WinMain does on Windows), callable from
// main with the command line made of the program's arguments.
#pragma once

// Runs the game and answers the process exit status: the quit message's
// code, 1 when creation failed or the set-up asked to quit with an error.
//
// For bounded and repeatable runs (tests, CI) the switches of
// ProgramTestHooks.h are read from the environment; without them nothing
// changes.
int RunGame(const char* commandLine);

// Joins the arguments after the program name with single blanks.
void JoinArguments(int argc, char** argv, char* out, int outSize);
