// Mesh repair, normals, progressive meshes and ray intersection.
#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#include "platform/D3DXMeshGeometry.h"
#include "platform/D3DXMeshObject.h"

namespace {

// Unchecked cast: it relies on D3DXMeshObject being the one class behind the interface. Callers
// test for null first.
D3DXMeshObject* Impl(ID3DXMesh* mesh) { return static_cast<D3DXMeshObject*>(mesh); }

// Positions lead each vertex, so no offset is added. The bytes are copied out because the data is
// a plain byte array. The index must be below the vertex count; it is not tested here.
D3DXVECTOR3 Position(D3DXMeshObject& m, uint32_t v) {
    D3DXVECTOR3 p;
    std::memcpy(&p, &m.Vertices()[static_cast<size_t>(v) * static_cast<size_t>(m.Layout().stride)], 12);
    return p;
}

}  // namespace

// Faces sharing an edge (in either direction) are neighbours; 0xFFFFFFFF
// marks an open edge.
void BuildAdjacency(const std::vector<uint32_t>& indices, DWORD* adjacency) {
    // The operations below pass on the caller's optional output, so null simply means no adjacency
    // is wanted.
    if (!adjacency) return;
    const size_t faces = indices.size() / 3;
    // Maps each directed edge to its face. When several faces run along an edge in the same
    // direction, the last one stays.
    std::map<std::pair<uint32_t, uint32_t>, DWORD> edges;
    for (size_t f = 0; f < faces; ++f)
        for (int e = 0; e < 3; ++e) edges[{indices[f * 3 + e], indices[f * 3 + (e + 1) % 3]}] = static_cast<DWORD>(f);
    for (size_t f = 0; f < faces; ++f)
        for (int e = 0; e < 3; ++e) {
            // Looks up the edge in reverse, as two faces of equal winding pass a shared edge in
            // opposite directions. For faces (0,1,2) and (2,1,3), edge 1-2 of face 0 finds face 1
            // through 2-1, and the other way round. A face that finds itself counts as having no
            // neighbour.
            auto it = edges.find({indices[f * 3 + (e + 1) % 3], indices[f * 3 + e]});
            adjacency[f * 3 + e] = it == edges.end() || it->second == f ? 0xFFFFFFFFu : it->second;
        }
}

// The bytes start as zero and the caller owns the single reference.
HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer) {
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = new D3DXBufferObject(size);
    return S_OK;
}

// Works on a copy and leaves the input mesh as it was. Faces are filtered into new lists; the
// vertices stay, including those no face uses any more.
HRESULT D3DXCleanMesh(ID3DXMesh* in, const DWORD* adjacencyIn, ID3DXMesh** out, DWORD* adjacencyOut,
                      ID3DXBuffer** errors) {
    if (errors) *errors = nullptr;
    if (!in || !out) return D3DERR_INVALIDCALL;
    D3DXMeshObject* src = Impl(in);
    D3DXMeshObject* m = src->Copy(src->GetOptions(), src->GetFVF(), nullptr);
    if (!m) return D3DERR_INVALIDCALL;
    std::vector<uint32_t> idx;
    std::vector<DWORD> attr;
    const uint32_t count = m->GetNumVertices();
    for (size_t f = 0; f < m->Attributes().size(); ++f) {
        const uint32_t* t = &m->Indices()[f * 3];
        // Has to come before the positions are read, as these indices would reach past the vertex
        // data.
        if (t[0] >= count || t[1] >= count || t[2] >= count) continue;
        const D3DXVECTOR3 a = Position(*m, t[0]), b = Position(*m, t[1]), c = Position(*m, t[2]);
        // Compares places, not indices, so a face of three different vertices goes too when two of
        // them coincide. Three distinct points on one line pass this test.
        if (a == b || b == c || a == c) continue;  // no area
        idx.insert(idx.end(), t, t + 3);
        attr.push_back(m->Attributes()[f]);
    }
    m->Indices() = std::move(idx);
    m->Attributes() = std::move(attr);
    // Only after both lists are replaced: a progressive copy simplifies here and needs indices and
    // attributes that match.
    m->Changed();
    BuildAdjacency(m->Indices(), adjacencyOut);
    *out = m;
    return S_OK;
}

// Changes the mesh in place. Vertices are merged when all their bytes are equal, so two at the
// same place with different normals both remain. Vertices no index refers to drop out.
HRESULT D3DXWeldVertices(ID3DXMesh* mesh, const D3DXWELDEPSILONS* epsilons, const DWORD* adjacencyIn,
                         DWORD* adjacencyOut, DWORD* faceRemap, ID3DXBuffer** vertexRemap) {
    if (vertexRemap) *vertexRemap = nullptr;
    if (!mesh) return D3DERR_INVALIDCALL;
    D3DXMeshObject* m = Impl(mesh);
    const size_t stride = static_cast<size_t>(m->Layout().stride);
    const size_t count = m->GetNumVertices();
    std::vector<unsigned int> remap(count);
    // The table gives each old vertex its new number; both the vertices and the indices must be
    // rewritten with it, or they no longer fit together.
    const size_t unique = meshopt_generateVertexRemap(remap.data(), m->Indices().data(), m->Indices().size(),
                                                      m->Vertices().data(), count, stride);
    std::vector<uint8_t> vertices(unique * stride);
    meshopt_remapVertexBuffer(vertices.data(), m->Vertices().data(), count, stride, remap.data());
    std::vector<uint32_t> indices(m->Indices().size());
    meshopt_remapIndexBuffer(indices.data(), m->Indices().data(), indices.size(), remap.data());
    m->Vertices() = std::move(vertices);
    m->Indices() = std::move(indices);
    m->Changed();
    if (faceRemap)
        for (size_t f = 0; f < m->GetNumFaces(); ++f) faceRemap[f] = static_cast<DWORD>(f);
    BuildAdjacency(m->Indices(), adjacencyOut);
    return S_OK;
}

// Checks what the other functions rely on: three indices for each attribute entry, and each index
// below the vertex count.
HRESULT D3DXValidMesh(ID3DXMesh* mesh, const DWORD* adjacency) {
    if (!mesh) return D3DERR_INVALIDCALL;
    D3DXMeshObject* m = Impl(mesh);
    const uint32_t count = m->GetNumVertices();
    if (m->Indices().size() != m->Attributes().size() * 3) return D3DXERR_INVALIDMESH;
    for (uint32_t i : m->Indices())
        if (i >= count) return D3DXERR_INVALIDMESH;
    return S_OK;
}

// Gives each vertex the normalized sum of the normals of its faces. The format must already have
// room for a normal; a clone to another format can add it. Indices have to be within the vertex
// count, as they are used to address the sums directly.
HRESULT D3DXComputeNormals(ID3DXMesh* mesh, const DWORD* adjacency) {
    if (!mesh) return D3DERR_INVALIDCALL;
    D3DXMeshObject* m = Impl(mesh);
    const int at = m->Layout().normal;
    if (at < 0) return D3DERR_INVALIDCALL;
    const size_t stride = static_cast<size_t>(m->Layout().stride);
    std::vector<D3DXVECTOR3> sum(m->GetNumVertices());
    const std::vector<uint32_t>& idx = m->Indices();
    for (size_t f = 0; f + 2 < idx.size(); f += 3) {
        const D3DXVECTOR3 a = Position(*m, idx[f]), b = Position(*m, idx[f + 1]), c = Position(*m, idx[f + 2]);
        const D3DXVECTOR3 e1 = b - a, e2 = c - a;
        // The cross product is left unnormalized: its length is twice the face area, so large
        // faces weigh more in the sum. For (0,0,0), (1,0,0), (0,1,0) it is (0,0,1).
        const D3DXVECTOR3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        for (int k = 0; k < 3; ++k) sum[idx[f + static_cast<size_t>(k)]] += n;
    }
    for (size_t v = 0; v < sum.size(); ++v) {
        D3DXVECTOR3 n = sum[v];
        const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // A vertex without faces, or whose face normals cancel out, keeps a zero normal, which
        // avoids dividing by zero.
        if (len > 0) n /= len;
        std::memcpy(&m->Vertices()[v * stride + static_cast<size_t>(at)], &n, 12);
    }
    m->Changed();
    return S_OK;
}

// Makes a progressive copy that starts at full detail; the source mesh is not changed. A trial
// simplification finds how low the vertex count can go.
HRESULT D3DXGeneratePMesh(ID3DXMesh* mesh, const DWORD* adjacency, const void* attributeWeights,
                          const float* vertexWeights, DWORD minValue, DWORD options, ID3DXPMesh** pmesh) {
    if (!mesh || !pmesh) return D3DERR_INVALIDCALL;
    D3DXMeshObject* src = Impl(mesh);
    const DWORD max = src->GetNumVertices();
    if (max == 0 || src->GetNumFaces() == 0) return D3DXERR_INVALIDMESH;
    D3DXMeshObject* p = src->Copy(src->GetOptions(), src->GetFVF(), nullptr);
    // The fewest vertices the simplifier reaches stands for the minimum.
    std::vector<uint32_t> out(p->Indices().size());
    // A target of 0 asks for as few triangles as the simplifier can reach; the faces it returns
    // serve only for counting and are then discarded.
    const size_t n = meshopt_simplify(out.data(), p->Indices().data(), p->Indices().size(),
                                      reinterpret_cast<const float*>(p->Vertices().data()), max,
                                      static_cast<size_t>(p->Layout().stride), 0, 1.0f, 0, nullptr);
    std::vector<bool> used(max, false);
    DWORD reached = 0;
    // Counts each vertex once however many of the remaining faces share it.
    for (size_t i = 0; i < n; ++i)
        if (!used[out[i]]) used[out[i]] = true, ++reached;
    // The higher of the reached and the requested minimum, at least 1 and at most the full count.
    // With 500 vertices and 40 reached, a request for 100 gives 100 and one for 900 gives 500.
    const DWORD min = std::min(max, std::max({reached, minValue, DWORD{1}}));
    p->MakeProgressive(min, max);
    *pmesh = p;
    return S_OK;
}

// Tests each drawn face and keeps the nearest hit. When nothing is hit the call still succeeds and
// the optional results are 0, so the caller has to look at the hit flag before using them.
HRESULT D3DXIntersect(ID3DXMesh* mesh, const D3DXVECTOR3* rayPos, const D3DXVECTOR3* rayDir, BOOL* hit,
                      DWORD* faceIndex, float* u, float* v, float* distance, ID3DXBuffer** allHits,
                      DWORD* countOfHits) {
    if (allHits) *allHits = nullptr;
    if (!mesh || !rayPos || !rayDir || !hit) return D3DERR_INVALIDCALL;
    D3DXMeshObject* m = Impl(mesh);
    // Uses the faces shown now, so for a progressive mesh the face index refers to the simplified
    // list and loses its meaning when the level changes.
    const std::vector<uint32_t>& idx = m->DrawIndices();
    *hit = 0;
    DWORD hits = 0;
    float best = 0, bestU = 0, bestV = 0;
    DWORD bestFace = 0;
    for (size_t f = 0; f + 2 < idx.size(); f += 3) {
        const D3DXVECTOR3 a = Position(*m, idx[f]), b = Position(*m, idx[f + 1]), c = Position(*m, idx[f + 2]);
        float fu = 0, fv = 0, d = 0;
        if (!D3DXIntersectTri(&a, &b, &c, rayPos, rayDir, &fu, &fv, &d)) continue;
        ++hits;
        // The first hit is taken whatever its distance, because the starting value of 0 would beat
        // every real one. At equal distance the earlier face stays.
        if (!*hit || d < best) {
            *hit = 1;
            best = d, bestU = fu, bestV = fv, bestFace = static_cast<DWORD>(f / 3);
        }
    }
    if (faceIndex) *faceIndex = bestFace;
    if (u) *u = bestU;
    if (v) *v = bestV;
    if (distance) *distance = best;
    if (countOfHits) *countOfHits = hits;
    if (allHits) {
        D3DXCreateBuffer(sizeof(DWORD), allHits);
        std::memcpy((*allHits)->GetBufferPointer(), &hits, sizeof(DWORD));
    }
    return S_OK;
}
