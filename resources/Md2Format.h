// The MD2 model file layout (version 8): header, texture coordinate,
// triangle and frame records, each read and written field by field. The
// reader (CMd2Reader) and the data kit's writer share these definitions.
#pragma once

#include <cstdint>
#include <string>

#include "core/LittleEndian.h"

namespace md2 {

constexpr int32_t kVersion = 8;
constexpr size_t kHeaderSize = 68;
constexpr size_t kSkinNameSize = 64;
constexpr size_t kTexCoordSize = 4;
constexpr size_t kTriangleSize = 12;
constexpr size_t kFrameNameSize = 16;
constexpr size_t kFrameHeaderSize = 40;  // scale, translate, name
constexpr size_t kFrameVertexSize = 4;

// The 68-byte header at offset 0, seventeen little-endian ints.
struct Header {
    int32_t ident = 0;
    int32_t version = 0;
    int32_t skinWidth = 0;
    int32_t skinHeight = 0;
    int32_t frameSize = 0;
    int32_t numSkins = 0;
    int32_t numVertices = 0;
    int32_t numTexCoords = 0;
    int32_t numTriangles = 0;
    int32_t numCommands = 0;
    int32_t numFrames = 0;
    int32_t offsetSkins = 0;
    int32_t offsetTexCoords = 0;
    int32_t offsetTriangles = 0;
    int32_t offsetFrames = 0;
    int32_t offsetCommands = 0;
    int32_t offsetEnd = 0;
};

struct TexCoord {
    int16_t s = 0, t = 0;
};

struct Triangle {
    uint16_t vertex[3] = {0, 0, 0};
    uint16_t texCoord[3] = {0, 0, 0};
};

// The fixed part of a frame record; frame vertices (x, y, z, normal index as
// bytes) follow it.
struct FrameHeader {
    float scale[3] = {1, 1, 1};
    float translate[3] = {0, 0, 0};
    std::string name;  // at most 15 characters on disk
};

struct FrameVertex {
    uint8_t x = 0, y = 0, z = 0, normal = 0;
};

// Each Read returns false (and leaves the cursor where it failed) when the
// record does not fit in what remains.
bool ReadHeader(le::ByteCursor& in, Header& h);
void WriteHeader(le::ByteSink& out, const Header& h);
bool ReadTexCoord(le::ByteCursor& in, TexCoord& t);
void WriteTexCoord(le::ByteSink& out, const TexCoord& t);
bool ReadTriangle(le::ByteCursor& in, Triangle& t);
void WriteTriangle(le::ByteSink& out, const Triangle& t);
bool ReadFrameHeader(le::ByteCursor& in, FrameHeader& f);
void WriteFrameHeader(le::ByteSink& out, const FrameHeader& f);
bool ReadFrameVertex(le::ByteCursor& in, FrameVertex& v);
void WriteFrameVertex(le::ByteSink& out, const FrameVertex& v);

}  // namespace md2
