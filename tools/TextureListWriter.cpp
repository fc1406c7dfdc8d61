// The texture list writer.
#include "tools/TextureListWriter.h"

#include "tools/KitFiles.h"

namespace datakit {

// Builds the whole list in a local string and moves it to `out` once every entry has passed, so a
// refused file name leaves `out` empty and the file write is never started.
bool FormatTextureList(const std::vector<TextureListEntry>& entries, std::string* out) {
  out->clear();
  std::string text;
  for (const TextureListEntry& entry : entries) {
    if (entry.file.find_first_of("|\r\n") != std::string::npos) {
      return false;
    }
    text += "set_texture|" + std::to_string(entry.id) + "|" + entry.file + "\r\n";
  }
  *out = std::move(text);
  return true;
}

bool WriteTextureList(const std::string& realPath, const std::vector<TextureListEntry>& entries) {
  std::string text;
  return FormatTextureList(entries, &text) && WriteWholeFile(realPath, text);
}

}  // namespace datakit
