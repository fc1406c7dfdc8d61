// The demo's props that Rulvan deals with, made by the data kit from boxes:
// the trees he marks ("model\tree.x", a trunk and a crown of three tiers, two
// materials textured with "model\bark.dds" and "model\leaves.dds" of the
// texture kit; the crown is pale so a tint shows on it), the water bowl he
// drinks from ("model\bowl.bvm") and the bone he eats ("model\bone.bvm").
#pragma once

#include <string>

#include "tools/BvmWriter.h"
#include "tools/XFileWriter.h"

namespace datakit {

constexpr const char* kTreeModel = "model\\tree.x";
constexpr const char* kBowlModel = "model\\bowl.bvm";
constexpr const char* kBoneModel = "model\\bone.bvm";

// About 5 units tall, standing on its origin.
XFileMesh MakeTreeMesh();
// A bowl about 1.2 units across with water in it (skin rows: rim, water).
BvmWriterModel MakeBowlModel();
// A bone about 1 unit long lying on the ground.
BvmWriterModel MakeBoneModel();

// Writes the three under the real folder `out`; false with the reason.
bool WriteDemoProps(const std::string& out, std::string* error);

}  // namespace datakit
