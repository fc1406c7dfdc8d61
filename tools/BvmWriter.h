// Writes BVM model files for fixtures and the demo, using the same record
// definitions as the engine's reader.
#pragma once

#include <cstdint>
#include <vector>

#include "resources/BvmFormat.h"

struct BvmWriterModel {
    float center[3] = {0, 0, 0};
    float radius = 1.0f;
    std::vector<uint16_t> indices;   // three per triangle
    std::vector<float> texCoords;    // (u, v) per corner
    std::vector<float> normals;      // (x, y, z) per corner
    std::vector<bvm::AnimRecord> anims;
    std::vector<std::vector<float>> frames;  // (x, y, z) per vertex
    uint32_t headerSize = bvm::kHeaderRecordSize;  // bytes of the header record stored (1 to 136)
};

// The file image: header size, header record (its first headerSize bytes),
// indices, texture coordinates, normals, animation records, frames.
std::vector<uint8_t> EncodeBvm(const BvmWriterModel& model);

// A small model with one triangle (3 vertices) and frameCount frames; frame
// i moves every vertex by i along x. Animations are added by the caller.
BvmWriterModel MakeBvmTriangle(int frameCount);
