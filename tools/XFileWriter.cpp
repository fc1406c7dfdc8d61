// Text `.x` files for the data kit.
#include "tools/XFileWriter.h"

#include <cstdio>

namespace {

// Formats a mesh as `.x` text in a single string, and builds a flat grid mesh that can be passed
// to it. Floats are printed with six decimals, and arrays share one list writer that takes a
// function turning an item into text. Counts are written just before their lists, and the normals,
// texture coordinates and materials appear only when their vectors have entries.
std::string F(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", static_cast<double>(v));
    return buf;
}

template <class List, class Item>
void WriteList(std::string& out, const List& list, Item item) {
    // The separator comes on top of the semicolon that a vector or face item already ends with, so
    // two positions end in ";," and ";;", while plain material indices end in "," and ";". An
    // empty list writes nothing.
    for (size_t i = 0; i < list.size(); ++i) out += "  " + item(list[i]) + (i + 1 < list.size() ? ",\n" : ";\n");
}

void WriteMaterials(std::string& out, const XFileMesh& m) {
    out += " MeshMaterialList {\n  " + std::to_string(m.materials.size()) + ";\n  " +
           std::to_string(m.faces.size()) + ";\n";
    WriteList(out, m.faceMaterials, [](unsigned a) { return std::to_string(a); });
    for (const XFileMaterial& mat : m.materials) {
        // In the doubled semicolons the first ends the colour's last number and the second ends
        // the colour itself; power is a bare number and takes one.
        out += "  Material {\n   " + F(mat.diffuse[0]) + ";" + F(mat.diffuse[1]) + ";" + F(mat.diffuse[2]) + ";" +
               F(mat.diffuse[3]) + ";;\n   " + F(mat.power) + ";\n   " + F(mat.specular[0]) + ";" +
               F(mat.specular[1]) + ";" + F(mat.specular[2]) + ";;\n   " + F(mat.emissive[0]) + ";" +
               F(mat.emissive[1]) + ";" + F(mat.emissive[2]) + ";;\n";
        if (!mat.texture.empty()) {
            out += "   TextureFilename {\n    \"" + mat.texture + "\";\n   }\n";
        }
        out += "  }\n";
    }
    out += " }\n";
}

}  // namespace

std::string FormatXFileText(const XFileMesh& m) {
    auto vec3 = [](const std::array<float, 3>& p) { return F(p[0]) + ";" + F(p[1]) + ";" + F(p[2]) + ";"; };
    auto face = [](const std::array<unsigned, 3>& f) {
        return "3;" + std::to_string(f[0]) + "," + std::to_string(f[1]) + "," + std::to_string(f[2]) + ";";
    };
    std::string out = "xof 0303txt 0032\n\nMesh mesh {\n " + std::to_string(m.positions.size()) + ";\n";
    WriteList(out, m.positions, vec3);
    out += " " + std::to_string(m.faces.size()) + ";\n";
    WriteList(out, m.faces, face);
    if (!m.normals.empty()) {
        out += " MeshNormals {\n  " + std::to_string(m.normals.size()) + ";\n";
        WriteList(out, m.normals, vec3);
        out += "  " + std::to_string(m.faces.size()) + ";\n";
        // The face list is repeated as it is, because normal i belongs to position i.
        WriteList(out, m.faces, face);
        out += " }\n";
    }
    if (!m.texCoords.empty()) {
        out += " MeshTextureCoords {\n  " + std::to_string(m.texCoords.size()) + ";\n";
        WriteList(out, m.texCoords, [](const std::array<float, 2>& t) { return F(t[0]) + ";" + F(t[1]) + ";"; });
        out += " }\n";
    }
    if (!m.materials.empty()) WriteMaterials(out, m);
    out += "}\n";
    return out;
}

XFileMesh MakeXGrid(int cells, const std::string& texture) {
    XFileMesh m;
    // A row of quads has one more corner than it has cells: 2 cells a side give 9 vertices and 8
    // triangles.
    const int side = cells + 1;
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) {
            // Maps 0..cells onto -1..1, so cells must be at least 1 for the division to have a
            // meaning.
            const float fx = -1.0f + 2.0f * static_cast<float>(x) / static_cast<float>(cells);
            const float fz = -1.0f + 2.0f * static_cast<float>(z) / static_cast<float>(cells);
            m.positions.push_back({fx, 0.0f, fz});
            m.normals.push_back({0.0f, 1.0f, 0.0f});
            m.texCoords.push_back({static_cast<float>(x) / static_cast<float>(cells),
                                   static_cast<float>(z) / static_cast<float>(cells)});
        }
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            // Corner a has the lowest x and z, b is next in x, c next in z and d opposite a. With
            // 2 cells, the quad at x 1, z 0 has corners 1, 2, 4 and 5.
            const unsigned a = static_cast<unsigned>(z * side + x), b = a + 1, c = a + static_cast<unsigned>(side),
                           d = c + 1;
            // Both triangles run the same way round: for each, the cross product of its first two
            // edges from the first corner points to +y, like the normals.
            m.faces.push_back({a, c, b});
            m.faces.push_back({b, c, d});
        }
    XFileMaterial mat;
    mat.texture = texture;
    m.materials.push_back(mat);
    // Must follow the face loop, since it takes the face count; each face uses material 0.
    m.faceMaterials.assign(m.faces.size(), 0);
    return m;
}
