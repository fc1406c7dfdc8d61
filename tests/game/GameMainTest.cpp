// The program's command line from its arguments.
#include "game/GameMain.h"

#include <gtest/gtest.h>

namespace {

// JoinArguments leaves out argv[0], puts one blank between the rest and counts the terminator in
// the given size, so size 5 keeps four characters, "-DEB"; without arguments the line is empty.
TEST(GameMainTest, ArgumentsAreJoinedByBlanksAndCutToTheBuffer) {
  char program[] = "rulvan-game";
  char debug[] = "-DEBUG";
  char other[] = "x y";
  char* argv[] = {program, debug, other, nullptr};
  char line[64];
  JoinArguments(3, argv, line, sizeof line);
  EXPECT_STREQ(line, "-DEBUG x y");
  JoinArguments(1, argv, line, sizeof line);
  EXPECT_STREQ(line, "");
  char small[5];
  JoinArguments(3, argv, small, sizeof small);
  EXPECT_STREQ(small, "-DEB");
}

}  // namespace
