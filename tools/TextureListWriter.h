// Writer of the texture list "data\textures.txt": one "set_texture|id|file"
// line per entry, lines ending in CR LF.
#pragma once

#include <string>
#include <vector>

namespace datakit {

struct TextureListEntry {
  int id = 0;
  std::string file;  // a Windows path relative to the game folder
};

// The list's text. A file name holding '|', CR or LF would break its line
// and is refused: false, `out` empty.
bool FormatTextureList(const std::vector<TextureListEntry>& entries, std::string* out);

// Writes the list at a real path; false when it is refused or not written.
bool WriteTextureList(const std::string& realPath, const std::vector<TextureListEntry>& entries);

}  // namespace datakit
