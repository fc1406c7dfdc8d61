// Particle sprites and the lightning band.
#include "tools/EffectTextures.h"

#include <algorithm>
#include <cmath>

#include "tools/GeneratedTextures.h"
#include "tools/KitFiles.h"
#include "tools/KitRecipeLines.h"

namespace datakit {
namespace {

// Scales the colour's own alpha: an alpha byte of 0x80 at 0.5 gives 64. Adding 0.5 rounds to
// nearest; red, green and blue pass through unchanged.
uint32_t WithAlpha(uint32_t colour, float alpha) {
    const float a = std::clamp(alpha, 0.0f, 1.0f) * float(colour >> 24);
    return (static_cast<uint32_t>(a + 0.5f) << 24) | (colour & 0x00FFFFFFu);
}

// Alpha by the distance from the middle, 1 at the middle to 0 at the rim.
float GlowAlpha(float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    // (1 - r) squared grows again past the rim, so without this test the sprite's corners, at r
    // about 1.4, would show. Half way out, r = 0.5 gives 0.25.
    return r >= 1 ? 0.0f : (1 - r) * (1 - r);
}

// Across the band (v from 0 to 1): a white-hot core and a coloured halo.
uint32_t BoltTexel(uint32_t colour, float v) {
    const float d = std::fabs(v - 0.5f) * 2;
    // d is 0 at mid-band and 1 at both edges. At d = 0.25 the halo is still about 0.69 while the
    // core is down to 0.02.
    const float halo = std::exp(-d * d * 6.0f), core = std::exp(-d * d * 60.0f);
    const auto channel = [&](int shift) {
        const float c = float((colour >> shift) & 0xFF) / 255.0f;
        return static_cast<uint32_t>(std::clamp(c + (1 - c) * core, 0.0f, 1.0f) * 255.0f + 0.5f) << shift;
    };
    // Starts from full alpha, so the band's opacity comes from the falloff and not from the
    // recipe's alpha.
    return WithAlpha(0xFF000000u | channel(16) | channel(8) | channel(0), std::min(1.0f, halo * 0.8f + core));
}

}  // namespace

// The kind is not checked here: an unknown one parses and is refused later by MakeEffectTexture.
bool ParseEffectTextureRecipes(const std::string& text, std::vector<EffectTextureRecipe>* recipes, std::string* error) {
    recipes->clear();
    for (const KitRecipeLine& line : ReadRecipeLines(text)) {
        const std::vector<std::string>& f = line.fields;
        long long size = 0, colour = 0;
        if (f.size() != 4 || f[0].empty() || !ParseWholeNumber(f[2], 10, &size) || size < 2 || size > 1024 ||
            !ParseWholeNumber(f[3], 16, &colour)) {
            *error = BadRecipeLine("effect texture", line);
            return false;
        }
        recipes->push_back({f[0], f[1], static_cast<int>(size), static_cast<uint32_t>(colour)});
    }
    return true;
}

bool MakeEffectTexture(const EffectTextureRecipe& recipe, KitImage* out) {
    const bool glow = recipe.kind == "glow";
    if (!glow && recipe.kind != "bolt") return false;
    const int n = recipe.size;
    out->width = out->height = n;
    out->argb.assign(size_t(n) * size_t(n), 0);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Sampling at pixel centres keeps the sprite symmetric: for n = 32, u runs from
            // -0.96875 to 0.96875. v stays within 0 to 1 for the bolt and is stretched to -1 to 1
            // for the glow.
            const float u = (float(x) + 0.5f) / float(n) * 2 - 1, v = (float(y) + 0.5f) / float(n);
            out->argb[size_t(y) * size_t(n) + size_t(x)] =
                glow ? WithAlpha(recipe.colour, GlowAlpha(u, v * 2 - 1)) : BoltTexel(recipe.colour, v);
        }
    }
    return true;
}

bool WriteEffectTextures(const std::string& out, const std::vector<EffectTextureRecipe>& recipes, std::string* error) {
    for (const EffectTextureRecipe& recipe : recipes) {
        KitImage image;
        if (!MakeEffectTexture(recipe, &image)) {
            *error = "unknown effect texture kind " + recipe.kind + " for " + recipe.file;
            return false;
        }
        if (!WriteWholeFile(out + "/" + ToRealRelative(recipe.file), EncodeDdsImage(image))) {
            *error = "cannot write " + recipe.file;
            return false;
        }
    }
    return true;
}

}  // namespace datakit
