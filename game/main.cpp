// The program: the game on the command line made of its arguments.
#include "game/GameMain.h"

int main(int argc, char** argv) {
  char commandLine[1024];
  JoinArguments(argc, argv, commandLine, sizeof commandLine);
  return RunGame(commandLine);
}
