// The frame benchmark's data, written with the data kit's own writers from
// the short descriptions below.
#include "bench/frame/FrameSceneData.h"

#include <cmath>
#include <vector>

#include "tools/DemoWorldModels.h"
#include "tools/EffectTextures.h"
#include "tools/GeneratedTextures.h"
#include "tools/KitFiles.h"
#include "tools/ParticleDescriptionWriter.h"
#include "tools/SkyTextures.h"
#include "tools/WeatherFileWriter.h"
#include "tools/ZoneFileWriter.h"

namespace framebench {
namespace {

// Four ground textures, a road overlay with soft edges in its alpha, the
// clear default overlay and the figure's skin.
constexpr const char* kTextureKit =
    "1|texture\\grass.dds|noise|64|FF3A7D2C|FF2E6B22\n"
    "2|texture\\dirt.dds|noise|64|FF7A5A3A|FF5E4428\n"
    "3|texture\\rock.dds|noise|64|FF8A8A8A|FF5A5A5A\n"
    "4|texture\\sand.dds|noise|64|FFD8C48A|FFB8A46A\n"
    "9|texture\\road.dds|noise|64|C09A9488|806E6A60\n"
    "207|texture\\overlay.dds|solid|64|00000000|00000000\n"
    "20|texture\\walker.dds|gradient|64|FFF0C8A0|FF2050C0\n";

// ParticleSource names this same path as its texture, so the two must change together.
constexpr const char* kSpriteKit = "particle\\glow.dds|glow|32|FFFFC468\n";

// The name matches the weather's sky box path, and 0.45,-0.5,0.74 repeats its light direction. The
// second colour, C4D8EE, is the fog colour 0.77 0.85 0.93 in hexadecimal. Keep each pair in step
// when editing either text.
constexpr const char* kSkyKit = "bench|128|FF3A6FC4|FFC4D8EE|FF7C8C68|FFFFFFFF|0.45|0.45,-0.5,0.74|FFFFF0C8\n";

// Fog grows linearly between its two distances, so a point at 550 is half fogged.
constexpr const char* kWeatherSource =
    "sky box = texture\\sky\\bench\n"
    "sky box size = 10\n"
    "light direction = 0.45 -0.5 0.74\n"
    "light colour = 1.0 0.95 0.85\n"
    "ambient = 0.4 0.4 0.44\n"
    "fog colour = 0.77 0.85 0.93\n"
    "fog start = 300\n"
    "fog end = 800\n";

// A glowing fountain whose pool stays full: it emits faster than its
// particles die.
std::string ParticleSource(int particles) {
    // For 1,000 particles this is 1,500 a second. Lifetimes average 2 seconds, so a full pool
    // loses about 500 a second and emission easily refills it. Raising LifeTime or the rate keeps
    // it full; lowering them far enough would not.
    const int rate = particles + particles / 2;
    return "ParticleSystem \"Bench\" 1.0\n{\n  EventSequence \"Glow\"\n  {\n"
           "    SourceBlendMode = D3DBLEND_SRCALPHA\n    DestBlendMode = D3DBLEND_ONE\n"
           "    Texture = \"particle\\glow.dds\"\n"
           "    NumParticles = " + std::to_string(particles) + "\n    EmitRate = " + std::to_string(rate) + "\n"
           "    LifeTime = Random(1.5, 2.5)\n"
           "    EmitRadius = XYZ(Random(-2, 2), 0.5, Random(-2, 2))\n"
           "    Gravity = XYZ(0, -9.8, 0)\n"
           "    initial Size = Random(2, 3)\n"
           "    initial Color = RGBA(1.0, 0.75, 0.4, 1.0)\n"
           "    initial Alpha = 0.8\n"
           "    initial Velocity = XYZ(Random(-3, 3), Random(10, 14), Random(-3, 3))\n"
           "    fade so final Alpha = 0.1\n"
           "    fade so final Size = 1\n  }\n}\n";
}

// The rolling zone: patches of four ground textures four blocks a side, and
// a road (the overlay) along one diagonal band.
datakit::ZoneFileSpec ZoneSpec(int blocks) {
    // Heights belong to block corners and textures to blocks: 64 blocks a side need 65 x 65
    // heights but 64 x 64 block entries. Hence the first loops run to blocks inclusive and use a
    // row length of blocks + 1.
    datakit::ZoneFileSpec spec = datakit::MakeZoneSpec(blocks, blocks, kBlockSize, 3);
    for (int cz = 0; cz <= blocks; ++cz)
        for (int cx = 0; cx <= blocks; ++cx)
            spec.heights[static_cast<size_t>(cx + cz * (blocks + 1))] = SceneHeight(cx * kBlockSize, cz * kBlockSize);
    for (int bz = 0; bz < blocks; ++bz) {
        for (int bx = 0; bx < blocks; ++bx) {
            world::BlockInfo& b = spec.blocks[static_cast<size_t>(bx + bz * blocks)];
            // Integer division gives the 16 blocks of a patch one number. Block (5, 9) lies in
            // patch column 1, row 2: 7 + 26 = 33, remainder 1, texture 2. Adjacent patches differ,
            // because neither 7 nor 13 is a multiple of 4. The results 1 to 4 are the ground ids
            // in kTextureKit.
            const unsigned patch = static_cast<unsigned>((bx / 4) * 7 + (bz / 4) * 13);
            b.baseTexture = static_cast<uint16_t>(1 + patch % 4);
            // The band takes the diagonal block and one on either side, so it is three blocks wide
            // in a row, or two in the first and last rows. Id 9 is the road in kTextureKit.
            b.overlayTexture = std::abs(bx - bz) <= 1 ? 9 : 0;
        }
    }
    return spec;
}

// Recipe is named by the caller because it cannot be deduced from the arguments. A failed parse
// skips the write, and error is passed to both steps.
template <class Recipe, class Parse, class Write>
bool WriteKit(const std::string& folder, const char* text, Parse parse, Write write, std::string* error) {
    std::vector<Recipe> recipes;
    return parse(text, &recipes, error) && write(folder, recipes, error);
}

// The path constants keep their Windows form for the engine; the conversion to a real path happens
// here, at the moment of writing.
bool WriteFile(const std::string& folder, const char* windowsPath, const std::string& bytes, std::string* error) {
    if (datakit::WriteWholeFile(folder + "/" + datakit::ToRealRelative(windowsPath), bytes)) return true;
    *error = std::string("cannot write ") + windowsPath;
    return false;
}

}  // namespace

// The two terms keep the height within 17 units of zero. The second repeats about every 57 units
// along x or z, roughly 11 blocks, and adds ripples to the broader hills.
float SceneHeight(float x, float z) {
    return 12.0f * std::sin(0.035f * x) * std::cos(0.029f * z) + 5.0f * std::sin(0.11f * (x + z));
}

// Stops at the first failure and leaves the files already written in place. Only the block and
// particle counts shape the data: all figures share one model file and all emitters one
// description, so the other two counts matter when the scene is built.
bool WriteSceneFolder(const std::string& folder, const SceneCounts& counts, std::string* error) {
    if (!WriteKit<datakit::TextureRecipe>(folder, kTextureKit, datakit::ParseTextureRecipes,
                                          datakit::WriteGeneratedTextures, error) ||
        !WriteKit<datakit::EffectTextureRecipe>(folder, kSpriteKit, datakit::ParseEffectTextureRecipes,
                                                datakit::WriteEffectTextures, error) ||
        !WriteKit<datakit::SkyRecipe>(folder, kSkyKit, datakit::ParseSkyRecipes, datakit::WriteSkies, error))
        return false;
    const std::vector<uint8_t> model = EncodeMd2(datakit::MakeWalkerModel());
    // Building the string from iterators keeps zero bytes, which a C-string conversion would cut
    // at.
    if (!WriteFile(folder, kModelFile, std::string(model.begin(), model.end()), error)) return false;
    std::string particles;
    if (!datakit::MakeParticleDescriptionFile(ParticleSource(counts.particles), &particles, error) ||
        !WriteFile(folder, kParticleFile, particles, error))
        return false;
    WeatherData weather;
    if (!datakit::ParseWeatherSource(kWeatherSource, &weather, error)) return false;
    const std::vector<uint8_t> weatherBytes = datakit::WeatherFileBytes(weather);
    if (!WriteFile(folder, kWeatherFile, std::string(weatherBytes.begin(), weatherBytes.end()), error)) return false;
    const std::vector<uint8_t> zone = datakit::ZoneFileBytes(ZoneSpec(counts.blocks));
    return WriteFile(folder, kZoneFile, std::string(zone.begin(), zone.end()), error);
}

}  // namespace framebench
