// Models built from boxes, for the demo's creatures: the box corners and
// faces, and a BVM model made of frames of the same boxes in other poses.
#pragma once

#include <array>
#include <vector>

#include "tools/BvmWriter.h"

namespace datakit {

struct KitVec {
    float x, y, z;
};

// A box: centre x and z, bottom y, half sizes x and z, height.
struct KitBox {
    float cx, y0, cz, hx, hz, h;
};

// Corner i of a box: bit 0 chooses +x, bit 1 the top, bit 2 +z.
KitVec BoxCorner(const KitBox& b, int i);

// The six faces as corner quads (corner numbers 0-7) and their outward
// normals.
extern const std::array<std::array<int, 4>, 6> kBoxFaces;
extern const std::array<KitVec, 6> kBoxNormals;

// The triangles of a box's faces, both windings (so a box looks solid from
// every side whatever the cull mode), as corner numbers; the face of each
// triangle goes to faceOfTriangle when given.
std::vector<std::array<int, 3>> BoxTriangles(std::vector<int>* faceOfTriangle);

// Places a point (and a normal) of the model's own axes in the file.
using KitAxes = KitVec (*)(const KitVec& p);

// A BVM of boxes: frames[f][b] is box b in frame f (every frame has the same
// boxes); box b samples the skin along the row skinRows[b] (v, 0 at the
// top) with u from 0.1 to 0.9 across each face. Points and normals go
// through `axes`; the centre and radius hold every frame.
BvmWriterModel BvmFromBoxFrames(const std::vector<std::vector<KitBox>>& frames, const std::vector<float>& skinRows,
                                const std::vector<bvm::AnimRecord>& anims, KitAxes axes);

}  // namespace datakit
