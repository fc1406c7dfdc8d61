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

// Reads the recipes; when some come back, paints the first one at most
// kLargestPainted pixels across.
template <class Recipe, class Parse, class Paint>
void CheckRecipes(const std::string& text, Parse parse, Paint paint) {
    std::vector<Recipe> recipes;
    std::string error;
    if (!parse(text, &recipes, &error) || recipes.empty()) return;
    Recipe small = recipes.front();
    small.size = std::min(small.size, kLargestPainted);
    paint(small);
}

void PaintSky(const datakit::SkyRecipe& sky) {
    for (int slot = 0; slot < 6; ++slot) datakit::MakeSkyBoxFace(sky, slot);
    datakit::MakeSkyDomeTexture(sky);
}

void PaintSprite(const datakit::EffectTextureRecipe& sprite) {
    datakit::KitImage image;
    datakit::MakeEffectTexture(sprite, &image);
}

void PaintTexture(const datakit::TextureRecipe& texture) { datakit::EncodeTexture(texture); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string wide = datakit::Utf8ToScriptText(text);
    if (wide.size() < 2 || wide.size() % 2 != 0) std::abort();
    CheckRecipes<datakit::TextureRecipe>(text, datakit::ParseTextureRecipes, PaintTexture);
    CheckRecipes<datakit::SkyRecipe>(text, datakit::ParseSkyRecipes, PaintSky);
    CheckRecipes<datakit::EffectTextureRecipe>(text, datakit::ParseEffectTextureRecipes, PaintSprite);
    WeatherData weather;
    std::string error;
    datakit::ParseWeatherSource(text, &weather, &error);
    std::string particles;
    if (datakit::MakeParticleDescriptionFile(text, &particles, &error) && particles.size() > 5000) std::abort();
    return 0;
}
