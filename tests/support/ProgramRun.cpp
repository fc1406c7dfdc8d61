// Headless runs of the real program.
#include "tests/support/ProgramRun.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "tests/support/ChildProcess.h"

// Prepares headless runs and reads back what they logged. The program is copied into the test's
// folder and made executable, and its environment is built as a list of "NAME=value" strings.
// ReplayEnvironment starts from HeadlessEnvironment and puts its own settings in front.
// WaitForLogLine reads the log through LogTexts again and again until the text turns up or the
// time is over.
std::string CopyProgramInto(const std::string& program, const TempFolder& folder) {
  const std::string copy = folder.File("rulvan-game");
  std::filesystem::copy_file(program, copy, std::filesystem::copy_options::overwrite_existing);
  chmod(copy.c_str(), 0755);
  return copy;
}

std::vector<std::string> HeadlessEnvironment(int frames, const std::vector<std::string>& audio) {
  std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
  if (frames > 0) env.push_back("RULVAN_EXIT_AFTER_FRAMES=" + std::to_string(frames));
  env.insert(env.end(), audio.begin(), audio.end());
  // The inherited entries with these prefixes are dropped, so a developer's own SDL or OpenAL
  // settings cannot compete with the ones placed above.
  for (const std::string& e : EnvironmentWithout({"SDL_", "RULVAN_", "ALSOFT_"})) env.push_back(e);
  return env;
}

std::vector<std::string> ReplayEnvironment(int frames, const std::string& inputScript, const std::string& screenshot) {
  std::vector<std::string> env = HeadlessEnvironment(frames);
  env.insert(env.begin(), "RULVAN_FIXED_CLOCK=1");
  if (!inputScript.empty()) env.insert(env.begin(), "RULVAN_INPUT_SCRIPT=" + inputScript);
  if (!screenshot.empty()) env.insert(env.begin(), "RULVAN_SCREENSHOT=" + screenshot);
  return env;
}

std::vector<std::string> LogTexts(const std::string& log) {
  std::vector<std::string> texts;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // With no colon at all the inner find gives npos, and npos + 1 wraps to 0. The outer search
    // then starts at the beginning and fails too, so the line is kept whole.
    const size_t colon = line.find(':', line.find(':') + 1);  // the one after the time
    texts.push_back(colon == std::string::npos ? line : line.substr(colon + 1));
  }
  return texts;
}

bool WaitForLogLine(const TempFolder& folder, const char* logFile, const std::string& text, int timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  // A steady clock keeps the wait right when the system time changes. A log that does not exist
  // yet reads as empty, so waiting may begin before the program has created it. A timeout of 0
  // returns false without a look.
  while (std::chrono::steady_clock::now() < deadline) {
    const std::vector<std::string> texts = LogTexts(folder.Read(logFile));
    if (std::find(texts.begin(), texts.end(), text) != texts.end()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}
