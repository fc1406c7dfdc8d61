// Mesh data, locks, clones, device buffers and progressive levels.
#include "platform/D3DXMeshObject.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cstring>
#include <map>

// Walks the components in the fixed order Direct3D lays them out, moving the offset past each one
// present. For XYZ, normal and one texture set the normal is at 12 and the texture coordinates at
// 24. A format with stride 0 leaves every offset at -1, which Copy takes as a refusal.
FvfLayout::FvfLayout(DWORD fvf) {
    stride = static_cast<int>(FvfVertexSize(fvf));
    if (stride == 0) return;
    int at = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW ? 16 : 12;
    if (fvf & D3DFVF_NORMAL) normal = at, at += 12;
    // Point size gets no offset of its own but still shifts everything behind it by 4 bytes.
    if (fvf & D3DFVF_PSIZE) at += 4;
    if (fvf & D3DFVF_DIFFUSE) diffuse = at, at += 4;
    if (fvf & D3DFVF_SPECULAR) specular = at, at += 4;
    texCount = static_cast<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    if (texCount > 0) tex0 = at;
}

// Takes a reference on the device for the object's whole life; a null device is allowed and leaves
// a mesh that can be edited but not drawn. The object starts with one reference, owned by whoever
// created it.
D3DXMeshObject::D3DXMeshObject(IDirect3DDevice8* device, DWORD options, DWORD fvf)
    : m_device(device), m_options(options), m_fvf(fvf), m_layout(fvf) {
    if (m_device) m_device->AddRef();
}

D3DXMeshObject::~D3DXMeshObject() {
    ReleaseDeviceBuffers();
    if (m_device) m_device->Release();
}

ULONG D3DXMeshObject::Release() {
    // The count is kept in a local because the member is gone after the delete.
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
}

// The caller receives its own reference and must release it. A mesh without a device sets the
// pointer to null and reports an error.
HRESULT D3DXMeshObject::GetDevice(IDirect3DDevice8** device) {
    if (!device) return D3DERR_INVALIDCALL;
    *device = m_device;
    if (m_device) m_device->AddRef();
    return m_device ? S_OK : D3DERR_INVALIDCALL;
}

// Hands out the memory copy, not the device buffer. The pointer holds until the vertex vector is
// resized or replaced, and edits reach the screen only after the unlock marks the data as changed.
HRESULT D3DXMeshObject::LockVertexBuffer(DWORD flags, BYTE** data) {
    if (!data) return D3DERR_INVALIDCALL;
    *data = m_vertices.data();
    return S_OK;
}

HRESULT D3DXMeshObject::UnlockVertexBuffer() {
    Changed();
    return S_OK;
}

// Indices are kept as 32-bit values whatever the options say. A mesh with D3DXMESH_32BIT exposes
// them directly; otherwise the caller edits a 16-bit copy that the unlock writes back. A second
// lock is refused, since refilling that copy would lose edits already made in it.
HRESULT D3DXMeshObject::LockIndexBuffer(DWORD flags, BYTE** data) {
    if (!data || m_indicesLocked) return D3DERR_INVALIDCALL;
    m_indicesLocked = true;
    if (m_options & D3DXMESH_32BIT) {
        *data = reinterpret_cast<BYTE*>(m_indices.data());
        return S_OK;
    }
    m_lockedIndices16.assign(m_indices.begin(), m_indices.end());
    *data = reinterpret_cast<BYTE*>(m_lockedIndices16.data());
    return S_OK;
}

HRESULT D3DXMeshObject::UnlockIndexBuffer() {
    if (!m_indicesLocked) return D3DERR_INVALIDCALL;
    m_indicesLocked = false;
    // Must precede Changed, which may simplify from these indices.
    if (!(m_options & D3DXMESH_32BIT)) m_indices.assign(m_lockedIndices16.begin(), m_lockedIndices16.end());
    Changed();
    return S_OK;
}

// One DWORD for each face, in the order of the index triples.
HRESULT D3DXMeshObject::LockAttributeBuffer(DWORD flags, DWORD** data) {
    if (!data) return D3DERR_INVALIDCALL;
    *data = m_attributes.data();
    return S_OK;
}

HRESULT D3DXMeshObject::UnlockAttributeBuffer() {
    Changed();
    return S_OK;
}

// Call this after the base data is complete: a progressive mesh rebuilds its drawn faces from it
// at once, while the device buffers wait for the next draw.
void D3DXMeshObject::Changed() {
    m_dirty = true;
    if (m_progressive) Simplify(m_currentVertices);
}

// Converts vertex by vertex between the two layouts and returns a new object with one reference,
// or null when the target format has no stride. Components the target lacks are dropped. A null
// device means the one of this mesh.
D3DXMeshObject* D3DXMeshObject::Copy(DWORD options, DWORD fvf, IDirect3DDevice8* device) const {
    const FvfLayout to(fvf);
    if (to.stride == 0) return nullptr;
    auto* m = new D3DXMeshObject(device ? device : m_device, options, fvf);
    const size_t count = m_vertices.size() / static_cast<size_t>(m_layout.stride);
    // The zero fill is what components missing in the source end up with, such as normals added by
    // a clone before D3DXComputeNormals fills them.
    m->m_vertices.assign(count * static_cast<size_t>(to.stride), 0);
    auto part = [&](size_t v, int fromAt, int toAt, int bytes) {
        if (fromAt < 0 || toAt < 0) return;
        std::memcpy(&m->m_vertices[v * static_cast<size_t>(to.stride) + static_cast<size_t>(toAt)],
                    &m_vertices[v * static_cast<size_t>(m_layout.stride) + static_cast<size_t>(fromAt)],
                    static_cast<size_t>(bytes));
    };
    // Counts 8 bytes, two floats, for each set both formats have: from two sets to one, 8 bytes
    // are copied.
    const int texBytes = 8 * std::min(m_layout.texCount, to.texCount);
    for (size_t v = 0; v < count; ++v) {
        part(v, 0, 0, 12);
        part(v, m_layout.normal, to.normal, 12);
        part(v, m_layout.diffuse, to.diffuse, 4);
        part(v, m_layout.specular, to.specular, 4);
        if (texBytes > 0) part(v, m_layout.tex0, to.tex0, texBytes);
    }
    m->m_indices = m_indices;
    m->m_attributes = m_attributes;
    // The drawn faces are copied along with the range, so the copy shows the same level without
    // simplifying again.
    if (m_progressive) {
        m->m_progressive = true;
        m->m_minVertices = m_minVertices;
        m->m_maxVertices = m_maxVertices;
        m->m_currentVertices = m_currentVertices;
        m->m_drawIndices = m_drawIndices;
        m->m_drawAttributes = m_drawAttributes;
    }
    return m;
}

HRESULT D3DXMeshObject::CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice8* device, ID3DXMesh** clone) {
    if (!clone) return D3DERR_INVALIDCALL;
    *clone = Copy(options, fvf, device ? device : m_device);
    return *clone ? S_OK : D3DERR_INVALIDCALL;
}

HRESULT D3DXMeshObject::ClonePMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice8* device, ID3DXPMesh** clone) {
    // A plain mesh is refused because its copy would have no vertex range to work with.
    if (!clone || !m_progressive) return D3DERR_INVALIDCALL;
    *clone = Copy(options, fvf, device ? device : m_device);
    return *clone ? S_OK : D3DERR_INVALIDCALL;
}

void D3DXMeshObject::MakeProgressive(DWORD minVertices, DWORD maxVertices) {
    m_progressive = true;
    m_minVertices = minVertices;
    m_maxVertices = maxVertices;
    m_currentVertices = maxVertices;
    // At the maximum this only copies the full face set into the draw lists, which a progressive
    // mesh draws from.
    Simplify(maxVertices);
    m_dirty = true;
}

// Faces of each attribute are simplified on their own, so every subset keeps
// its material; the full set is drawn at the maximum vertex count.
void D3DXMeshObject::Simplify(DWORD vertices) {
    // Starts from the full set on each call, so levels do not build on one another and detail
    // returns when the count rises.
    m_drawIndices = m_indices;
    m_drawAttributes = m_attributes;
    if (vertices >= m_maxVertices || m_maxVertices == 0) return;
    std::map<DWORD, std::vector<uint32_t>> groups;
    for (size_t f = 0; f < m_attributes.size(); ++f)
        groups[m_attributes[f]].insert(groups[m_attributes[f]].end(), &m_indices[f * 3], &m_indices[f * 3 + 3]);
    m_drawIndices.clear();
    m_drawAttributes.clear();
    const size_t count = GetNumVertices();
    for (auto& [attrib, idx] : groups) {
        // Scales the group's index count by the wanted share of vertices and rounds down to whole
        // triangles. With 300 indices and 71 of 200 vertices, 106 becomes 105.
        size_t target = idx.size() * vertices / m_maxVertices / 3 * 3;
        std::vector<uint32_t> out(idx.size());
        // Positions sit at offset 0, so the vertex start serves as the position pointer. The error
        // limit of 1.0 is wide, leaving the target as the main bound, yet the result can stay
        // above it where the shape cannot be reduced further. Vertices are kept; only the index
        // list shrinks.
        const size_t n = meshopt_simplify(out.data(), idx.data(), idx.size(), reinterpret_cast<const float*>(m_vertices.data()),
                                          count, static_cast<size_t>(m_layout.stride), target, 1.0f, 0, nullptr);
        m_drawIndices.insert(m_drawIndices.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n));
        m_drawAttributes.insert(m_drawAttributes.end(), n / 3, attrib);
    }
}

HRESULT D3DXMeshObject::SetNumVertices(DWORD vertices) {
    if (!m_progressive) return D3DERR_INVALIDCALL;
    // A request outside the range is moved to the nearest end, not refused.
    m_currentVertices = std::clamp(vertices, m_minVertices, m_maxVertices);
    Simplify(m_currentVertices);
    m_dirty = true;
    return S_OK;
}

HRESULT D3DXMeshObject::TrimByVertices(DWORD newMin, DWORD newMax, DWORD* faceRemap, DWORD* vertexRemap) {
    if (!m_progressive || newMin > newMax) return D3DERR_INVALIDCALL;
    m_minVertices = std::clamp(newMin, m_minVertices, m_maxVertices);
    // Clamped against the minimum just set, so the range cannot turn over. From 100..1000, a trim
    // to 200..500 gives exactly that, and a current count of 1000 then drops to 500.
    m_maxVertices = std::clamp(newMax, m_minVertices, m_maxVertices);
    return SetNumVertices(m_currentVertices);
}

// Reorders the base faces so those of one attribute lie together, in ascending attribute order.
// Within a group the order stays unless the vertex cache flag is given. Vertices do not move, so
// vertex numbers remain valid while face numbers change.
HRESULT D3DXMeshObject::OptimizeBaseLOD(DWORD flags, DWORD* faceRemap) {
    if (!m_progressive) return D3DERR_INVALIDCALL;
    std::map<DWORD, std::vector<uint32_t>> groups;
    for (size_t f = 0; f < m_attributes.size(); ++f)
        groups[m_attributes[f]].insert(groups[m_attributes[f]].end(), &m_indices[f * 3], &m_indices[f * 3 + 3]);
    m_indices.clear();
    m_attributes.clear();
    for (auto& [attrib, idx] : groups) {
        if (flags & D3DXMESHOPT_VERTEXCACHE)
            meshopt_optimizeVertexCache(idx.data(), idx.data(), idx.size(), GetNumVertices());
        m_indices.insert(m_indices.end(), idx.begin(), idx.end());
        m_attributes.insert(m_attributes.end(), idx.size() / 3, attrib);
    }
    // The draw lists still hold the old order, so they are rebuilt at the current count.
    return SetNumVertices(m_currentVertices);
}

void D3DXMeshObject::ReleaseDeviceBuffers() {
    SafeRelease(m_vb);
    SafeRelease(m_ib);
    m_ranges.clear();
    m_dirty = true;
}

HRESULT D3DXMeshObject::BuildDeviceBuffers() {
    // Also empties the ranges, which the index loop below relies on when it opens the first one.
    ReleaseDeviceBuffers();
    if (!m_device || m_vertices.empty()) return D3DERR_INVALIDCALL;
    const std::vector<uint32_t>& idx = DrawIndices();
    const std::vector<DWORD>& attr = DrawAttributes();
    std::vector<size_t> order(attr.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts face numbers, not faces, and keeps the order within an attribute. Attributes {1, 0, 1}
    // give the order {1, 0, 2}, and from it the ranges: attribute 0 at index 0 with 1 face,
    // attribute 1 at index 3 with 2 faces.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return attr[a] < attr[b]; });
    // The width follows the vertex count, not the D3DXMESH_32BIT option, so a small mesh with that
    // option still gets 16-bit device indices.
    const bool wide = GetNumVertices() > 65535;
    const UINT indexBytes = wide ? 4 : 2;
    const UINT vbSize = static_cast<UINT>(m_vertices.size());
    // Room for at least one triangle, so a mesh without faces does not ask for a buffer of zero
    // bytes.
    const UINT ibSize = static_cast<UINT>(std::max<size_t>(idx.size(), 3) * indexBytes);
    HRESULT hr = m_device->CreateVertexBuffer(vbSize, D3DUSAGE_WRITEONLY, m_fvf, D3DPOOL_MANAGED, &m_vb);
    if (SUCCEEDED(hr))
        hr = m_device->CreateIndexBuffer(ibSize, D3DUSAGE_WRITEONLY, wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                         D3DPOOL_MANAGED, &m_ib);
    BYTE* data = nullptr;
    if (SUCCEEDED(hr) && SUCCEEDED(hr = m_vb->Lock(0, 0, &data, 0))) {
        std::memcpy(data, m_vertices.data(), m_vertices.size());
        m_vb->Unlock();
    }
    if (SUCCEEDED(hr) && SUCCEEDED(hr = m_ib->Lock(0, 0, &data, 0))) {
        size_t at = 0;
        for (size_t k = 0; k < order.size(); ++k) {
            const size_t f = order[k];
            if (m_ranges.empty() || m_ranges.back().attrib != attr[f])
                m_ranges.push_back({attr[f], static_cast<DWORD>(k * 3), 0});
            ++m_ranges.back().faces;
            for (int c = 0; c < 3; ++c, ++at) {
                const uint32_t i = idx[f * 3 + static_cast<size_t>(c)];
                if (wide) std::memcpy(data + at * 4, &i, 4);
                else { const uint16_t s = static_cast<uint16_t>(i); std::memcpy(data + at * 2, &s, 2); }
            }
        }
        m_ib->Unlock();
    }
    if (FAILED(hr)) {
        // Drops whatever was made so far and leaves the mesh marked as changed, so the next draw
        // tries again.
        ReleaseDeviceBuffers();
        return hr;
    }
    m_dirty = false;
    return S_OK;
}

// Builds the device buffers on demand, then draws the one range of the attribute. The mark is
// cleared only by a successful build, which needs a device, so the calls below have one. An
// attribute without faces draws nothing and is no error.
HRESULT D3DXMeshObject::DrawSubset(DWORD attrib) {
    if (m_dirty) {
        const HRESULT hr = BuildDeviceBuffers();
        if (FAILED(hr)) return hr;
    }
    for (const Range& r : m_ranges) {
        if (r.attrib != attrib) continue;
        m_device->SetVertexShader(m_fvf);
        m_device->SetStreamSource(0, m_vb, static_cast<UINT>(m_layout.stride));
        m_device->SetIndices(m_ib, 0);
        // Sorting left a single range for each attribute, so the search ends at the first match.
        return m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, GetNumVertices(), r.startIndex, r.faces);
    }
    return S_OK;
}
