// The data kit's particle descriptions: a description source (UTF-8 with
// any line ends) becomes the game's file (8-bit text, CR LF line ends)
// once the engine's own compiler has taken it and it fits the 5000 bytes
// the engine reads.
#pragma once

#include <string>

namespace datakit {

// The file's bytes; false with the reason in *error (the compiler's
// message, or the size) when the description would not work in the game.
bool MakeParticleDescriptionFile(const std::string& source, std::string* file, std::string* error);

}  // namespace datakit
