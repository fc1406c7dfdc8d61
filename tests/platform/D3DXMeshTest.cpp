// The mesh layer: `.x` loading through Assimp (layout, coordinates, winding,
// materials), the repair steps, normals, progressive levels and ray tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/D3DXMesh.h"
#include "platform/D3DXMeshFileCompress.h"
#include "platform/D3DXMeshGeometry.h"
#include "platform/RecordingDevice.h"
#include "tests/support/TempFolder.h"
#include "tools/XFileWriter.h"

namespace {

// Writes small `.x` files to a temporary folder, loads them through D3DXLoadMeshFromX and checks
// the mesh, then runs repair, normals, simplification and ray tests on the result. Loaded gathers
// what one load returns and releases it at the end of its scope. As a local of the test body it
// goes before the fixture's TearDown lets go of the device. The bounding volume test works on
// plain arrays and needs neither file nor device.
struct Loaded {
    ID3DXMesh* mesh = nullptr;
    ID3DXBuffer* adjacency = nullptr;
    ID3DXBuffer* materials = nullptr;
    DWORD numMaterials = 0;
    // Starts as a failure, so a Loaded that was never filled cannot pass for a successful load.
    HRESULT hr = E_FAIL;
    ~Loaded() {
        SafeRelease(mesh);
        SafeRelease(adjacency);
        SafeRelease(materials);
    }
};

// Fills the caller's object by reference. Returning a copy of a Loaded could release the same
// pointers twice.
void Load(const std::string& path, IDirect3DDevice8* device, Loaded& out) {
    out.hr = D3DXLoadMeshFromX(path.c_str(), D3DXMESH_MANAGED, device, &out.adjacency, &out.materials,
                               &out.numMaterials, &out.mesh);
}

// Steps by the vertex size that the FVF implies and copies the first 12 bytes, three floats,
// because the position leads the vertex. i must be below the vertex count; nothing here checks it.
D3DXVECTOR3 VertexPosition(ID3DXMesh* m, DWORD i) {
    BYTE* data = nullptr;
    m->LockVertexBuffer(0, &data);
    D3DXVECTOR3 p;
    std::memcpy(&p, data + i * FvfVertexSize(m->GetFVF()), 12);
    m->UnlockVertexBuffer();
    return p;
}

XFileMesh OneTriangle(bool normals) {
    XFileMesh x;
    // The z values are not zero and the corners all differ, so a mirrored axis or a swapped pair
    // of corners would show.
    x.positions = {{0, 0, 1}, {1, 0, 1}, {0, 1, 2}};
    if (normals) x.normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    x.faces = {{0, 1, 2}};
    x.materials.resize(2);
    x.materials[0].diffuse = {1, 0, 0, 1};
    x.materials[0].power = 8;
    x.materials[1].texture = "tex\\skin.bmp";
    // The face takes the second material, so the attribute the tests expect is 1 and cannot be
    // mistaken for a default 0.
    x.faceMaterials = {1};
    return x;
}

}  // namespace

class D3DXMeshTest : public ::testing::Test {
protected:
    // The test framework calls this after the test body has returned, when its local meshes have
    // already been released.
    void TearDown() override { device->Release(); }
    RecordingDevice* device = new RecordingDevice();
    TempFolder dir;
};

TEST_F(D3DXMeshTest, LoadsTextFileWithLayoutCoordinatesAndMaterials) {
    Loaded l;
    Load(dir.Write("tri.x", FormatXFileText(OneTriangle(true))), device, l);
    ASSERT_EQ(l.hr, S_OK);
    // There is no texture coordinate flag although a material names a texture: the layout follows
    // the vertex data in the file, not the materials.
    EXPECT_EQ(l.mesh->GetFVF(), D3DFVF_XYZ | D3DFVF_NORMAL);
    EXPECT_EQ(l.mesh->GetNumFaces(), 1u);
    ASSERT_EQ(l.numMaterials, 2u);
    auto* mats = static_cast<D3DXMATERIAL*>(l.materials->GetBufferPointer());
    EXPECT_FLOAT_EQ(mats[0].MatD3D.Diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(mats[0].MatD3D.Diffuse.g, 0.0f);
    EXPECT_FLOAT_EQ(mats[0].MatD3D.Power, 8.0f);
    // A material without a texture gives a null pointer, not an empty string.
    EXPECT_EQ(mats[0].pTextureFilename, nullptr);
    ASSERT_NE(mats[1].pTextureFilename, nullptr);
    EXPECT_STREQ(mats[1].pTextureFilename, "tex\\skin.bmp");
    // Positions and winding are the file's own.
    BYTE* idx = nullptr;
    l.mesh->LockIndexBuffer(0, &idx);
    uint16_t face[3];
    // Indices are 16 bits wide, so one face takes 6 bytes.
    std::memcpy(face, idx, 6);
    l.mesh->UnlockIndexBuffer();
    // Corners are looked up through the index buffer. This checks their order around the face, and
    // so the winding, however the vertices are numbered.
    const D3DXVECTOR3 a = VertexPosition(l.mesh, face[0]), b = VertexPosition(l.mesh, face[1]),
                      c = VertexPosition(l.mesh, face[2]);
    EXPECT_EQ(a, D3DXVECTOR3(0, 0, 1));
    EXPECT_EQ(b, D3DXVECTOR3(1, 0, 1));
    EXPECT_EQ(c, D3DXVECTOR3(0, 1, 2));
    DWORD* attr = nullptr;
    l.mesh->LockAttributeBuffer(0, &attr);
    EXPECT_EQ(attr[0], 1u);
    l.mesh->UnlockAttributeBuffer();
}

TEST_F(D3DXMeshTest, FileWithoutNormalsGetsThemByCloneAndCompute) {
    Loaded l;
    Load(dir.Write("tri.x", FormatXFileText(OneTriangle(false))), device, l);
    ASSERT_EQ(l.hr, S_OK);
    EXPECT_EQ(l.mesh->GetFVF() & D3DFVF_NORMAL, 0u);
    ID3DXMesh* clone = nullptr;
    // Normals take two steps: the clone makes room for them in the layout, then D3DXComputeNormals
    // fills them in.
    ASSERT_EQ(l.mesh->CloneMeshFVF(D3DXMESH_MANAGED, l.mesh->GetFVF() | D3DFVF_NORMAL, device, &clone), S_OK);
    ASSERT_EQ(D3DXComputeNormals(clone, nullptr), S_OK);
    BYTE* data = nullptr;
    clone->LockVertexBuffer(0, &data);
    float n[3];
    // The normal follows the 12 bytes of the position. With a single face, the vertex normal is
    // the face normal.
    std::memcpy(n, data + 12, 12);
    clone->UnlockVertexBuffer();
    // (1,0,0) x (0,1,1) = (0,-1,1) normalised.
    EXPECT_NEAR(n[0], 0.0f, 1e-5);
    EXPECT_NEAR(n[1], -0.70710678f, 1e-5);
    EXPECT_NEAR(n[2], 0.70710678f, 1e-5);
    clone->Release();
}

TEST_F(D3DXMeshTest, WeldMergesExactDuplicatesAndCleanDropsDegenerates) {
    // A grid of 2 has 3 * 3 = 9 vertices, numbered 0 to 8, and 2 * 2 * 2 = 8 triangles. The vertex
    // added next therefore gets number 9. Positions, normals and texture coordinates grow together
    // to stay in step.
    XFileMesh x = MakeXGrid(2);
    x.positions.push_back(x.positions[0]);
    x.normals.push_back(x.normals[0]);
    x.texCoords.push_back(x.texCoords[0]);
    x.faces.push_back({9, 1, 3});       // uses the duplicate of vertex 0
    x.faces.push_back({4, 4, 5});       // degenerate
    x.faceMaterials.assign(x.faces.size(), 0);
    Loaded l;
    Load(dir.Write("grid.x", FormatXFileText(x)), device, l);
    ASSERT_EQ(l.hr, S_OK);
    ID3DXMesh* clean = nullptr;
    // Three neighbours per face. Sized from the mesh before cleaning, which leaves enough room for
    // the smaller result.
    std::vector<DWORD> adj(l.mesh->GetNumFaces() * 3);
    ASSERT_EQ(D3DXCleanMesh(l.mesh, static_cast<DWORD*>(l.adjacency->GetBufferPointer()), &clean, adj.data(), nullptr), S_OK);
    // 8 grid faces plus 2 added make 10, less the degenerate one. The face on the duplicate vertex
    // stays, since its corners have different numbers.
    EXPECT_EQ(clean->GetNumFaces(), 9u);
    D3DXWELDEPSILONS eps;
    ASSERT_EQ(D3DXWeldVertices(clean, &eps, adj.data(), adj.data(), nullptr, nullptr), S_OK);
    // Welding joins the copies at the face corners and the added duplicate, which leaves the nine
    // grid points.
    EXPECT_EQ(clean->GetNumVertices(), 9u);
    EXPECT_EQ(D3DXValidMesh(clean, adj.data()), S_OK);
    clean->Release();
}

TEST_F(D3DXMeshTest, ProgressiveMeshDrawsFullAndFewerVertices) {
    Loaded l;
    Load(dir.Write("grid.x", FormatXFileText(MakeXGrid(10))), device, l);
    ASSERT_EQ(l.hr, S_OK);
    // The importer gives every face corner its own vertex; welding joins them.
    EXPECT_EQ(l.mesh->GetNumVertices(), 600u);
    D3DXWELDEPSILONS eps;
    // Simplifying needs faces that share vertices. Unwelded, the 200 triangles have 600 separate
    // corners and no common edges; welded, they share 11 * 11 = 121 points.
    ASSERT_EQ(D3DXWeldVertices(l.mesh, &eps, nullptr, nullptr, nullptr, nullptr), S_OK);
    ID3DXPMesh* p = nullptr;
    ASSERT_EQ(D3DXGeneratePMesh(l.mesh, nullptr, nullptr, nullptr, 1, D3DXMESHSIMP_VERTEX, &p), S_OK);
    EXPECT_EQ(p->GetMaxVertices(), 121u);
    EXPECT_LT(p->GetMinVertices(), 121u);
    EXPECT_GE(p->GetMinVertices(), 1u);
    // Empties the log so that Draws()[0] is the first subset drawn below.
    device->ClearLog();
    // No level has been chosen yet, so a new progressive mesh must draw at full detail: 10 * 10 *
    // 2 = 200 triangles.
    ASSERT_EQ(p->DrawSubset(0), S_OK);
    ASSERT_EQ(device->Draws().size(), 1u);
    EXPECT_EQ(device->Draws()[0].primitives, 200u);
    EXPECT_EQ(device->Draws()[0].fvf, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    ASSERT_EQ(p->SetNumVertices(30), S_OK);
    ASSERT_EQ(p->DrawSubset(0), S_OK);
    // The exact count depends on which edges were collapsed, so the test asks just for fewer.
    EXPECT_LT(device->Draws()[1].primitives, 200u);
    p->Release();
}

TEST_F(D3DXMeshTest, IntersectFindsNearestFace) {
    Loaded l;
    Load(dir.Write("grid.x", FormatXFileText(MakeXGrid(4))), device, l);
    ASSERT_EQ(l.hr, S_OK);
    const D3DXVECTOR3 from(0.3f, 5, 0.3f), down(0, -1, 0), up(0, 1, 0);
    BOOL hit = 0;
    float dist = 0;
    DWORD count = 0;
    ID3DXBuffer* all = nullptr;
    ASSERT_EQ(D3DXIntersect(l.mesh, &from, &down, &hit, nullptr, nullptr, nullptr, &dist, &all, &count), S_OK);
    EXPECT_TRUE(hit);
    // The direction has length 1, so the distance is in plain units: from y = 5 down to the grid
    // at y = 0.
    EXPECT_FLOAT_EQ(dist, 5.0f);
    EXPECT_EQ(count, 1u);
    SafeRelease(all);
    // hit is still true from the first call, so this call has to write false. The grid lies behind
    // the ray and must not count.
    D3DXIntersect(l.mesh, &from, &up, &hit, nullptr, nullptr, nullptr, &dist, nullptr, nullptr);
    EXPECT_FALSE(hit);
}

TEST_F(D3DXMeshTest, BrokenFilesAreRefused) {
    // In order: an empty file, a mesh cut off inside its face list, text without the signature,
    // and a good signature followed by a mesh with no vertices or faces.
    for (const char* text : {"", "xof 0303txt 0032\nMesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,",
                             "not an x file at all", "xof 0303txt 0032\nMesh m { 0;; 0;; }\n"}) {
        Loaded l;
        Load(dir.Write("bad.x", text), device, l);
        EXPECT_TRUE(FAILED(l.hr)) << text;
        EXPECT_EQ(l.mesh, nullptr);
    }
    Loaded missing;
    // The path is named but never written, so this is the missing file case.
    Load(dir.File("none.x"), device, missing);
    EXPECT_TRUE(FAILED(missing.hr));
}

TEST(D3DXMeshGeometry, BoundingSphereIsCentroidAndFarthestPoint) {
    // Corners of a 2 by 4 rectangle in the xz plane. Their mean is (1, 0, 2), and the farthest
    // corner is sqrt(1 + 4) away.
    const float pts[] = {0, 0, 0, 2, 0, 0, 0, 0, 4, 2, 0, 4};
    D3DXVECTOR3 c, mn, mx;
    float r = 0;
    ASSERT_EQ(D3DXComputeBoundingSphere(pts, 4, D3DFVF_XYZ, &c, &r), S_OK);
    EXPECT_EQ(c, D3DXVECTOR3(1, 0, 2));
    EXPECT_FLOAT_EQ(r, std::sqrt(5.0f));
    ASSERT_EQ(D3DXComputeBoundingBox(pts, 4, D3DFVF_XYZ, &mn, &mx), S_OK);
    EXPECT_EQ(mn, D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(mx, D3DXVECTOR3(2, 0, 4));
    const D3DXVECTOR3 centre(0, 0, 0), from(0, 0, -5), ahead(0, 0, 1), aside(1, 0, 0), back(0, 0, -1);
    EXPECT_TRUE(D3DXSphereBoundProbe(&centre, 1, &from, &ahead));
    // This ray passes the centre at a distance of 5. The next one lies on a line through the
    // sphere but points away from it, so it must miss as well.
    EXPECT_FALSE(D3DXSphereBoundProbe(&centre, 1, &from, &aside));
    EXPECT_FALSE(D3DXSphereBoundProbe(&centre, 1, &from, &back));
}

TEST_F(D3DXMeshTest, BinaryAndCompressedFormsLoadLikeText) {
    const XFileMesh x = OneTriangle(true);
    const std::string text = FormatXFileText(x), binary = FormatXFileBinary(x);
    const std::vector<uint8_t> tzip = CompressXFile(text), bzip = CompressXFile(binary);
    // An empty result is how CompressXFile reports input it does not accept, so it is ruled out
    // before the bytes are written.
    ASSERT_FALSE(tzip.empty());
    ASSERT_FALSE(bzip.empty());
    const std::string files[] = {dir.Write("t.x", text), dir.Write("b.x", binary),
                                 dir.Write("tz.x", std::string(tzip.begin(), tzip.end())),
                                 dir.Write("bz.x", std::string(bzip.begin(), bzip.end()))};
    for (const std::string& f : files) {
        Loaded l;
        Load(f, device, l);
        ASSERT_EQ(l.hr, S_OK) << f;
        EXPECT_EQ(l.mesh->GetFVF(), D3DFVF_XYZ | D3DFVF_NORMAL) << f;
        EXPECT_EQ(l.mesh->GetNumFaces(), 1u) << f;
        ASSERT_EQ(l.numMaterials, 2u) << f;
        auto* mats = static_cast<D3DXMATERIAL*>(l.materials->GetBufferPointer());
        EXPECT_FLOAT_EQ(mats[0].MatD3D.Power, 8.0f) << f;
        ASSERT_NE(mats[1].pTextureFilename, nullptr) << f;
        EXPECT_STREQ(mats[1].pTextureFilename, "tex\\skin.bmp") << f;
        // Read by vertex number, so this also expects the four forms to keep the order of the
        // vertices.
        EXPECT_EQ(VertexPosition(l.mesh, 2), D3DXVECTOR3(0, 1, 2)) << f;
    }
    EXPECT_TRUE(CompressXFile("not an x file").empty());
}

TEST_F(D3DXMeshTest, OnlyDirectXFilesAreRead) {
    // A Wavefront file named .x is not a mesh of ours.
    Loaded l;
    // The text is a valid triangle in a format that Assimp can read too. The loader has to judge
    // the content itself and not leave the choice to the importer.
    Load(dir.Write("obj.x", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"), device, l);
    EXPECT_EQ(l.hr, D3DXERR_INVALIDDATA);
    EXPECT_EQ(l.mesh, nullptr);
}
