// Builds a runnable game folder from a source folder of the demo's kind:
//   textures.kit   the generated textures (see GeneratedTextures.h), which
//                  also give "data\textures.txt"
//   script\...     scripts as UTF-8 sources, written as UTF-16 text to the
//                  same place and packed into "data\resource.dat"
//   effects\...    skies, sprites, weathers and particle descriptions
//                  (see DemoEffects.h)
//   files\...      anything else, copied as it is
// The program itself is placed by the build.
#pragma once

#include <string>

namespace datakit {

// Writes the folder `out` from the source folder `source` (real paths),
// afresh: a file an earlier build wrote there that is no longer in the
// sources is removed, and files the kit never wrote stay (FolderRefresh.h).
// False with the reason in *error at the first failure (`out` unchanged).
bool BuildDemoFolder(const std::string& source, const std::string& out, std::string* error);

}  // namespace datakit
