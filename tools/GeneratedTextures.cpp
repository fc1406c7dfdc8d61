// Generated textures and their texture list.
#include "tools/GeneratedTextures.h"

#include <cctype>

#include "platform/DdsWriter.h"
#include "tools/BmpWriter.h"
#include "tools/KitFiles.h"
#include "tools/KitImage.h"
#include "tools/KitRecipeLines.h"

namespace datakit {
namespace {

// Only the text is lowered, so the suffix must be given in lower case. The unsigned char cast
// matters because tolower is undefined for negative values, which bytes outside ASCII can give.
bool EndsWithNoCase(const std::string& text, const char* suffix) {
  const std::string s(suffix);
  if (text.size() < s.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[text.size() - s.size() + i])) != s[i]) return false;
  }
  return true;
}

}  // namespace

// Stops at the first bad line, with the recipes before it still in the list. The pattern is not
// checked here; an unknown one comes back as empty bytes from EncodeTexture.
bool ParseTextureRecipes(const std::string& text, std::vector<TextureRecipe>* recipes, std::string* error) {
  recipes->clear();
  for (const KitRecipeLine& line : ReadRecipeLines(text)) {
    const std::vector<std::string>& f = line.fields;
    long long id = 0, size = 0, a = 0, b = 0;
    // The field count is tested first, so the indexing after it stays in range. The values are
    // read as long long because a colour such as FFFFFFFF does not fit a 32-bit int.
    if (f.size() != 6 || !ParseWholeNumber(f[0], 10, &id) || f[1].empty() || !ParseWholeNumber(f[3], 10, &size) ||
        size < 1 || size > 4096 || !ParseWholeNumber(f[4], 16, &a) || !ParseWholeNumber(f[5], 16, &b)) {
      *error = BadRecipeLine("texture", line);
      return false;
    }
    TextureRecipe recipe;
    recipe.id = static_cast<int>(id);
    recipe.file = f[1];
    recipe.pattern = f[2];
    recipe.size = static_cast<int>(size);
    recipe.colourA = static_cast<uint32_t>(a);
    recipe.colourB = static_cast<uint32_t>(b);
    recipes->push_back(recipe);
  }
  return true;
}

std::string EncodeDdsImage(const KitImage& image) {
  TextureImage texture;
  texture.width = static_cast<uint32_t>(image.width);
  texture.height = static_cast<uint32_t>(image.height);
  texture.format = D3DFMT_A8R8G8B8;
  texture.fileKind = ImageFileKind::Dds;
  ImageLevel level;
  level.width = texture.width;
  level.height = texture.height;
  // Four bytes a pixel with no padding between rows: a width of 64 gives a pitch of 256.
  level.pitch = texture.width * 4;
  level.bytes.reserve(image.argb.size() * 4);
  for (uint32_t pixel : image.argb) {
    // Writes the lowest byte first, as A8R8G8B8 is stored, whatever the host's byte order:
    // 0xFF3A7D2C becomes 2C 7D 3A FF.
    for (int shift = 0; shift < 32; shift += 8) {
      level.bytes.push_back(static_cast<uint8_t>((pixel >> shift) & 0xFF));
    }
  }
  texture.levels.push_back(std::move(level));
  const std::vector<uint8_t> bytes = WriteDds(texture);
  return std::string(bytes.begin(), bytes.end());
}

// An empty string is the only sign of failure, and WriteGeneratedTextures tests for it before
// writing.
std::string EncodeTexture(const TextureRecipe& recipe) {
  KitImage image;
  if (!MakePatternImage(recipe.pattern, recipe.size, recipe.size, recipe.colourA, recipe.colourB, &image)) {
    return {};
  }
  if (EndsWithNoCase(recipe.file, ".dds")) return EncodeDdsImage(image);
  if (EndsWithNoCase(recipe.file, ".bmp")) return EncodeBmp24(image);
  return {};
}

bool WriteGeneratedTextures(const std::string& folder, const std::vector<TextureRecipe>& recipes, std::string* error) {
  std::vector<TextureListEntry> entries;
  for (const TextureRecipe& recipe : recipes) {
    const std::string bytes = EncodeTexture(recipe);
    if (bytes.empty()) {
      *error = "cannot make texture " + recipe.file;
      return false;
    }
    if (!WriteWholeFile(folder + "/" + ToRealRelative(recipe.file), bytes)) {
      *error = "cannot write " + recipe.file;
      return false;
    }
    // The list keeps the recipe's path as given; only the path on disk goes through
    // ToRealRelative. Entries follow the recipes' order, and repeated ids are not filtered.
    entries.push_back({recipe.id, recipe.file});
  }
  // Reached only when every texture was written, so a failed run writes no new list.
  if (!WriteTextureList(folder + "/data/textures.txt", entries)) {
    *error = "cannot write data\\textures.txt";
    return false;
  }
  return true;
}

}  // namespace datakit
