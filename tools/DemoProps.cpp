// The tree, the bowl and the bone.
#include "tools/DemoProps.h"

#include <vector>

#include "tools/BoxModelKit.h"
#include "tools/KitFiles.h"
#include "tools/Md2Writer.h"

namespace datakit {
namespace {

// Models three props as lists of boxes and saves them under the output folder. The tree becomes a
// mesh through AddBox and is written as X file text; the bowl and bone go through BvmFromBoxFrames
// and are saved as encoded bytes. A box is its centre in x, its bottom in y, its centre in z, then
// half its width, half its depth and its full height.
constexpr unsigned kBark = 0, kLeaves = 1;

// One box into the mesh: four corners a face (their own normal), two
// triangles a face, both windings.
void AddBox(XFileMesh& m, const KitBox& b, unsigned material) {
    for (size_t f = 0; f < kBoxFaces.size(); ++f) {
        // Taken before this face's corners go in, so its triangles index them: with base 24, {0,
        // 2, 3} becomes 24, 26, 27.
        const unsigned base = static_cast<unsigned>(m.positions.size());
        const KitVec& n = kBoxNormals[f];
        for (size_t c = 0; c < 4; ++c) {
            const KitVec p = BoxCorner(b, kBoxFaces[f][c]);
            m.positions.push_back({p.x, p.y, p.z});
            m.normals.push_back({n.x, n.y, n.z});
            m.texCoords.push_back({(c == 1 || c == 2) ? 1.0f : 0.0f, c >= 2 ? 1.0f : 0.0f});
        }
        // The last two triangles repeat the first two in reverse order, so the face shows from
        // either side under back-face culling.
        for (const std::array<unsigned, 3>& t : {std::array<unsigned, 3>{0, 1, 2}, {0, 2, 3}, {2, 1, 0}, {3, 2, 0}}) {
            m.faces.push_back({base + t[0], base + t[1], base + t[2]});
            m.faceMaterials.push_back(material);
        }
    }
}

KitVec SameAxes(const KitVec& p) { return p; }

}  // namespace

XFileMesh MakeTreeMesh() {
    XFileMesh m;
    // The textures sit beside the model (the demo's texture kit makes them);
    // a tint needs a textured subset to show on.
    XFileMaterial bark;
    bark.texture = "bark.dds";
    XFileMaterial leaves;
    leaves.texture = "leaves.dds";
    // The order must match kBark and kLeaves, which index this list.
    m.materials = {bark, leaves};
    AddBox(m, {0.0f, 0.0f, 0.0f, 0.3f, 0.3f, 2.2f}, kBark);
    // Each tier starts 0.1 or more below the top of the box under it, so no gap shows: the trunk
    // ends at 2.2, this tier runs from 1.8 to 3.2, and the top one ends at 5.0.
    AddBox(m, {0.0f, 1.8f, 0.0f, 1.6f, 1.6f, 1.4f}, kLeaves);
    AddBox(m, {0.0f, 3.1f, 0.0f, 1.15f, 1.15f, 1.1f}, kLeaves);
    AddBox(m, {0.0f, 4.1f, 0.0f, 0.65f, 0.65f, 0.9f}, kLeaves);
    return m;
}

BvmWriterModel MakeBowlModel() {
    // Four walls round a low pool of water; one frame.
    const std::vector<KitBox> bowl = {
        {0.0f, 0.0f, -0.55f, 0.6f, 0.06f, 0.3f}, {0.0f, 0.0f, 0.55f, 0.6f, 0.06f, 0.3f},
        {-0.55f, 0.0f, 0.0f, 0.06f, 0.5f, 0.3f}, {0.55f, 0.0f, 0.0f, 0.06f, 0.5f, 0.3f},
        {0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.22f},
    };
    // One skin row for each box in order, so the water must stay last to get 0.85.
    return BvmFromBoxFrames({bowl}, {0.15f, 0.15f, 0.15f, 0.15f, 0.85f}, {{"IDLE", 0, 0, 1}}, &SameAxes);
}

BvmWriterModel MakeBoneModel() {
    const std::vector<KitBox> bone = {
        {0.0f, 0.05f, 0.0f, 0.08f, 0.4f, 0.14f},
        {-0.1f, 0.0f, -0.45f, 0.1f, 0.1f, 0.22f}, {0.1f, 0.0f, -0.45f, 0.1f, 0.1f, 0.22f},
        {-0.1f, 0.0f, 0.45f, 0.1f, 0.1f, 0.22f},  {0.1f, 0.0f, 0.45f, 0.1f, 0.1f, 0.22f},
    };
    // The knobs reach from -0.55 to 0.55 in z, and the shaft's ends at 0.4 sink into them.
    return BvmFromBoxFrames({bone}, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, {{"IDLE", 0, 0, 1}}, &SameAxes);
}

bool WriteDemoProps(const std::string& out, std::string* error) {
    const struct {
        // Kept with backslashes for the error text; ToRealRelative makes the path on disk.
        const char* name;
        std::vector<uint8_t> bytes;
    } files[] = {{kBowlModel, EncodeBvm(MakeBowlModel())}, {kBoneModel, EncodeBvm(MakeBoneModel())}};
    for (const auto& f : files) {
        if (!SaveBytes(out + "/" + ToRealRelative(f.name), f.bytes)) {
            *error = std::string("cannot write ") + f.name;
            return false;
        }
    }
    if (!WriteWholeFile(out + "/" + ToRealRelative(kTreeModel), FormatXFileText(MakeTreeMesh()))) {
        *error = std::string("cannot write ") + kTreeModel;
        return false;
    }
    return true;
}

}  // namespace datakit
