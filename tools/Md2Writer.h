// Writes MD2 (version 8) model files for fixtures and the demo, using the
// same record definitions as the engine's reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "resources/Md2Format.h"

struct Md2WriterFrame {
    std::string name;  // at most 15 characters are stored
    float scale[3] = {1, 1, 1};
    float translate[3] = {0, 0, 0};
    std::vector<md2::FrameVertex> vertices;  // one per model vertex
};

struct Md2WriterModel {
    int32_t skinWidth = 64;
    int32_t skinHeight = 64;
    std::vector<std::string> skins;  // 63 characters at most each
    std::vector<md2::TexCoord> texCoords;
    std::vector<md2::Triangle> triangles;
    std::vector<Md2WriterFrame> frames;  // every frame has the same vertex count
};

// The file image: header, skins, texture coordinates, triangles, frames (in
// that order; no GL commands).
std::vector<uint8_t> EncodeMd2(const Md2WriterModel& model);

// A small model with one quad (4 vertices, 2 triangles) and one frame per
// name; frame i moves every vertex by i along the file's x axis.
Md2WriterModel MakeMd2Quad(const std::vector<std::string>& frameNames);

// Writes a byte image to a real path, creating folders; false on failure.
bool SaveBytes(const std::string& path, const std::vector<uint8_t>& bytes);
