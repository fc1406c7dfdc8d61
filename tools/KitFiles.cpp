// Whole-file reading and writing for the data kit.
#include "tools/KitFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace datakit {

// Moves whole files between disk and strings in binary mode, so no byte is translated on the way,
// and turns backslashes of data paths into slashes. Writing makes the parent folders first, since
// opening a stream does not create them.
bool WriteWholeFile(const std::string& realPath, const std::string& bytes) {
  std::error_code error;
  const std::filesystem::path path(realPath);
  if (path.has_parent_path()) {
    // Folders that already exist are not an error here.
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
      return false;
    }
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    return false;
  }
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

bool ReadWholeFile(const std::string& realPath, std::string* out) {
  out->clear();
  std::ifstream file(realPath, std::ios::binary);
  if (!file) {
    return false;
  }
  std::ostringstream buffer;
  // An empty file puts nothing in the buffer, so the result is an empty string and still true.
  buffer << file.rdbuf();
  *out = buffer.str();
  return true;
}

std::string ToRealRelative(const std::string& windowsPath) {
  std::string real = windowsPath;
  for (char& c : real) {
    if (c == '\\') {
      c = '/';
    }
  }
  return real;
}

}  // namespace datakit
