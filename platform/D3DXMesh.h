// The mesh layer in the shape the engine calls: `.x` files (text, binary and
// compressed) loaded into meshes with their materials and texture file
// names, the repair steps (clean, weld, validity), normals, progressive
// meshes and ray intersection. Meshes keep their vertices and indices in
// memory (locks hand those out) and make their device buffers on the first
// draw. The vertex layout is the file's: position, then a normal and one
// texture coordinate pair when the file has them.
#pragma once

#include "platform/D3D8Interfaces.h"
#include "platform/D3DXMath.h"

// Mesh options.
constexpr DWORD D3DXMESH_32BIT = 0x001;
constexpr DWORD D3DXMESH_SYSTEMMEM = 0x110;
constexpr DWORD D3DXMESH_MANAGED = 0x220;
constexpr DWORD D3DXMESH_VB_SHARE = 0x1000;
// Simplification and optimisation flags.
constexpr DWORD D3DXMESHSIMP_VERTEX = 0x1;
constexpr DWORD D3DXMESHSIMP_FACE = 0x2;
constexpr DWORD D3DXMESHOPT_COMPACT = 0x01000000;
constexpr DWORD D3DXMESHOPT_ATTRSORT = 0x02000000;
constexpr DWORD D3DXMESHOPT_VERTEXCACHE = 0x04000000;

// A block of bytes handed out by the mesh functions (adjacency, materials).
class ID3DXBuffer : public IDirect3DUnknown8 {
public:
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};

// One material of a loaded mesh; the name points into the same buffer.
struct D3DXMATERIAL {
    D3DMATERIAL8 MatD3D;
    char* pTextureFilename = nullptr;  // null when the material has no texture
};

struct D3DXWELDEPSILONS {
    float SnapX = 0, SnapY = 0, SnapZ = 0, Normal = 0, Tex[8] = {}, Diffuse = 0, Specular = 0;
};

class ID3DXMesh : public IDirect3DUnknown8 {
public:
    // Draws the faces whose attribute (material index) is attrib.
    virtual HRESULT DrawSubset(DWORD attrib) = 0;
    virtual DWORD GetNumFaces() = 0;
    virtual DWORD GetNumVertices() = 0;
    virtual DWORD GetFVF() = 0;
    virtual DWORD GetOptions() = 0;
    virtual HRESULT GetDevice(IDirect3DDevice8** device) = 0;
    // The vertices in memory (numVertices x the format's size).
    virtual HRESULT LockVertexBuffer(DWORD flags, BYTE** data) = 0;
    virtual HRESULT UnlockVertexBuffer() = 0;
    // Three indices a face, 16-bit or (with D3DXMESH_32BIT) 32-bit.
    virtual HRESULT LockIndexBuffer(DWORD flags, BYTE** data) = 0;
    virtual HRESULT UnlockIndexBuffer() = 0;
    // One DWORD attribute a face.
    virtual HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) = 0;
    virtual HRESULT UnlockAttributeBuffer() = 0;
    // A copy in another vertex format: shared components are copied, new
    // ones are zero.
    virtual HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice8* device, ID3DXMesh** clone) = 0;
};

class ID3DXPMesh : public ID3DXMesh {
public:
    virtual HRESULT ClonePMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice8* device, ID3DXPMesh** clone) = 0;
    // Draws with about this many vertices (clamped into the mesh's range);
    // fewer than the maximum simplifies the faces.
    virtual HRESULT SetNumVertices(DWORD vertices) = 0;
    virtual HRESULT TrimByVertices(DWORD newMin, DWORD newMax, DWORD* faceRemap, DWORD* vertexRemap) = 0;
    virtual HRESULT OptimizeBaseLOD(DWORD flags, DWORD* faceRemap) = 0;
    virtual DWORD GetMinVertices() = 0;
    virtual DWORD GetMaxVertices() = 0;
};

// Loads every mesh of the file, node transforms applied, into one mesh whose
// subsets are the file's materials. adjacency: 3 DWORDs a face; materials:
// numMaterials D3DXMATERIAL records. Fails with D3DXERR_INVALIDDATA for a
// file that cannot be read or holds no triangles.
HRESULT D3DXLoadMeshFromX(const char* path, DWORD options, IDirect3DDevice8* device, ID3DXBuffer** adjacency,
                          ID3DXBuffer** materials, DWORD* numMaterials, ID3DXMesh** mesh);
// A copy without degenerate faces (two corners at one position) and faces that index
// outside the vertices; the new adjacency goes to adjacencyOut.
HRESULT D3DXCleanMesh(ID3DXMesh* in, const DWORD* adjacencyIn, ID3DXMesh** out, DWORD* adjacencyOut,
                      ID3DXBuffer** errors);
// Merges vertices that are equal in every component (with zero epsilons;
// larger epsilons are treated as zero), in place.
HRESULT D3DXWeldVertices(ID3DXMesh* mesh, const D3DXWELDEPSILONS* epsilons, const DWORD* adjacencyIn,
                         DWORD* adjacencyOut, DWORD* faceRemap, ID3DXBuffer** vertexRemap);
// S_OK when every index lies inside the vertices; D3DXERR_INVALIDMESH otherwise.
HRESULT D3DXValidMesh(ID3DXMesh* mesh, const DWORD* adjacency);
// Vertex normals from the area-weighted normals of the faces around each
// vertex (the format must hold a normal).
HRESULT D3DXComputeNormals(ID3DXMesh* mesh, const DWORD* adjacency);
// A progressive mesh of the mesh; its minimum vertex count is the smallest
// simplification reached (at least minValue), its maximum the vertex count.
HRESULT D3DXGeneratePMesh(ID3DXMesh* mesh, const DWORD* adjacency, const void* attributeWeights,
                          const float* vertexWeights, DWORD minValue, DWORD options, ID3DXPMesh** pmesh);
// The nearest face the ray meets (as drawn now); allHits, when asked, gets
// the count of every face met (one DWORD).
HRESULT D3DXIntersect(ID3DXMesh* mesh, const D3DXVECTOR3* rayPos, const D3DXVECTOR3* rayDir, BOOL* hit,
                      DWORD* faceIndex, float* u, float* v, float* distance, ID3DXBuffer** allHits,
                      DWORD* countOfHits);
// A buffer of the size, zero-filled.
HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer);
