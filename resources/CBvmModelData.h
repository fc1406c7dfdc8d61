// The in-memory BVM model and its reader. Every count is checked against the
// bytes left in the file before anything is allocated, and the corner data
// is checked against every frame, so drawing never reads outside an array.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "resources/BvmFormat.h"

struct BvmFrame {
    int vertexCount = 0;
    std::vector<float> points;  // vertexCount x (x, y, z)
};

class CBvmModelData {
public:
    // The shared interpolation buffer holds 10000 vertices.
    static constexpr int kMaxCorners = 10000;

    // Reads the file (a data path); logs the failing step and returns false.
    bool Load(const std::string& path);
    // Decodes a BVM image from memory; path only names the file in messages.
    bool Parse(const uint8_t* data, size_t size, const std::string& path);
    // The first animation whose name equals name exactly, else 0 (logged).
    int FindAnim(const std::string& name) const;
    // Creates count empty frame slots; a second call is refused and logged.
    void SetFrameCount(int count);
    void Free();

    bvm::HeaderRecord header;
    std::vector<uint16_t> indices;
    std::vector<float> texCoords;  // U x (u, v)
    std::vector<float> normals;    // N x (x, y, z)
    std::vector<bvm::AnimRecord> anims;
    std::vector<BvmFrame> frames;
    bool frameCountSet = false;

private:
    bool ReadHeader(le::ByteCursor& in, const std::string& path);
    bool ReadCorners(le::ByteCursor& in, const std::string& path);
    bool ReadAnims(le::ByteCursor& in, const std::string& path);
    bool ReadFrames(le::ByteCursor& in, const std::string& path);
    bool Validate(const std::string& path) const;
};
