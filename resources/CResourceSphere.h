// Sphere resource: a textured, lit triangle strip from a default-pool vertex
// buffer. Nothing fills its vertex array yet, so it draws nothing; the kind
// exists so the type can be requested.
#pragma once

#include <string>
#include <vector>

#include "resources/CResource.h"
#include "resources/Material.h"

class IDirect3DVertexBuffer8;

struct SphereVertex {
    float x, y, z, nx, ny, nz;
    uint32_t diffuse;
    float u0, v0, u1, v1;
};
static_assert(sizeof(SphereVertex) == 44, "sphere vertices are 44 bytes");

class CResourceSphere : public CResource {
public:
    CResourceSphere();
    ~CResourceSphere() override;

    void Load() override;
    void Invalidate() override;
    void EnsureLoaded() override { Load(); }
    void Delete() override {}
    // Nothing without a vertex buffer or with fewer than three vertices.
    virtual void Render();

    std::vector<SphereVertex> vertices;
    std::string texturePath = "texture\\sky.dds";
    const Material& GetMaterial() const { return m_material; }

private:
    IDirect3DVertexBuffer8* m_vb = nullptr;
    int m_textureId = 0;
    Material m_material;
};
