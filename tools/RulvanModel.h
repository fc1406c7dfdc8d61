// The player's model, made by the data kit from boxes: Rulvan, a dog about
// 1.5 units tall and 2.5 long, as a BVM model in the axes the player's base
// rotation expects (z up, the nose toward -y). Its seven animations, in the
// order the player picks them by index: 0 "STAND", 1 "RUN", 2 "JUMP",
// 3 "SIT", 4 "PEE" (a hind leg raised), 5 "IDLE" (a wagging tail), 6 "WALK".
// The skin "rulvan\rulvan.dds" is a texture of the demo's texture kit, light
// at the top (head) to dark at the bottom (nose).
#pragma once

#include "tools/BvmWriter.h"

namespace datakit {

constexpr const char* kRulvanModel = "rulvan\\rulvan.bvm";

BvmWriterModel MakeRulvanModel();

}  // namespace datakit
