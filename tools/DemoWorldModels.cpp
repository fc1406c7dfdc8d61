// The demo's walking figure and bouncing box, built from boxes frame by
// frame. Faces are written in both windings so the models look solid from
// every side whatever the cull mode.
#include "tools/DemoWorldModels.h"

#include "tools/BoxModelKit.h"
#include "tools/RulvanModel.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace datakit {

namespace {

// The figure's parts in one pose, its front toward -z: legs swing by
// `stride` (z offset), the right arm is raised by `wave`.
std::vector<KitBox> FigurePose(float stride, float wave, float bob) {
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

Md2WriterFrame EncodeFrame(const std::string& name, const std::vector<KitBox>& parts) {
    // File axes: x as ours, y = -our z, z = our y (the reader turns them back).
    std::vector<KitVec> file;
    for (const KitBox& b : parts) {
        for (int i = 0; i < 8; ++i) {
            const KitVec p = BoxCorner(b, i);
            file.push_back({p.x, -p.z, p.y});
        }
    }
    Md2WriterFrame frame;
    frame.name = name;
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (const KitVec& v : file) {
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
    for (const KitVec& v : file) {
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
        const KitVec& n = kBoxNormals[static_cast<size_t>(faces[t])];
        for (int c = 0; c < 3; ++c) {
            const int corner = box[t][static_cast<size_t>(c)];
            m.indices.push_back(static_cast<uint16_t>(corner));
            // Each face shows the whole skin: u and v from the corner's place on the face.
            const auto& q = kBoxFaces[static_cast<size_t>(faces[t])];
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
        const KitBox b{0.0f, 0.0f, 0.0f, 0.75f * widths[f], 0.75f * widths[f], 1.5f * heights[f]};
        std::vector<float> points;
        for (int i = 0; i < 8; ++i) {
            const KitVec p = BoxCorner(b, i);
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

namespace {
KitVec SameAxes(const KitVec& p) { return p; }
}  // namespace

BvmWriterModel MakeGreeterModel() {
    const std::vector<std::vector<KitBox>> frames = {FigurePose(0, 0, 0),    FigurePose(0, 0, -0.03f),
                                                     FigurePose(0, 1.0f, 0), FigurePose(0, 0.6f, 0),
                                                     FigurePose(0, 1.0f, 0), FigurePose(0, 0.3f, -0.05f)};
    std::vector<float> rows;
    for (const int row : kPartRow) rows.push_back(static_cast<float>(row) / 64.0f);
    return BvmFromBoxFrames(frames, rows, {{"STAND", 0, 1, 2}, {"WAVE", 2, 4, 3}, {"BOW", 5, 5, 1}}, &SameAxes);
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
    if (!SaveBytes(out + "/model/greeter.bvm", EncodeBvm(MakeGreeterModel()))) {
        *error = "cannot write model\\greeter.bvm";
        return false;
    }
    if (!SaveBytes(out + "/rulvan/rulvan.bvm", EncodeBvm(MakeRulvanModel()))) {
        *error = "cannot write rulvan\\rulvan.bvm";
        return false;
    }
    return true;
}

}  // namespace datakit
