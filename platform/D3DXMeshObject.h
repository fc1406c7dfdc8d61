// The one mesh implementation behind ID3DXMesh and ID3DXPMesh: vertices,
// indices and attributes in memory, device buffers made on the first draw,
// and for progressive meshes the faces drawn at the current vertex count.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/D3DXMesh.h"

// Where each vertex component lives inside one vertex of a format (-1 when
// the format has none).
struct FvfLayout {
    int stride = 0;
    int normal = -1;
    int diffuse = -1;
    int specular = -1;
    int tex0 = -1;
    int texCount = 0;
    explicit FvfLayout(DWORD fvf);
};

class D3DXMeshObject : public ID3DXPMesh {
public:
    D3DXMeshObject(IDirect3DDevice8* device, DWORD options, DWORD fvf);
    ~D3DXMeshObject() override;

    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;

    HRESULT DrawSubset(DWORD attrib) override;
    DWORD GetNumFaces() override { return static_cast<DWORD>(m_attributes.size()); }
    DWORD GetNumVertices() override { return static_cast<DWORD>(m_vertices.size() / static_cast<size_t>(m_layout.stride)); }
    DWORD GetFVF() override { return m_fvf; }
    DWORD GetOptions() override { return m_options; }
    HRESULT GetDevice(IDirect3DDevice8** device) override;
    HRESULT LockVertexBuffer(DWORD flags, BYTE** data) override;
    HRESULT UnlockVertexBuffer() override;
    HRESULT LockIndexBuffer(DWORD flags, BYTE** data) override;
    HRESULT UnlockIndexBuffer() override;
    HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) override;
    HRESULT UnlockAttributeBuffer() override;
    HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice8* device, ID3DXMesh** clone) override;

    HRESULT ClonePMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice8* device, ID3DXPMesh** clone) override;
    HRESULT SetNumVertices(DWORD vertices) override;
    HRESULT TrimByVertices(DWORD newMin, DWORD newMax, DWORD* faceRemap, DWORD* vertexRemap) override;
    HRESULT OptimizeBaseLOD(DWORD flags, DWORD* faceRemap) override;
    DWORD GetMinVertices() override { return m_minVertices; }
    DWORD GetMaxVertices() override { return m_maxVertices; }

    // Direct access for the mesh functions of this layer.
    std::vector<uint8_t>& Vertices() { return m_vertices; }
    std::vector<uint32_t>& Indices() { return m_indices; }
    std::vector<DWORD>& Attributes() { return m_attributes; }
    const FvfLayout& Layout() const { return m_layout; }
    // The faces drawn now (the simplified ones at a lower vertex count).
    const std::vector<uint32_t>& DrawIndices() const { return m_progressive ? m_drawIndices : m_indices; }
    const std::vector<DWORD>& DrawAttributes() const { return m_progressive ? m_drawAttributes : m_attributes; }
    // Turns the mesh into a progressive one with the vertex range.
    void MakeProgressive(DWORD minVertices, DWORD maxVertices);
    // Marks the device buffers for rebuilding after the data changed.
    void Changed();
    // A copy of the data into a new object of another format.
    D3DXMeshObject* Copy(DWORD options, DWORD fvf, IDirect3DDevice8* device) const;

private:
    HRESULT BuildDeviceBuffers();
    void ReleaseDeviceBuffers();
    void Simplify(DWORD vertices);

    ULONG m_refs = 1;
    IDirect3DDevice8* m_device;
    DWORD m_options;
    DWORD m_fvf;
    FvfLayout m_layout;
    std::vector<uint8_t> m_vertices;
    std::vector<uint32_t> m_indices;
    std::vector<DWORD> m_attributes;
    std::vector<uint16_t> m_lockedIndices16;
    bool m_indicesLocked = false;

    bool m_progressive = false;
    DWORD m_minVertices = 0, m_maxVertices = 0, m_currentVertices = 0;
    std::vector<uint32_t> m_drawIndices;
    std::vector<DWORD> m_drawAttributes;

    IDirect3DVertexBuffer8* m_vb = nullptr;
    IDirect3DIndexBuffer8* m_ib = nullptr;
    bool m_dirty = true;
    struct Range {
        DWORD attrib, startIndex, faces;
    };
    std::vector<Range> m_ranges;
};

// Fills 3 DWORDs a face: the face across each edge, 0xFFFFFFFF for none.
void BuildAdjacency(const std::vector<uint32_t>& indices, DWORD* adjacency);

// A buffer object of bytes.
class D3DXBufferObject : public ID3DXBuffer {
public:
    explicit D3DXBufferObject(size_t size) : m_bytes(size, 0) {}
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        const ULONG left = --m_refs;
        if (left == 0) delete this;
        return left;
    }
    void* GetBufferPointer() override { return m_bytes.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(m_bytes.size()); }

private:
    ULONG m_refs = 1;
    std::vector<uint8_t> m_bytes;
};
