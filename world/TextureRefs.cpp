// Texture lookups with one reference per holder and id.
#include "world/TextureRefs.h"

#include "core/EngineGlobals.h"
#include "resources/CManager.h"
#include "resources/CResourceTex.h"

// Finds device textures through the published manager, with m_held recording the ids whose
// references ReleaseAll must give back to m_manager.
TextureRefs::~TextureRefs() { ReleaseAll(); }

IDirect3DTexture8* TextureRefs::Get(int id, bool* missing) {
    *missing = false;
    CManager* manager = g_engine.resourceManager;
    if (manager != m_manager) {
        // m_manager is no longer the published one here, so this only forgets the held ids and
        // calls nothing on the old manager.
        ReleaseAll();
        m_manager = manager;
    }
    if (manager == nullptr || !manager->Exists(id)) {
        *missing = true;
        return nullptr;
    }
    auto* texture = dynamic_cast<CResourceTex*>(manager->Get(id));
    if (texture != nullptr && texture->GetTexture() != nullptr) return texture->GetTexture();
    if (m_held.insert(id).second) manager->AddRef(id);
    manager->EnsureLoaded(id);
    // A resource of another type fails the cast and gives null with *missing still false.
    return texture != nullptr ? texture->GetTexture() : nullptr;
}

void TextureRefs::ReleaseAll() {
    if (m_manager != nullptr && m_manager == g_engine.resourceManager) {
        for (int id : m_held) m_manager->Release(id);
    }
    m_held.clear();
    m_manager = nullptr;
}
