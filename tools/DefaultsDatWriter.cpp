// Writer of "defaults.dat" through the shared record functions.
#include "tools/DefaultsDatWriter.h"

#include <cstdio>
#include <cstdlib>

namespace datakit {

namespace {

// Writes the settings record, the number of bindings and then each binding to a stdio stream. Both
// public functions share this routine, one with a memory stream and one with a real file, so their
// bytes agree.
bool WriteContent(std::FILE* file, const DefaultsDatContent& content) {
  bool ok = defaults_dat::WriteSettingsRecord(file, content.record) &&
            defaults_dat::WriteInt32(file, static_cast<int32_t>(content.bindings.size()));
  for (const DefaultsDatBinding& binding : content.bindings) {
    SavedBinding saved;
    saved.virtualKey = binding.virtualKey;
    defaults_dat::SetSavedKeyText(saved, binding.keyText.c_str());
    // After a failure the loop goes on but writes nothing more.
    ok = ok && defaults_dat::WriteSavedBinding(file, saved);
  }
  return ok;
}

}  // namespace

std::string FormatDefaultsDat(const DefaultsDatContent& content) {
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* file = open_memstream(&buffer, &size);
  if (file == nullptr) {
    return std::string();
  }
  const bool ok = WriteContent(file, content);
  // Closing flushes the stream and settles buffer and size, so they are read only afterwards; the
  // buffer is then ours to free.
  std::fclose(file);
  std::string bytes = ok && buffer != nullptr ? std::string(buffer, size) : std::string();
  std::free(buffer);
  return bytes;
}

bool WriteDefaultsDat(const std::string& realPath, const DefaultsDatContent& content) {
  std::FILE* file = std::fopen(realPath.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  bool ok = WriteContent(file, content);
  // fclose comes first in the test so that the file is closed even after a failed write. It also
  // reports errors in flushing buffered data.
  ok = std::fclose(file) == 0 && ok;
  return ok;
}

}  // namespace datakit
