// Fuzzes the data kit's source readers: the texture description and the
// UTF-8 to UTF-16 script conversion.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/GeneratedTextures.h"
#include "tools/ScriptTextWriter.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string wide = datakit::Utf8ToScriptText(text);
  if (wide.size() < 2 || wide.size() % 2 != 0) __builtin_trap();
  std::vector<datakit::TextureRecipe> recipes;
  std::string error;
  if (datakit::ParseTextureRecipes(text, &recipes, &error) && !recipes.empty()) {
    datakit::TextureRecipe small = recipes.front();
    if (small.size > 64) small.size = 64;
    datakit::EncodeTexture(small);
  }
  return 0;
}
