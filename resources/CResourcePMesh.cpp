// Progressive meshes: loading and repair, levels, texture sets, drawing and
// ray tests.
#include "resources/CResourcePMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "core/EngineGlobals.h"
#include "core/FileServices.h"
#include "core/Log.h"
#include "core/PathServices.h"
#include "platform/D3DXMesh.h"
#include "platform/D3DXMeshGeometry.h"
#include "platform/DXErrorString.h"
#include "resources/CManager.h"
#include "resources/CResourceTex.h"
#include "resources/RenderStates.h"
#include "resources/ResourceType.h"

// What one load holds while it runs; released whatever happens.
struct PMeshBuild {
    // Build replaces this pointer as it repairs the mesh and releases the earlier one each time,
    // so there is one mesh to free at the end.
    ID3DXMesh* mesh = nullptr;
    ID3DXBuffer* adjacency = nullptr;
    ID3DXBuffer* materials = nullptr;
    ID3DXPMesh* pmesh = nullptr;
    DWORD materialCount = 0;
    ~PMeshBuild() {
        SafeRelease(mesh);
        SafeRelease(adjacency);
        SafeRelease(materials);
        SafeRelease(pmesh);
    }
};

namespace {

// May be null, so callers test it before use.
CManager* Manager() { return g_engine.resourceManager; }

CResourceTex* TextureResource(int id) {
    CManager* m = Manager();
    // The cast also gives null when the id belongs to a resource of another type.
    return m ? dynamic_cast<CResourceTex*>(m->Get(id)) : nullptr;
}

// Null becomes an empty string. Keeps set names to 31 and file names to 255 characters.
std::string Cut(const char* text, size_t max) {
    std::string s = text ? text : "";
    if (s.size() > max) s.resize(max);
    return s;
}

}  // namespace

CResourcePMesh::~CResourcePMesh() {
    // Invalidate leaves the texture ids alone, so the references they stand for are given back
    // here, one for each entry with a nonzero id.
    Invalidate();
    for (auto& set : m_sets)
        for (auto& e : set->entries)
            if (e.textureId && Manager()) Manager()->Release(e.textureId);
}

// Drops the meshes and materials but keeps the texture sets with their files and ids, so
// replacements made by TextureReplace survive a reload.
void CResourcePMesh::Invalidate() {
    for (ID3DXPMesh*& lod : m_lods) SafeRelease(lod);
    m_lods.clear();
    SafeRelease(m_base);
    m_materials.clear();
    for (auto& set : m_sets)
        for (auto& e : set->entries) e.cached = nullptr;
    SetLoaded(false);
}

void CResourcePMesh::EnsureLoaded() {
    if (m_lods.empty()) Load();
}

void CResourcePMesh::Load() {
    if (m_refCount < 1 || LoadFailed()) return;
    // BuildLevels appends to m_lods and overwrites m_base, so both must be empty before a new
    // build.
    if (m_base) Invalidate();
    // Must be set before Build, which looks for textures in this folder.
    m_modelDir = GetPathDir(GetName());
    if (!CanOpenFile(GetName())) {
        LogErrorMessage("Could not find model %s.", GetName());
        SetLoadFailed();
        return;
    }
    PMeshBuild b;
    if (!Build(b)) {
        // BuildLevels can fail after it has stored some meshes; a half-built set must not look
        // loaded to EnsureLoaded, which tests m_lods.
        for (ID3DXPMesh*& lod : m_lods) SafeRelease(lod);
        m_lods.clear();
        SafeRelease(m_base);
        SetLoadFailed();
        return;
    }
    SetLoaded(true);
}

// Repairs the mesh in a fixed order: load, clean, weld, check, take materials, measure, add
// normals, simplify. Any failing step returns false; b then frees the temporary objects and Load
// frees the levels.
bool CResourcePMesh::Build(PMeshBuild& b) {
    HRESULT hr = D3DXLoadMeshFromX(GetName(), D3DXMESH_MANAGED, Device(), &b.adjacency, &b.materials,
                                   &b.materialCount, &b.mesh);
    if (FAILED(hr)) {
        LogErrorMessage("D3DXLoadMeshFromX failed. (%s)", GetName());
        return false;
    }
    m_materialCount = static_cast<int>(b.materialCount);
    // Set 0 must exist before TakeMaterials, which writes the file's own textures into it.
    if (m_sets.empty()) m_sets.push_back(std::make_unique<PMeshTextureSet>(PMeshTextureSet{"ORIGINAL", {}}));
    for (auto& set : m_sets) {
        // A file that changed since the last load may have fewer materials.
        for (size_t i = b.materialCount; i < set->entries.size(); ++i)
            if (set->entries[i].textureId && Manager()) Manager()->Release(set->entries[i].textureId);
        // Entries are indexed by material, so every set needs one for each. Added entries are
        // empty, and EntryFor answers for them from set 0.
        set->entries.resize(b.materialCount);
    }
    // Noted from the mesh as loaded and used again when normals are added, so that a mesh with
    // 32-bit indices is not cloned into 16-bit ones.
    const DWORD wide = b.mesh->GetOptions() & D3DXMESH_32BIT;
    // Three neighbours a face. The repair steps read and rewrite this same array, so it keeps
    // describing the current mesh until D3DXGeneratePMesh needs it.
    auto* adjacency = static_cast<DWORD*>(b.adjacency->GetBufferPointer());
    ID3DXMesh* cleaned = nullptr;
    if (FAILED(D3DXCleanMesh(b.mesh, adjacency, &cleaned, adjacency, nullptr))) {
        // With a count of zero, Render has no subsets to draw and TextureReplace none to search.
        m_materialCount = 0;
        LogErrorMessage("Unable to clean mesh %s.", GetName());
        return false;
    }
    SafeRelease(b.mesh);
    b.mesh = cleaned;
    D3DXWELDEPSILONS epsilons;
    if (FAILED(D3DXWeldVertices(b.mesh, &epsilons, adjacency, adjacency, nullptr, nullptr)) ||
        FAILED(D3DXValidMesh(b.mesh, adjacency))) {
        m_materialCount = 0;
        return false;
    }
    // Needs m_materialCount and the resized set 0 from above.
    TakeMaterials(b.materials->GetBufferPointer());
    BYTE* vertices = nullptr;
    b.mesh->LockVertexBuffer(D3DLOCK_NOSYSLOCK, &vertices);
    // Measured after cleaning and welding, at full detail; the vertex format tells D3DX the
    // stride.
    D3DXComputeBoundingSphere(vertices, b.mesh->GetNumVertices(), b.mesh->GetFVF(), &sphereCenter, &sphereRadius);
    hr = D3DXComputeBoundingBox(vertices, b.mesh->GetNumVertices(), b.mesh->GetFVF(), &boxMin, &boxMax);
    b.mesh->UnlockVertexBuffer();
    // A model without materials is refused, since drawing goes material by material. A failed
    // bounding box ends here too.
    if (FAILED(hr) || m_materialCount == 0) {
        LogErrorMessage("Unable to find all materials in %s?", GetName());
        return false;
    }
    // Lighting needs normals. The clone gets room for them and D3DXComputeNormals fills it in;
    // vertex and face order stay the same, so the adjacency still fits.
    if (!(b.mesh->GetFVF() & D3DFVF_NORMAL)) {
        ID3DXMesh* clone = nullptr;
        if (FAILED(b.mesh->CloneMeshFVF(wide | D3DXMESH_MANAGED, b.mesh->GetFVF() | D3DFVF_NORMAL, Device(), &clone))) {
            LogErrorMessage("Failed to clone mesh %s.", GetName());
            return false;
        }
        D3DXComputeNormals(clone, nullptr);
        SafeRelease(b.mesh);
        b.mesh = clone;
    }
    // Asks for simplification down to one vertex, as far as the mesh allows; BuildLevels reads the
    // minimum really reached.
    if (FAILED(D3DXGeneratePMesh(b.mesh, adjacency, nullptr, nullptr, 1, D3DXMESHSIMP_VERTEX, &b.pmesh))) {
        LogErrorMessage("Failed to generate PMesh %s.", GetName());
        return false;
    }
    return BuildLevels(b.pmesh);
}

bool CResourcePMesh::BuildLevels(ID3DXPMesh* pmesh) {
    const DWORD min = pmesh->GetMinVertices(), max = pmesh->GetMaxVertices();
    // With min 20 and max 500 this is 480 / 500 = 0.96, rounded up to 1. A mesh that cannot be
    // simplified gives 0, which is raised to 1 so that m_lods.back() below exists.
    const int count = std::max(1, static_cast<int>(std::ceil(static_cast<double>(max - min) / max)));
    // The clones share the vertex buffer of the source instead of copying it, and keep it alive
    // after PMeshBuild releases the source.
    const DWORD options = D3DXMESH_MANAGED | D3DXMESH_VB_SHARE;
    if (FAILED(pmesh->ClonePMeshFVF(options, pmesh->GetFVF(), Device(), &m_base))) return false;
    for (int i = 0; i < count; ++i) {
        ID3DXPMesh* level = nullptr;
        if (FAILED(pmesh->ClonePMeshFVF(options, pmesh->GetFVF(), Device(), &level))) return false;
        // Stored before the steps that may fail, so that Load finds and releases it.
        m_lods.push_back(level);
        const DWORD from = min + static_cast<DWORD>(i) * max, to = min + static_cast<DWORD>(i + 1) * max;
        if (FAILED(level->TrimByVertices(from, to, nullptr, nullptr)) ||
            FAILED(level->OptimizeBaseLOD(D3DXMESHOPT_VERTEXCACHE, nullptr)))
            return false;
    }
    m_currentLod = count - 1;
    // Brings both meshes to full detail. m_base serves draws without levels and the ray test. A
    // failure is logged and the model stays in use.
    if (FAILED(m_lods.back()->SetNumVertices(max)) || FAILED(m_base->SetNumVertices(max)))
        LogErrorMessage("Unable to convert SetNumVertices with %s.", GetName());
    return true;
}

void CResourcePMesh::TakeMaterials(const void* materials) {
    const auto* mats = static_cast<const D3DXMATERIAL*>(materials);
    m_materials.assign(static_cast<size_t>(m_materialCount), D3DMATERIAL8{});
    PMeshTextureSet& original = *m_sets[0];
    for (int i = 0; i < m_materialCount; ++i) {
        m_materials[static_cast<size_t>(i)] = mats[i].MatD3D;
        // The .x format has no ambient colour, so without this copy ambient light would add
        // nothing to the surface.
        m_materials[static_cast<size_t>(i)].Ambient = mats[i].MatD3D.Diffuse;
        PMeshTextureEntry& e = original.entries[static_cast<size_t>(i)];
        // A reload asks for its textures again; the earlier reference goes.
        if (e.textureId && Manager()) Manager()->Release(e.textureId);
        // Also clears the cached pointer and the failed mark, so a reload tries the texture
        // afresh.
        e = PMeshTextureEntry{};
        // A material without a file name keeps id 0, which DrawSubset draws untextured.
        if (mats[i].pTextureFilename && mats[i].pTextureFilename[0]) {
            e.file = Cut(mats[i].pTextureFilename, 255);
            // Only requests the texture; ResolveTexture loads it at first use.
            LoadSubsetTexture(0, i, false);
        }
    }
}

// Tries the stored name, then the model's folder with a dds extension, then that folder with the
// file's own extension. For wall.bmp in folder model: wall.bmp, model\wall.dds, model\wall.bmp.
// The last path is passed on without a test.
void CResourcePMesh::LoadSubsetTexture(int set, int material, bool loadNow) {
    CManager* m = Manager();
    if (!m || set < 0 || set >= static_cast<int>(m_sets.size()) || material < 0 ||
        material >= static_cast<int>(m_sets[static_cast<size_t>(set)]->entries.size()))
        return;
    PMeshTextureEntry& e = m_sets[static_cast<size_t>(set)]->entries[static_cast<size_t>(material)];
    std::string path = e.file;
    if (!CanOpenFile(path.c_str())) {
        char file[256] = {};
        GetFileNameFromPath(file, sizeof file, e.file.c_str());
        const std::string prefix = m_modelDir.empty() ? std::string() : m_modelDir + "\\";
        path = prefix + ChangeExtension(std::string(file), "dds");
        if (!CanOpenFile(path.c_str())) path = prefix + file;
    }
    // Overwrites the id, so callers release an earlier reference first, as TakeMaterials and
    // TextureReplace do.
    e.textureId = m->LoadResource(kResourceTexture, path.c_str());
    if (loadNow) m->EnsureLoaded(e.textureId);
}

int CResourcePMesh::TextureReplace(const char* setName, const char* oldName, const char* newFile) {
    if (m_sets.empty()) {
        LogErrorMessage("Can't switch textures, not initted yet.");
        return 0;
    }
    // Cut before the comparison, so that an overlong name finds the set stored under its shortened
    // form.
    const std::string name = Cut(setName, 31);
    int index = 0;
    // Starts at 1 because 0 means not found here; the file's own set is therefore never changed.
    for (size_t i = 1; i < m_sets.size(); ++i)
        if (strcasecmp(m_sets[i]->name.c_str(), name.c_str()) == 0) index = static_cast<int>(i);
    if (index == 0) {
        // The new entries are empty, so materials that are not replaced keep the textures of set
        // 0.
        m_sets.push_back(std::make_unique<PMeshTextureSet>(
            PMeshTextureSet{name, std::vector<PMeshTextureEntry>(static_cast<size_t>(m_materialCount))}));
        index = static_cast<int>(m_sets.size()) - 1;
    }
    if (!IsLoaded()) {
        LogMessage("Texture replace error");
    } else {
        for (int i = 0; i < m_materialCount; ++i) {
            std::string stem = m_sets[0]->entries[static_cast<size_t>(i)].file;
            const size_t slash = stem.find_last_of('\\');
            if (slash != std::string::npos) stem = stem.substr(slash + 1);
            // Reduces art\wall.bmp to wall. The name ends at the first dot, so wall.old.bmp gives
            // wall too. Names come from set 0, so oldName stays the model's own name even after
            // earlier replacements.
            stem = stem.substr(0, stem.find('.'));
            if (strcasecmp(stem.c_str(), oldName ? oldName : "") != 0) continue;
            PMeshTextureEntry& e = m_sets[static_cast<size_t>(index)]->entries[static_cast<size_t>(i)];
            // An earlier replacement in this place gives back its reference before the entry is
            // cleared.
            if (e.textureId && Manager()) Manager()->Release(e.textureId);
            e = PMeshTextureEntry{};
            e.file = Cut(newFile, 255);
            LoadSubsetTexture(index, i, true);
            return index;
        }
    }
    LogErrorMessage("TextureReplace failed, can't find texture %s to replace with %s.", oldName ? oldName : "",
                    newFile ? newFile : "");
    // The index is returned even when nothing was replaced, so it does not show success.
    return index;
}

// Falls back to set 0 when the set is out of range or has no file for this material. The material
// index must be valid.
PMeshTextureEntry& CResourcePMesh::EntryFor(int set, int material) {
    const size_t m = static_cast<size_t>(material);
    if (set > 0 && set < static_cast<int>(m_sets.size()) && !m_sets[static_cast<size_t>(set)]->entries[m].file.empty())
        return m_sets[static_cast<size_t>(set)]->entries[m];
    return m_sets[0]->entries[m];
}

IDirect3DTexture8* CResourcePMesh::ResolveTexture(PMeshTextureEntry& e) {
    // Answers at once when the texture is known, has failed before or was never requested, so a
    // missing file costs one attempt and not one a draw.
    if (e.cached || e.failed || e.textureId == 0) return e.cached;
    CResourceTex* tex = TextureResource(e.textureId);
    if (tex) {
        if (Manager()) Manager()->EnsureLoaded(e.textureId);
        e.cached = tex->GetTexture();
        // Filled in together with the pointer, so hasAlpha may be read only after this method has
        // run.
        e.hasAlpha = tex->IsAlphaFormat();
    }
    e.failed = e.cached == nullptr;
    return e.cached;
}

// Looks at the set's own entries, without falling back to set 0, and loads their textures on the
// way.
bool CResourcePMesh::HasAlphaTexture(int set) {
    if (set < 0 || set >= static_cast<int>(m_sets.size())) return false;
    for (auto& e : m_sets[static_cast<size_t>(set)]->entries)
        if (e.textureId && ResolveTexture(e) && e.hasAlpha) return true;
    return false;
}

void CResourcePMesh::DrawSubset(int material, int set, int tint, int shadow, bool useLod, int lod) {
    IDirect3DDevice8* d = Device();
    d->SetMaterial(&m_materials[static_cast<size_t>(material)]);
    PMeshTextureEntry& e = EntryFor(set, material);
    // The texture id chooses the path: a subset whose texture failed to load
    // still tints, fades and shadows, on stage 0 without a texture.
    const bool textured = e.textureId != 0;
    // Must come before the blend decision, which reads hasAlpha.
    IDirect3DTexture8* texture = ResolveTexture(e);
    const bool tinted = tint != -1;
    const bool blended = textured && (e.hasAlpha || tinted);
    if (textured) {
        d->SetTexture(0, texture);
        if (blended) {
            rstate::BlendOn(d);
            // A tint alpha of 0x60 (96) is below 0x82 (130) and selects reference 8; faded to 96,
            // the surface would fail a test for more than 128 and vanish.
            const bool low = shadow == 1 || (tinted && (static_cast<uint32_t>(tint) >> 24) < kLowTintAlpha);
            rstate::AlphaTestOn(d, D3DCMP_GREATER, low ? 8 : 128);
            if (shadow == 1 && rstate::CanAlphaTest(d)) d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        }
    } else {
        // With stage 0 off the lit colour is the result, so it is taken from the material and not
        // from vertex colours.
        d->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
    }
    // Levels outside the range use the nearest one. Render has made sure that there is at least
    // one.
    ID3DXPMesh* mesh = useLod ? m_lods[static_cast<size_t>(std::clamp(lod, 0, LodCount() - 1))] : m_base;
    mesh->DrawSubset(static_cast<DWORD>(material));
    if (!textured) {
        // Puts back the states the next textured subset relies on.
        d->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    } else if (blended) {
        rstate::BlendAndTestOff(d);
        rstate::Stage0Modulate(d);
    }
}

void CResourcePMesh::Render(bool useLod, int lod, int textureSet, int tint, int shadow) {
    IDirect3DDevice8* d = Device();
    if (!d) return;
    // -1 is 0xFFFFFFFF, opaque white, and stands for no tint.
    const bool tinted = tint != -1;
    if (tinted) rstate::ApplyTint(d, static_cast<uint32_t>(tint));
    if (!m_lods.empty() && m_base && !m_sets.empty()) {
        if (shadow != 1) d->SetRenderState(D3DRS_SPECULARENABLE, 1);
        // Both limits are needed: Invalidate empties m_materials but leaves m_materialCount.
        for (int i = 0; i < m_materialCount && i < static_cast<int>(m_materials.size()); ++i)
            DrawSubset(i, textureSet, tint, shadow, useLod, lod);
        d->SetRenderState(D3DRS_SPECULARENABLE, 0);
    }
    // Also without levels: the tint states set above are taken back.
    if (tinted) rstate::RestoreTint(d);
}

bool CResourcePMesh::RayCheck(const D3DXVECTOR3& start, const D3DXVECTOR3& direction, D3DXVECTOR3* hit) {
    if (!m_base) return false;
    BOOL didHit = 0;
    float distance = 0;
    ID3DXBuffer* all = nullptr;
    const HRESULT hr = D3DXIntersect(m_base, &start, &direction, &didHit, nullptr, nullptr, nullptr, &distance, &all, nullptr);
    // D3DX allocates this list of hits for the caller to free; only the nearest distance is used.
    SafeRelease(all);
    if (FAILED(hr)) {
        LogErrorMessage("PMeshRayCheckError with %s - (%s)", GetName(), DXGetErrorString8A(hr));
        return false;
    }
    // Start (0, 0, -10), direction (0, 0, 1) and distance 8 give (0, 0, -2). On a miss, hit is
    // left as it was.
    if (didHit && hit) *hit = start + direction * distance;
    return didHit != 0;
}
