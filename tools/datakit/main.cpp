// The data kit command: writes the engine's data files.
//
//   datakit demo <source folder> <output folder>
//       builds a runnable game folder from demo sources
//   datakit script <UTF-8 source> <output file>
//       writes one script as UTF-16 text
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/DemoBuilder.h"
#include "tools/ScriptTextWriter.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: datakit demo <source folder> <output folder>\n"
               "       datakit script <utf-8 source> <output file>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    return Usage();
  }
  if (std::strcmp(argv[1], "demo") == 0) {
    std::string error;
    if (!datakit::BuildDemoFolder(argv[2], argv[3], &error)) {
      std::fprintf(stderr, "datakit: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  if (std::strcmp(argv[1], "script") == 0) {
    if (!datakit::WriteScriptFile(argv[2], argv[3])) {
      std::fprintf(stderr, "datakit: cannot convert %s\n", argv[2]);
      return 1;
    }
    return 0;
  }
  return Usage();
}
