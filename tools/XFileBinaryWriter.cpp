// Binary `.x` files for the data kit: the mesh as name, brace, integer-list,
// float-list and string tokens.
#include <cstdint>
#include <cstring>

#include "tools/XFileWriter.h"

namespace {

// Serialises a mesh as the binary tokens of an `.x` file. A small output struct owns the growing
// byte string, which starts out holding the file header, and its methods append one token or a
// short run of them. The public function calls them in file order and nests objects by hand, so
// each opened object needs its own close after its contents. Optional parts are left out whole
// when their list is empty.
enum Token : uint16_t {
    kName = 1, kString = 2, kIntegerList = 6, kFloatList = 7, kOpenBrace = 10, kCloseBrace = 11, kSemicolon = 20
};

struct Out {
    std::string bytes = "xof 0303bin 0032";
    // The bytes are copied as they lie in memory, so the little-endian layout of the file relies
    // on a little-endian host.
    void U16(uint16_t v) { bytes.append(reinterpret_cast<const char*>(&v), 2); }
    void U32(uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); }
    void Name(const std::string& n) {
        U16(kName);
        U32(static_cast<uint32_t>(n.size()));
        bytes += n;
    }
    void Open(const std::string& type) {
        Name(type);
        U16(kOpenBrace);
    }
    void Close() { U16(kCloseBrace); }
    void Ints(const std::vector<uint32_t>& v) {
        U16(kIntegerList);
        U32(static_cast<uint32_t>(v.size()));
        for (uint32_t i : v) U32(i);
    }
    void Floats(const std::vector<float>& v) {
        U16(kFloatList);
        U32(static_cast<uint32_t>(v.size()));
        for (float f : v) {
            uint32_t u;
            std::memcpy(&u, &f, 4);
            U32(u);
        }
    }
    void String(const std::string& s) {
        U16(kString);
        U32(static_cast<uint32_t>(s.size()));
        bytes += s;
        // A string is followed by its separator as a token of its own; the number lists carry a
        // count and need none.
        U16(kSemicolon);
    }
};

std::vector<uint32_t> Faces(const XFileMesh& m) {
    // One flat run: the face count, then a 3 and three indices for each face. A single triangle 0,
    // 2, 1 becomes 1, 3, 0, 2, 1.
    std::vector<uint32_t> v{static_cast<uint32_t>(m.faces.size())};
    for (const auto& f : m.faces) v.insert(v.end(), {3u, f[0], f[1], f[2]});
    return v;
}

template <size_t N>
std::vector<float> Flat(const std::vector<std::array<float, N>>& list) {
    std::vector<float> v;
    for (const auto& a : list) v.insert(v.end(), a.begin(), a.end());
    return v;
}

}  // namespace

std::string FormatXFileBinary(const XFileMesh& m) {
    Out o;
    o.Open("Mesh");
    o.Ints({static_cast<uint32_t>(m.positions.size())});
    o.Floats(Flat(m.positions));
    o.Ints(Faces(m));
    if (!m.normals.empty()) {
        o.Open("MeshNormals");
        o.Ints({static_cast<uint32_t>(m.normals.size())});
        o.Floats(Flat(m.normals));
        // Normals are stored one per position, so the position indices serve for them unchanged.
        o.Ints(Faces(m));
        o.Close();
    }
    if (!m.texCoords.empty()) {
        o.Open("MeshTextureCoords");
        o.Ints({static_cast<uint32_t>(m.texCoords.size())});
        o.Floats(Flat(m.texCoords));
        o.Close();
    }
    if (!m.materials.empty()) {
        o.Open("MeshMaterialList");
        // Both counts and the per-face material indices form a single integer list; faceMaterials
        // must hold one entry per face to agree with the second count.
        std::vector<uint32_t> list{static_cast<uint32_t>(m.materials.size()), static_cast<uint32_t>(m.faces.size())};
        list.insert(list.end(), m.faceMaterials.begin(), m.faceMaterials.end());
        o.Ints(list);
        for (const XFileMaterial& mat : m.materials) {
            o.Open("Material");
            // The order is fixed, as the floats carry no names: diffuse with alpha, power,
            // specular, emissive, 11 in all.
            o.Floats({mat.diffuse[0], mat.diffuse[1], mat.diffuse[2], mat.diffuse[3], mat.power, mat.specular[0],
                      mat.specular[1], mat.specular[2], mat.emissive[0], mat.emissive[1], mat.emissive[2]});
            if (!mat.texture.empty()) {
                o.Open("TextureFilename");
                o.String(mat.texture);
                o.Close();
            }
            o.Close();
        }
        o.Close();
    }
    o.Close();
    return o.bytes;
}
