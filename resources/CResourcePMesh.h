// Progressive mesh resource: a static `.x` model repaired and turned into a
// progressive mesh, drawn subset by subset with its materials and with
// textures from named texture sets (set 0, "ORIGINAL", holds the file's);
// it also answers exact ray tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/D3D8Types.h"
#include "platform/D3DXMath.h"
#include "resources/CResource.h"

class ID3DXPMesh;
class IDirect3DTexture8;

struct PMeshTextureEntry {
    std::string file;  // at most 255 characters
    int textureId = 0;
    bool hasAlpha = false;
    IDirect3DTexture8* cached = nullptr;  // not referenced; the resource keeps it
    bool failed = false;                  // its texture could not be loaded: not retried
};

struct PMeshTextureSet {
    std::string name;  // at most 31 characters
    std::vector<PMeshTextureEntry> entries;
};

class CResourcePMesh : public CResource {
public:
    static constexpr unsigned kLowTintAlpha = 0x82;

    ~CResourcePMesh() override;

    void Load() override;
    void Invalidate() override;
    void EnsureLoaded() override;
    void Delete() override {}

    // Draws every subset; nothing without levels.
    void Render(bool useLod, int lod, int textureSet, int tint, int shadow);
    // Puts newFile in place of the first material whose texture (file name
    // without folder and extension) is oldName, in the named set; returns
    // that set's index.
    int TextureReplace(const char* setName, const char* oldName, const char* newFile);
    void LoadSubsetTexture(int set, int material, bool loadNow);
    bool HasAlphaTexture(int set);
    // Ray test in the mesh's own coordinates; hit point when asked.
    bool RayCheck(const D3DXVECTOR3& start, const D3DXVECTOR3& direction, D3DXVECTOR3* hit);

    int LodCount() const { return static_cast<int>(m_lods.size()); }
    int MaterialCount() const { return m_materialCount; }
    const std::vector<std::unique_ptr<PMeshTextureSet>>& TextureSets() const { return m_sets; }
    ID3DXPMesh* BaseMesh() const { return m_base; }

    D3DXVECTOR3 boxMin, boxMax, sphereCenter;
    float sphereRadius = 0;

private:
    bool Build(struct PMeshBuild& b);
    bool BuildLevels(ID3DXPMesh* pmesh);
    void TakeMaterials(const void* materials);
    PMeshTextureEntry& EntryFor(int set, int material);
    IDirect3DTexture8* ResolveTexture(PMeshTextureEntry& e);
    void DrawSubset(int material, int set, int tint, int shadow, bool useLod, int lod);

    std::string m_modelDir;
    std::vector<ID3DXPMesh*> m_lods;
    ID3DXPMesh* m_base = nullptr;
    int m_currentLod = 0;
    std::vector<D3DMATERIAL8> m_materials;
    int m_materialCount = 0;
    std::vector<std::unique_ptr<PMeshTextureSet>> m_sets;
};
