// The demo's effects data, written by the data kit from the source
// folder's "effects\":
//   sky.kit         skies (SkyTextures.h): box faces, dome textures, dome mesh
//   sprites.kit     particle sprites and the lightning band (EffectTextures.h)
//   <name>.weather  weather sources (WeatherFileWriter.h) written as
//                   "data\<name>.dat"
//   particle\...    particle descriptions, checked by the engine's compiler
//                   and written to the same place and into the archive
//   rulvan\*.pss    the player's particle descriptions, the same way
#pragma once

#include <string>
#include <vector>

#include "tools/ArchiveWriter.h"

namespace datakit {

// Writes what the folder holds under the real folder `out` (nothing when
// the source has no "effects" folder) and adds the particle descriptions
// to the archive's members. False with the reason at the first failure.
bool WriteDemoEffects(const std::string& source, const std::string& out, std::vector<ArchiveMember>* members,
                      std::string* error);

}  // namespace datakit
