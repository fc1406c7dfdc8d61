// The real program, headless (SDL's offscreen video driver, the dummy audio
// driver), started on a fixture folder with -DEBUG for a bounded number of
// frames; its exit status, debug.txt and written files are checked.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempFolder.h"
#include "tools/DemoBuilder.h"

namespace {

#ifndef RULVAN_PROGRAM
#define RULVAN_PROGRAM ""
#endif

// Runs the program copied into the folder with the arguments, killing it
// after the time bound.
ChildResult RunProgram(const TempFolder& folder, const std::vector<std::string>& args, int frames,
                       int timeoutSeconds = 90) {
  return RunChild(CopyProgramInto(RULVAN_PROGRAM, folder), args, HeadlessEnvironment(frames), timeoutSeconds);
}

void BuildFixture(const TempFolder& folder) {
  TempFolder source;
  source.Write("textures.kit", "1|texture\\grass.dds|noise|16|FF00A000|FF006000\n");
  source.Write("script/init.c", "void ONCREATE()\n{\nreturn;\n}\nvoid MAIN()\n{\nreturn;\n}\n");
  std::string error;
  ASSERT_TRUE(datakit::BuildDemoFolder(source.Path(), folder.Path(), &error)) << error;
}

TEST(ProgramEndToEndTest, RunsHeadlessInDebugModeAndExitsCleanly) {
  TempFolder folder;
  BuildFixture(folder);
  folder.Write("debug.txt", "an old log line\r\n");
  const ChildResult run = RunProgram(folder, {"-DEBUG"}, 40);
  ASSERT_TRUE(run.finished) << "the program did not end by itself";
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> texts = LogTexts(folder.Read("debug.txt"));
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), "Game started in debug mode.");  // the old log was deleted
  // The set-up's lines in their order.
  const std::vector<std::string> expected = {"Creating objects", "Restoring stuff", "Toggling fullscreen.",
                                             "Restoring stuff"};
  size_t at = 0;
  for (const std::string& text : texts) {
    if (at < expected.size() && text == expected[at]) ++at;
  }
  EXPECT_EQ(at, expected.size()) << folder.Read("debug.txt");
  // Ticks ran: the catch-up alone is 101 of them. The shut-down's own lines
  // (the sound manager's) follow the bounded run's.
  const std::string bounded = "Bounded run: closing after 40 frames and ";
  const auto closing = std::find_if(texts.begin(), texts.end(),
                                    [&](const std::string& text) { return text.rfind(bounded, 0) == 0; });
  ASSERT_NE(closing, texts.end()) << folder.Read("debug.txt");
  EXPECT_GE(std::stoi(closing->substr(bounded.size())), 101);
  EXPECT_EQ(texts.back(), "Sound Manager killed.");
  // The final clean-up saved the settings.
  EXPECT_TRUE(folder.Exists("defaults.dat"));
}

TEST(ProgramEndToEndTest, AMissingTextureListEndsWithStatusOne) {
  TempFolder folder;
  BuildFixture(folder);
  std::filesystem::remove(folder.File("data/textures.txt"));
  const ChildResult run = RunProgram(folder, {"-debug"}, 40);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> texts = LogTexts(folder.Read("debug.txt"));
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), "Game started in debug mode.");
  for (const std::string& text : texts) {
    EXPECT_EQ(text.find("Bounded run"), std::string::npos);  // no frame was ever drawn to the end
  }
  EXPECT_FALSE(folder.Exists("defaults.dat"));  // no final clean-up on this path
}

TEST(ProgramEndToEndTest, WithoutDebugNoLogFileIsWritten) {
  TempFolder folder;
  BuildFixture(folder);
  const ChildResult run = RunProgram(folder, {}, 5);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(folder.Exists("debug.txt"));
  EXPECT_FALSE(folder.Exists("errors.txt"));
}

}  // namespace
