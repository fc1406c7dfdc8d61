// Fuzzes the data kit's source readers: the texture, sky and sprite
// descriptions (each first recipe also painted, kept small), the weather
// source, the particle description source and the UTF-8 to UTF-16 script
// conversion. Every reader takes the same text; each either reads it or
// says why not.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/EffectTextures.h"
#include "tools/GeneratedTextures.h"
#include "tools/ParticleDescriptionWriter.h"
#include "tools/ScriptTextWriter.h"
#include "tools/SkyTextures.h"
#include "tools/WeatherFileWriter.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr int kLargestPainted = 32;

void CheckTextures(const std::string& text) {
    std::vector<datakit::TextureRecipe> recipes;
    std::string error;
    if (!datakit::ParseTextureRecipes(text, &recipes, &error) || recipes.empty()) return;
    datakit::TextureRecipe small = recipes.front();
    small.size = std::min(small.size, kLargestPainted);
    datakit::EncodeTexture(small);
}

void CheckSkies(const std::string& text) {
    std::vector<datakit::SkyRecipe> skies;
    std::string error;
    if (!datakit::ParseSkyRecipes(text, &skies, &error) || skies.empty()) return;
    datakit::SkyRecipe small = skies.front();
    small.size = std::min(small.size, kLargestPainted);
    for (int slot = 0; slot < 6; ++slot) datakit::MakeSkyBoxFace(small, slot);
    datakit::MakeSkyDomeTexture(small);
}

void CheckSprites(const std::string& text) {
    std::vector<datakit::EffectTextureRecipe> sprites;
    std::string error;
    if (!datakit::ParseEffectTextureRecipes(text, &sprites, &error) || sprites.empty()) return;
    datakit::EffectTextureRecipe small = sprites.front();
    small.size = std::min(small.size, kLargestPainted);
    datakit::KitImage image;
    datakit::MakeEffectTexture(small, &image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string wide = datakit::Utf8ToScriptText(text);
    if (wide.size() < 2 || wide.size() % 2 != 0) std::abort();
    CheckTextures(text);
    CheckSkies(text);
    CheckSprites(text);
    WeatherData weather;
    std::string error;
    datakit::ParseWeatherSource(text, &weather, &error);
    std::string particles;
    if (datakit::MakeParticleDescriptionFile(text, &particles, &error) && particles.size() > 5000) std::abort();
    return 0;
}
