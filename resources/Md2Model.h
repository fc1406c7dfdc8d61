// The in-memory MD2 model: decoded frames, the shared texture coordinates and
// triangles, and the named animations formed by grouping frame names.
#pragma once

#include <string>
#include <vector>

// Frames start up to (not including) end. start may be -1 when a group's
// numbering starts at 0.
struct Md2Anim {
    std::string name;
    int start = 0;
    int end = 0;
};

struct Md2Model {
    int frameCount = 0;
    int vertexCount = 0;
    int texCoordCount = 0;
    int triangleCount = 0;
    std::vector<Md2Anim> anims;
    std::vector<std::string> frameNames;
    std::vector<std::vector<float>> framePoints;  // per frame: vertexCount x (x, y, z)
    std::vector<float> texCoords;                 // texCoordCount x (u, v)
    std::vector<int> triangles;                   // triangleCount x (3 vertex, 3 tex coord indices)
};

// Splits a frame name into its group name and number: the first digit among
// the last two characters starts the number and cuts the name there.
// "stand01" -> ("stand", 1), "pain101" -> ("pain1", 1), "base" -> ("base", 0).
void SplitMd2FrameName(const std::string& name, std::string& group, int& number);

// Groups frame names (in file order) into animations. Consecutive frames of
// one group form an animation; the last frame of the file closes the last
// group and belongs to none.
std::vector<Md2Anim> GroupMd2Frames(const std::vector<std::string>& frameNames);
