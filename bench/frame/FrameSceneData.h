// The frame benchmark's game folder, written by the data kit: block and skin
// textures with their list, the walking figure (MD2), a particle sprite and
// description, a sky box with its weather file (sun, ambient colour, linear
// fog) and the rolling zone.
#pragma once

#include <string>

namespace framebench {

// The counts of the scene; every one can be set on the command line.
struct SceneCounts {
    int blocks = 64;        // the zone is blocks x blocks
    int models = 200;       // animated MD2 figures
    int emitters = 5;       // particle emitters
    int particles = 1000;   // live particles of each emitter
};

// Files the scene reads (Windows paths, relative to the folder).
constexpr const char* kZoneFile = "data\\bench.zon";
constexpr const char* kWeatherFile = "data\\bench.dat";
constexpr const char* kTextureList = "data\\textures.txt";
constexpr const char* kModelFile = "model\\walker.md2";
constexpr const char* kSkinFile = "texture\\walker.dds";
constexpr const char* kParticleFile = "particle\\bench.txt";
constexpr float kBlockSize = 5.0f;

// The ground height at world (x, z).
float SceneHeight(float x, float z);

// Writes the folder (a real path, created when missing); false with the
// reason in *error.
bool WriteSceneFolder(const std::string& folder, const SceneCounts& counts, std::string* error);

}  // namespace framebench
