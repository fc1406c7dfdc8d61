// Writes DirectX `.x` meshes in text form for fixtures and the demo: one
// mesh with optional normals and texture coordinates and a material list.
#pragma once

#include <array>
#include <string>
#include <vector>

struct XFileMaterial {
    std::array<float, 4> diffuse{1, 1, 1, 1};
    float power = 0;
    std::array<float, 3> specular{0, 0, 0};
    std::array<float, 3> emissive{0, 0, 0};
    std::string texture;  // empty: no TextureFilename
};

struct XFileMesh {
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 3>> normals;    // empty, or one per position
    std::vector<std::array<float, 2>> texCoords;  // empty, or one per position
    std::vector<std::array<unsigned, 3>> faces;
    std::vector<unsigned> faceMaterials;  // one per face when there are materials
    std::vector<XFileMaterial> materials;
};

// The text of the file ("xof 0303txt 0032" header).
std::string FormatXFileText(const XFileMesh& mesh);

// A flat grid of (cells x cells) quads in the x-z plane, two triangles a
// quad, spanning -1..1, with normals and texture coordinates and one white
// material using the texture (when given).
XFileMesh MakeXGrid(int cells, const std::string& texture = "");

// The same mesh in the binary token form ("xof 0303bin 0032").
std::string FormatXFileBinary(const XFileMesh& mesh);
