// The demo's walking figure and bouncing box, built from boxes frame by
// frame. Faces are written in both windings so the models look solid from
// every side whatever the cull mode.
#include "tools/DemoWorldModels.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace datakit {

namespace {

struct Vec {
    float x, y, z;
};

// A box: centre x and z, bottom y, half sizes x and z, height.
struct Box {
    float cx, y0, cz, hx, hz, h;
};

// Corner i of a box: bit 0 chooses +x, bit 1 the top, bit 2 +z.
Vec Corner(const Box& b, int i) {
    return {b.cx + ((i & 1) ? b.hx : -b.hx), b.y0 + ((i & 2) ? b.h : 0.0f), b.cz + ((i & 4) ? b.hz : -b.hz)};
}

// The six faces as corner quads, with their outward normals.
constexpr std::array<std::array<int, 4>, 6> kFaces = {{{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                                       {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}}};
constexpr std::array<Vec, 6> kNormals = {{{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}}};

// Triangles of a box's faces, both windings, as corner numbers 0-7.
std::vector<std::array<int, 3>> BoxTriangles(std::vector<int>* faceOfTriangle) {
    std::vector<std::array<int, 3>> out;
    for (size_t f = 0; f < kFaces.size(); ++f) {
        const auto& q = kFaces[f];
        using Tri = std::array<int, 3>;
        for (const Tri& t : {Tri{q[0], q[1], q[2]}, Tri{q[0], q[2], q[3]}, Tri{q[2], q[1], q[0]}, Tri{q[3], q[2], q[0]}}) {
            out.push_back(t);
            if (faceOfTriangle) faceOfTriangle->push_back(static_cast<int>(f));
        }
    }
    return out;
}

// The figure's parts in one pose, its front toward -z: legs swing by
// `stride` (z offset), the right arm is raised by `wave`.
std::vector<Box> FigurePose(float stride, float wave, float bob) {
    const float armSwing = -0.6f * stride;
    return {
        {-0.18f, 0.0f, stride, 0.12f, 0.12f, 0.9f},                        // left leg
        {0.18f, 0.0f, -stride, 0.12f, 0.12f, 0.9f},                        // right leg
        {0.0f, 0.9f + bob, 0.0f, 0.3f, 0.18f, 0.7f},                       // body
        {0.0f, 1.65f + bob, 0.0f, 0.15f, 0.15f, 0.3f},                     // head
        {-0.42f, 0.95f + bob, armSwing, 0.09f, 0.09f, 0.6f},               // left arm
        {0.42f + 0.15f * wave, 0.95f + bob + 0.55f * wave, -armSwing, 0.09f, 0.09f, 0.6f},  // right arm
        {0.0f, 1.74f + bob, -0.19f, 0.05f, 0.05f, 0.08f},                  // nose, on the front
    };
}

// Skin rows (in pixels of the 64 square skin) for each part: legs, body,
// head, arms, nose.
constexpr std::array<int, 7> kPartRow = {52, 52, 28, 6, 40, 40, 28};

Md2WriterFrame EncodeFrame(const std::string& name, const std::vector<Box>& parts) {
    // File axes: x as ours, y = -our z, z = our y (the reader turns them back).
    std::vector<Vec> file;
    for (const Box& b : parts) {
        for (int i = 0; i < 8; ++i) {
            const Vec p = Corner(b, i);
            file.push_back({p.x, -p.z, p.y});
        }
    }
    Md2WriterFrame frame;
    frame.name = name;
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (const Vec& v : file) {
        const float c[3] = {v.x, v.y, v.z};
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], c[a]);
            hi[a] = std::max(hi[a], c[a]);
        }
    }
    for (int a = 0; a < 3; ++a) {
        frame.translate[a] = lo[a];
        frame.scale[a] = hi[a] > lo[a] ? (hi[a] - lo[a]) / 255.0f : 1.0f / 255.0f;
    }
    for (const Vec& v : file) {
        const float c[3] = {v.x, v.y, v.z};
        uint8_t q[3];
        for (int a = 0; a < 3; ++a) {
            q[a] = static_cast<uint8_t>(std::lround(std::clamp((c[a] - lo[a]) / frame.scale[a], 0.0f, 255.0f)));
        }
        frame.vertices.push_back({q[0], q[1], q[2], 0});
    }
    return frame;
}

}  // namespace

Md2WriterModel MakeWalkerModel() {
    Md2WriterModel m;
    m.skins = {"texture\\walker.dds"};
    const std::vector<std::array<int, 3>> box = BoxTriangles(nullptr);
    const size_t partCount = FigurePose(0, 0, 0).size();
    for (size_t p = 0; p < partCount; ++p) {
        for (int i = 0; i < 8; ++i) {
            const int16_t s = static_cast<int16_t>((i & 1) ? 56 : 8);
            const int16_t t = static_cast<int16_t>(kPartRow[p] + ((i & 2) ? -4 : 4));
            m.texCoords.push_back({s, t});
        }
        for (const auto& tri : box) {
            md2::Triangle t;
            for (int c = 0; c < 3; ++c) {
                t.vertex[c] = static_cast<uint16_t>(p * 8 + static_cast<size_t>(tri[static_cast<size_t>(c)]));
                t.texCoord[c] = t.vertex[c];
            }
            m.triangles.push_back(t);
        }
    }
    m.frames.push_back(EncodeFrame("stand01", FigurePose(0, 0, 0)));
    m.frames.push_back(EncodeFrame("stand02", FigurePose(0, 0, -0.03f)));
    for (int i = 0; i < 4; ++i) {
        const float stride = 0.25f * std::cos(static_cast<float>(i) * 1.5707963f);  // left, pass, right, pass
        const std::string name = "walk0" + std::to_string(i + 1);
        m.frames.push_back(EncodeFrame(name, FigurePose(stride, 0, std::fabs(stride) * -0.1f)));
    }
    m.frames.push_back(EncodeFrame("wave01", FigurePose(0, 1.0f, 0)));
    m.frames.push_back(EncodeFrame("wave02", FigurePose(0, 0.6f, 0)));
    m.frames.push_back(EncodeFrame("end", FigurePose(0, 0, 0)));
    return m;
}

BvmWriterModel MakeBoxModel() {
    BvmWriterModel m;
    std::vector<int> faces;
    const std::vector<std::array<int, 3>> box = BoxTriangles(&faces);
    for (size_t t = 0; t < box.size(); ++t) {
        const Vec& n = kNormals[static_cast<size_t>(faces[t])];
        for (int c = 0; c < 3; ++c) {
            const int corner = box[t][static_cast<size_t>(c)];
            m.indices.push_back(static_cast<uint16_t>(corner));
            // Each face shows the whole skin: u and v from the corner's place on the face.
            const auto& q = kFaces[static_cast<size_t>(faces[t])];
            const int at = static_cast<int>(std::find(q.begin(), q.end(), corner) - q.begin());
            m.texCoords.push_back((at == 1 || at == 2) ? 1.0f : 0.0f);
            m.texCoords.push_back(at >= 2 ? 1.0f : 0.0f);
            m.normals.insert(m.normals.end(), {n.x, n.y, n.z});
        }
    }
    // Frame 0 rests, frames 1-4 squash, rest, stretch, rest.
    const float widths[5] = {1.0f, 1.2f, 1.0f, 0.85f, 1.0f};
    const float heights[5] = {1.0f, 0.7f, 1.0f, 1.25f, 1.0f};
    for (int f = 0; f < 5; ++f) {
        const Box b{0.0f, 0.0f, 0.0f, 0.75f * widths[f], 0.75f * widths[f], 1.5f * heights[f]};
        std::vector<float> points;
        for (int i = 0; i < 8; ++i) {
            const Vec p = Corner(b, i);
            points.insert(points.end(), {p.x, p.y, p.z});
        }
        m.frames.push_back(points);
    }
    m.center[1] = 0.75f;
    m.radius = 1.3f;
    m.anims.push_back({"IDLE", 0, 0, 1});
    m.anims.push_back({"BOUNCE", 1, 4, 4});
    return m;
}

bool WriteDemoModels(const std::string& out, std::string* error) {
    if (!SaveBytes(out + "/model/walker.md2", EncodeMd2(MakeWalkerModel()))) {
        *error = "cannot write model\\walker.md2";
        return false;
    }
    if (!SaveBytes(out + "/model/box.bvm", EncodeBvm(MakeBoxModel()))) {
        *error = "cannot write model\\box.bvm";
        return false;
    }
    return true;
}

}  // namespace datakit
