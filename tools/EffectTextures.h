// The data kit's effect textures: soft round sprites for particles (the
// colour at full alpha in the middle, fading to clear at the rim) and the
// lightning band (a bright core across the band's middle, clear edges).
//
// Description lines (UTF-8, '#' starts a comment line):
//   file|kind|size|colour     kind "glow" or "bolt", colour ARGB in hex
// e.g. "particle\drop.dds|glow|32|FFB8DCFF". Files are written as DDS.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/KitImage.h"

namespace datakit {

struct EffectTextureRecipe {
    std::string file;
    std::string kind = "glow";
    int size = 32;
    uint32_t colour = 0xFFFFFFFF;
};

bool ParseEffectTextureRecipes(const std::string& text, std::vector<EffectTextureRecipe>* recipes, std::string* error);
// The image of a recipe; false for an unknown kind.
bool MakeEffectTexture(const EffectTextureRecipe& recipe, KitImage* out);
bool WriteEffectTextures(const std::string& out, const std::vector<EffectTextureRecipe>& recipes, std::string* error);

}  // namespace datakit
