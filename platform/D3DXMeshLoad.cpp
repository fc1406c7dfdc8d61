// `.x` loading through Assimp: every mesh of the file with its node
// transforms applied, the file's materials as subsets, positions in the
// file's own (left-handed) coordinates and its face winding.
#include <assimp/cimport.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/D3DXMeshObject.h"
#include "platform/PathResolver.h"
#include "platform/XFileScreen.h"

namespace {

// Assimp turns DirectX data into right-handed space with flipped texture
// rows on import; these steps turn it back, so positions, winding and
// texture coordinates are those of the file.
constexpr unsigned kImportFlags = aiProcess_Triangulate | aiProcess_PreTransformVertices | aiProcess_MakeLeftHanded | aiProcess_FlipUVs |
                                  aiProcess_FlipWindingOrder;

// Reads one colour property, given as the three parts an AI_MATKEY_COLOR macro expands to. A
// property the material lacks leaves the preset black in place, since the result code is not
// looked at. The file's own alpha is dropped in favour of the one passed in, which lets
// MaterialBuffer put the opacity into the diffuse colour.
D3DCOLORVALUE Colour(const aiMaterial* m, const char* key, unsigned type, unsigned index, float alpha) {
    aiColor4D c(0, 0, 0, 1);
    aiGetMaterialColor(m, key, type, index, &c);
    D3DCOLORVALUE out;
    out.r = c.r;
    out.g = c.g;
    out.b = c.b;
    out.a = alpha;
    return out;
}

// All meshes end up in one vertex buffer with one format, so a component is kept only when every
// mesh has it. With two meshes of which one lacks normals, the result has no normals for either.
DWORD FormatOf(const aiScene* scene) {
    bool normals = true, tex = true;
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
        normals = normals && scene->mMeshes[i]->HasNormals();
        tex = tex && scene->mMeshes[i]->HasTextureCoords(0);
    }
    return D3DFVF_XYZ | (normals ? D3DFVF_NORMAL : 0) | (tex ? D3DFVF_TEX1 : 0);
}

// Adds one mesh behind what the object already holds. The three arrays grow together: vertices by
// bytes, three indices and one attribute for each face.
void AppendMesh(const aiMesh* am, D3DXMeshObject& m) {
    const FvfLayout& l = m.Layout();
    // Must be read before the resize below, because the vertex count is derived from the byte
    // size. If the object holds 4 vertices, index 2 of this mesh is stored as 6.
    const uint32_t base = m.GetNumVertices();
    const size_t stride = static_cast<size_t>(l.stride);
    std::vector<uint8_t>& v = m.Vertices();
    const size_t start = v.size();
    v.resize(start + am->mNumVertices * stride, 0);
    for (unsigned i = 0; i < am->mNumVertices; ++i) {
        uint8_t* p = &v[start + i * stride];
        const float pos[3] = {am->mVertices[i].x, am->mVertices[i].y, am->mVertices[i].z};
        std::memcpy(p, pos, 12);
        // An offset of 0 or more means FormatOf found the component in every mesh, so the source
        // array exists here.
        if (l.normal >= 0) {
            const float n[3] = {am->mNormals[i].x, am->mNormals[i].y, am->mNormals[i].z};
            std::memcpy(p + l.normal, n, 12);
        }
        if (l.tex0 >= 0) {
            const float t[2] = {am->mTextureCoords[0][i].x, am->mTextureCoords[0][i].y};
            std::memcpy(p + l.tex0, t, 8);
        }
    }
    for (unsigned f = 0; f < am->mNumFaces; ++f) {
        const aiFace& face = am->mFaces[f];
        // Triangulation leaves points and lines as they are; those faces are dropped, as the index
        // list holds triangles only.
        if (face.mNumIndices != 3) continue;
        bool inside = true;
        for (int c = 0; c < 3; ++c) inside = inside && face.mIndices[c] < am->mNumVertices;
        // A face pointing past its own mesh would, once the base is added, pick vertices of
        // another mesh or none at all, so the whole face is left out.
        if (!inside) continue;
        for (int c = 0; c < 3; ++c) m.Indices().push_back(base + face.mIndices[c]);
        m.Attributes().push_back(am->mMaterialIndex);
    }
}

// Builds one block: the D3DXMATERIAL array first, then the texture names as zero-terminated
// strings. The name pointers aim into the same block, so they live exactly as long as the buffer
// and must not be freed on their own. The first pass gathers names and the size, the second fills
// both parts.
ID3DXBuffer* MaterialBuffer(const aiScene* scene) {
    std::vector<std::string> names(scene->mNumMaterials);
    size_t bytes = sizeof(D3DXMATERIAL) * scene->mNumMaterials;
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) {
        aiString path;
        if (aiGetMaterialTexture(scene->mMaterials[i], aiTextureType_DIFFUSE, 0, &path, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr) == AI_SUCCESS)
            names[i] = path.C_Str();
        // Each name takes its length plus the terminator, so "a.bmp" adds 6 bytes; a material
        // without a diffuse texture adds none.
        if (!names[i].empty()) bytes += names[i].size() + 1;
    }
    ID3DXBuffer* buffer = nullptr;
    D3DXCreateBuffer(static_cast<DWORD>(bytes), &buffer);
    auto* base = static_cast<uint8_t*>(buffer->GetBufferPointer());
    char* text = reinterpret_cast<char*>(base + sizeof(D3DXMATERIAL) * scene->mNumMaterials);
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) {
        const aiMaterial* am = scene->mMaterials[i];
        D3DXMATERIAL mat;
        // These values stay when the material has no such property: fully opaque, no specular
        // power.
        float opacity = 1, power = 0;
        aiGetMaterialFloatArray(am, AI_MATKEY_OPACITY, &opacity, nullptr);
        aiGetMaterialFloatArray(am, AI_MATKEY_SHININESS, &power, nullptr);
        mat.MatD3D.Diffuse = Colour(am, AI_MATKEY_COLOR_DIFFUSE, opacity);
        mat.MatD3D.Ambient = Colour(am, AI_MATKEY_COLOR_AMBIENT, 1);
        mat.MatD3D.Specular = Colour(am, AI_MATKEY_COLOR_SPECULAR, 1);
        mat.MatD3D.Emissive = Colour(am, AI_MATKEY_COLOR_EMISSIVE, 1);
        mat.MatD3D.Power = power;
        if (!names[i].empty()) {
            std::memcpy(text, names[i].c_str(), names[i].size() + 1);
            mat.pTextureFilename = text;
            text += names[i].size() + 1;
        }
        std::memcpy(base + sizeof(D3DXMATERIAL) * i, &mat, sizeof(mat));
    }
    return buffer;
}

// Only DirectX files whose counts fit what they hold are handed to the
// importer (which would otherwise read any format it knows by content, and
// sizes its arrays from the counts before reading the elements).
bool IsScreenedXFile(const char* path) {
    FILE* f = platform::OpenResolvedFile(path, "rb");
    if (!f) return false;
    std::vector<uint8_t> bytes;
    long size = -1;
    // A failed seek leaves the size at -1, which skips the read below.
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    if (size > 0 && size_t(size) <= kMaxXFileBytes && std::fseek(f, 0, SEEK_SET) == 0) {
        bytes.resize(size_t(size));
        // A short read counts as no data at all, so a partly read file is not judged by its first
        // bytes.
        if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
    }
    std::fclose(f);
    return XFileCountsFit(bytes.data(), bytes.size());
}

}  // namespace

// Screens the file, imports it, gathers all meshes into one object and hands out the optional
// adjacency and materials. On failure the buffer pointers are null, while the material count is
// left untouched. The caller owns one reference to the mesh and to each buffer it asked for.
HRESULT D3DXLoadMeshFromX(const char* path, DWORD options, IDirect3DDevice8* device, ID3DXBuffer** adjacency,
                          ID3DXBuffer** materials, DWORD* numMaterials, ID3DXMesh** mesh) {
    if (adjacency) *adjacency = nullptr;
    if (materials) *materials = nullptr;
    if (!path || !mesh) return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    // Has to come before aiImportFile, which opens the file again by its resolved path.
    if (!IsScreenedXFile(path)) return D3DXERR_INVALIDDATA;
    const std::string real = platform::ResolvePath(path);
    const aiScene* scene = aiImportFile(real.c_str(), kImportFlags);
    if (!scene || !scene->mNumMeshes) {
        if (scene) aiReleaseImport(scene);
        return D3DXERR_INVALIDDATA;
    }
    auto* m = new D3DXMeshObject(device, options, FormatOf(scene));
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) AppendMesh(scene->mMeshes[i], *m);
    // A file of only points or lines gets this far with vertices but no faces and is refused here.
    if (m->GetNumFaces() == 0 || m->GetNumVertices() > 0xFFFFFFFEu) {
        m->Release();
        aiReleaseImport(scene);
        return D3DXERR_INVALIDDATA;
    }
    if (m->GetNumVertices() > 65535) {
        // More vertices than 16-bit indices reach: the mesh needs 32-bit ones.
        auto* wide = m->Copy(options | D3DXMESH_32BIT, m->GetFVF(), device);
        // The copy holds its own data and its own device reference, so the narrow object can go.
        m->Release();
        m = wide;
    }
    if (adjacency) {
        // Three DWORDs a face: 10 faces need 120 bytes.
        D3DXCreateBuffer(m->GetNumFaces() * 3 * sizeof(DWORD), adjacency);
        BuildAdjacency(m->Indices(), static_cast<DWORD*>((*adjacency)->GetBufferPointer()));
    }
    // Reads from the scene, so it must run before the import is released below.
    if (materials) *materials = MaterialBuffer(scene);
    if (numMaterials) *numMaterials = scene->mNumMaterials;
    aiReleaseImport(scene);
    *mesh = m;
    return S_OK;
}
