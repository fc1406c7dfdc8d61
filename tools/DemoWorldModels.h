// The demo's animated models, made by the data kit from boxes: a walking
// figure (MD2, animations "stand", "walk" and "wave") and a bouncing box
// (BVM, animations "IDLE" and "BOUNCE") and the greeter (BVM, the walking
// figure's boxes). Their skins are generated textures
// of the demo's texture kit, which the scripts put on them.
#pragma once

#include <string>

#include "tools/BvmWriter.h"
#include "tools/Md2Writer.h"

namespace datakit {

// Where the demo's category file finds them.
constexpr const char* kWalkerModel = "model\\walker.md2";
constexpr const char* kBoxModel = "model\\box.bvm";
constexpr const char* kGreeterModel = "model\\greeter.bvm";

// A figure about 2 units tall standing on its origin, its face (a nose)
// toward -z, which the engine turns to the entity's heading: body, head, two
// arms and two legs. Frames stand01-02, walk01-04, wave01-02 and a last
// frame "end" that closes the last animation.
Md2WriterModel MakeWalkerModel();

// A 1.5 unit box resting on its origin; "IDLE" is its first frame, "BOUNCE"
// squashes and stretches it over four frames.
BvmWriterModel MakeBoxModel();

// The greeter: the figure's boxes as a BVM, which can be tinted: "STAND"
// (two frames of breathing), "WAVE" (three) and "BOW" (one).
BvmWriterModel MakeGreeterModel();

// Writes the models under the real folder `out`; false with the reason in
// *error at the first failure.
bool WriteDemoModels(const std::string& out, std::string* error);

}  // namespace datakit
