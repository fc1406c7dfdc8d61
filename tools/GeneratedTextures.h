// Textures the data kit generates from a short description, written as DDS
// (A8R8G8B8) or BMP (24-bit) by the file's extension, and the texture list
// that names them.
//
// Description lines (UTF-8 text, '#' starts a comment line):
//   id|file|pattern|size|colourA|colourB
// e.g. "1|texture\grass.dds|noise|64|FF3A7D2C|FF2E6B22". The pattern is one
// of KitImage's; the size is the square's side in pixels; colours are ARGB
// in hex.
#pragma once

#include <string>
#include <vector>

#include "tools/KitImage.h"
#include "tools/TextureListWriter.h"

namespace datakit {

struct TextureRecipe {
  int id = 0;
  std::string file;  // Windows path relative to the game folder
  std::string pattern = "solid";
  int size = 64;
  uint32_t colourA = 0xFFFFFFFF;
  uint32_t colourB = 0xFF000000;
};

// Parses the description; a malformed line is reported in *error (with its
// number) and makes the answer false.
bool ParseTextureRecipes(const std::string& text, std::vector<TextureRecipe>* recipes, std::string* error);

// The file bytes of one texture (DDS or BMP by the extension, case
// ignored); empty for another extension or an unknown pattern.
std::string EncodeTexture(const TextureRecipe& recipe);

// The bytes of an A8R8G8B8 DDS file holding the image.
std::string EncodeDdsImage(const KitImage& image);

// Writes every texture under the folder and "data\textures.txt" naming
// them; false (with the reason) at the first failure.
bool WriteGeneratedTextures(const std::string& folder, const std::vector<TextureRecipe>& recipes, std::string* error);

}  // namespace datakit
