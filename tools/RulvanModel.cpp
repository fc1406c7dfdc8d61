// The dog's boxes, pose by pose.
#include "tools/RulvanModel.h"

#include <cmath>
#include <vector>

#include "tools/BoxModelKit.h"

namespace datakit {
namespace {

constexpr float kTwoPi = 6.2831853f;

// What changes from pose to pose. Legs: z swing of the front and hind
// pairs (opposite sides swing opposite ways), lift of all feet.
struct DogPose {
    float swing = 0;     // leg swing (front left and hind right forward)
    float lift = 0;      // feet off the ground
    float bob = 0;       // body up and down
    float headDip = 0;   // head down (sniffing) or up
    float wag = 0;       // tail to the side
    float sit = 0;       // 0 standing, 1 sitting
    float peeLeg = 0;    // 0 down, 1 the right hind leg raised to the side
};

// The parts in our axes (y up, nose toward -z), in the order of kSkinRows.
std::vector<KitBox> DogBoxes(const DogPose& p) {
    const float body = 0.55f + p.bob - 0.25f * p.sit;
    const float head = 0.85f + p.bob + p.headDip;
    const float hindDrop = 0.3f * p.sit;
    return {
        {0.0f, body, 0.0f, 0.28f, 0.75f, 0.5f},                               // body
        {0.0f, head, -0.95f, 0.22f, 0.25f, 0.42f},                            // head
        {0.0f, head + 0.05f, -1.32f, 0.12f, 0.14f, 0.2f},                     // snout
        {0.0f, head + 0.17f, -1.47f, 0.05f, 0.03f, 0.07f},                    // nose
        {-0.15f, head + 0.4f, -0.9f, 0.06f, 0.06f, 0.18f},                    // left ear
        {0.15f, head + 0.4f, -0.9f, 0.06f, 0.06f, 0.18f},                     // right ear
        {-0.18f, p.lift, -0.55f + p.swing, 0.08f, 0.08f, 0.6f + p.bob},       // front left leg
        {0.18f, p.lift, -0.55f - p.swing, 0.08f, 0.08f, 0.6f + p.bob},        // front right leg
        {-0.18f, p.lift, 0.55f - p.swing + 0.2f * p.sit, 0.08f, 0.08f + 0.1f * p.sit, 0.6f - hindDrop},  // hind left
        {0.18f + 0.3f * p.peeLeg, p.lift + 0.3f * p.peeLeg, 0.55f + p.swing + 0.2f * p.sit, 0.08f,
         0.08f + 0.1f * p.sit, 0.6f - hindDrop - 0.15f * p.peeLeg},        // hind right
        {p.wag, body + 0.4f - 0.2f * p.sit, 0.85f, 0.05f, 0.12f, 0.35f},       // tail, up
    };
}

// Skin rows: the head light, the body and legs mid, ears and tail dark, the
// nose darkest.
const std::vector<float> kSkinRows = {0.45f, 0.2f, 0.3f, 0.97f, 0.8f, 0.8f, 0.55f, 0.55f, 0.55f, 0.55f, 0.75f};

// Ours to the model's: x mirrored, y and z swapped (z up, nose toward -y).
KitVec ModelAxes(const KitVec& p) { return {-p.x, p.z, p.y}; }

void AddCycle(std::vector<std::vector<KitBox>>& frames, int count, float stride, float bob, float lift) {
    for (int i = 0; i < count; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(count);
        DogPose p;
        p.swing = stride * std::sin(a);
        p.bob = bob * std::fabs(std::cos(a));
        p.lift = lift * std::fabs(std::sin(a));
        p.wag = 0.06f * std::sin(a);
        frames.push_back(DogBoxes(p));
    }
}

}  // namespace

BvmWriterModel MakeRulvanModel() {
    std::vector<std::vector<KitBox>> frames;
    frames.push_back(DogBoxes(DogPose{}));                           // 0 stand
    AddCycle(frames, 8, 0.35f, 0.06f, 0.08f);                        // 1-8 run
    DogPose tuck;
    tuck.lift = 0.25f;
    tuck.headDip = 0.1f;
    frames.push_back(DogBoxes(tuck));                                // 9-10 jump
    tuck.swing = 0.2f;
    frames.push_back(DogBoxes(tuck));
    DogPose sit;
    sit.sit = 1.0f;
    sit.headDip = 0.1f;
    frames.push_back(DogBoxes(sit));                                 // 11 sit
    for (int i = 0; i < 4; ++i) {                                    // 12-15 pee
        DogPose pee;
        pee.peeLeg = 1.0f;
        pee.headDip = -0.05f;
        pee.wag = 0.03f * std::sin(kTwoPi * static_cast<float>(i) / 4.0f);
        frames.push_back(DogBoxes(pee));
    }
    for (int i = 0; i < 4; ++i) {                                    // 16-19 idle
        DogPose idle;
        idle.wag = 0.18f * std::sin(kTwoPi * static_cast<float>(i) / 4.0f);
        idle.headDip = i == 2 ? -0.04f : 0.0f;
        frames.push_back(DogBoxes(idle));
    }
    AddCycle(frames, 16, 0.22f, 0.03f, 0.05f);                       // 20-35 walk
    const std::vector<bvm::AnimRecord> anims = {{"STAND", 0, 0, 1}, {"RUN", 1, 8, 8},   {"JUMP", 9, 10, 2},
                                                {"SIT", 11, 11, 1}, {"PEE", 12, 15, 4}, {"IDLE", 16, 19, 4},
                                                {"WALK", 20, 35, 16}};
    return BvmFromBoxFrames(frames, kSkinRows, anims, &ModelAxes);
}

}  // namespace datakit
