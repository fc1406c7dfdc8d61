// Writer of the settings file "defaults.dat" (layout: core/DefaultsDatFormat.h):
// the display record and the virtual-key bindings, for test fixtures and the
// demo folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/DefaultsDatFormat.h"

namespace datakit {

struct DefaultsDatBinding {
  int32_t virtualKey = 0;
  std::string keyText;  // at most 63 characters are kept
};

struct DefaultsDatContent {
  SettingsRecord record;
  std::vector<DefaultsDatBinding> bindings;
};

// The file's bytes.
std::string FormatDefaultsDat(const DefaultsDatContent& content);

// Writes the file at a real path; false when it is not written.
bool WriteDefaultsDat(const std::string& realPath, const DefaultsDatContent& content);

}  // namespace datakit
