// Box geometry and box-built BVM models.
#include "tools/BoxModelKit.h"

#include <algorithm>
#include <cmath>

namespace datakit {

// Turns lists of boxes into an indexed, animated model. The face table gives the triangles, which
// are built once and repeated for each box with its indices shifted, while the vertices are
// written frame by frame from BoxCorner. Both sides rely on the same numbering, eight corners per
// box in box order, so the tables, BoxCorner and the index formula must change together.
const std::array<std::array<int, 4>, 6> kBoxFaces = {
    {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}}};
// Entry f belongs to face f of kBoxFaces, so the two tables must keep the same order.
const std::array<KitVec, 6> kBoxNormals = {{{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}}};

KitVec BoxCorner(const KitBox& b, int i) {
    return {b.cx + ((i & 1) ? b.hx : -b.hx), b.y0 + ((i & 2) ? b.h : 0.0f), b.cz + ((i & 4) ? b.hz : -b.hz)};
}

std::vector<std::array<int, 3>> BoxTriangles(std::vector<int>* faceOfTriangle) {
    std::vector<std::array<int, 3>> out;
    for (size_t f = 0; f < kBoxFaces.size(); ++f) {
        const auto& q = kBoxFaces[f];
        using Tri = std::array<int, 3>;
        // The first two split the quad along the diagonal from q[0] to q[2]; the last two are the
        // same triangles reversed. Six faces with four triangles each make 24 per box.
        for (const Tri& t : {Tri{q[0], q[1], q[2]}, Tri{q[0], q[2], q[3]}, Tri{q[2], q[1], q[0]}, Tri{q[3], q[2], q[0]}}) {
            out.push_back(t);
            if (faceOfTriangle) faceOfTriangle->push_back(static_cast<int>(f));
        }
    }
    return out;
}

namespace {

// The corners' skin coordinates: across the face, on the part's row.
void AddCornerUv(BvmWriterModel& m, int face, int corner, float row) {
    const auto& q = kBoxFaces[static_cast<size_t>(face)];
    // The position of the corner within its face, not its number, chooses u: positions 0 and 3 get
    // 0.1, positions 1 and 2 get 0.9. The corner must belong to the face, as it does for triangles
    // from BoxTriangles.
    const int at = static_cast<int>(std::find(q.begin(), q.end(), corner) - q.begin());
    m.texCoords.push_back((at == 1 || at == 2) ? 0.9f : 0.1f);
    m.texCoords.push_back(row);
}

void Bound(BvmWriterModel& m) {
    // The limits start inverted so that the first point replaces them. With no points at all they
    // cancel out, giving centre 0 and radius 0.
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (const auto& frame : m.frames) {
        for (size_t i = 0; i + 2 < frame.size(); i += 3) {
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], frame[i + static_cast<size_t>(a)]);
                hi[a] = std::max(hi[a], frame[i + static_cast<size_t>(a)]);
            }
        }
    }
    // The radius needs a second pass, since the centre is known only once every frame has been
    // measured.
    float r2 = 0;
    for (int a = 0; a < 3; ++a) m.center[a] = (lo[a] + hi[a]) * 0.5f;
    for (const auto& frame : m.frames) {
        for (size_t i = 0; i + 2 < frame.size(); i += 3) {
            const float dx = frame[i] - m.center[0], dy = frame[i + 1] - m.center[1], dz = frame[i + 2] - m.center[2];
            r2 = std::max(r2, dx * dx + dy * dy + dz * dz);
        }
    }
    m.radius = std::sqrt(r2);
}

}  // namespace

BvmWriterModel BvmFromBoxFrames(const std::vector<std::vector<KitBox>>& frames, const std::vector<float>& skinRows,
                                const std::vector<bvm::AnimRecord>& anims, KitAxes axes) {
    BvmWriterModel m;
    if (frames.empty()) return m;
    std::vector<int> faces;
    const std::vector<std::array<int, 3>> box = BoxTriangles(&faces);
    const size_t parts = frames[0].size();
    for (size_t p = 0; p < parts; ++p) {
        // A box without a row of its own samples the middle of the skin.
        const float row = p < skinRows.size() ? skinRows[p] : 0.5f;
        for (size_t t = 0; t < box.size(); ++t) {
            // The function that places points also turns normals, so it should only swap, flip or
            // rotate axes; an offset would spoil the normals.
            const KitVec n = axes(kBoxNormals[static_cast<size_t>(faces[t])]);
            for (int c = 0; c < 3; ++c) {
                const int corner = box[t][static_cast<size_t>(c)];
                // Corner 5 of box 2 becomes vertex 21. Sixteen bits allow for 8192 boxes.
                m.indices.push_back(static_cast<uint16_t>(p * 8 + static_cast<size_t>(corner)));
                AddCornerUv(m, faces[t], corner, row);
                m.normals.insert(m.normals.end(), {n.x, n.y, n.z});
            }
        }
    }
    for (const auto& pose : frames) {
        std::vector<float> points;
        for (const KitBox& b : pose) {
            // Corners go out in the order 0 to 7, which the indices above depend on.
            for (int i = 0; i < 8; ++i) {
                const KitVec p = axes(BoxCorner(b, i));
                points.insert(points.end(), {p.x, p.y, p.z});
            }
        }
        m.frames.push_back(points);
    }
    m.anims = anims;
    Bound(m);
    return m;
}

}  // namespace datakit
