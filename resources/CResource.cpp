// Reference counting and naming of resources.
#include "resources/CResource.h"

#include <cstring>

#include "core/EngineGlobals.h"
#include "resources/ResourceType.h"

// Counts references down, stores names in a fixed buffer and gives type codes a label for
// listings. Deleting the object is left to its owner; reaching zero here only runs Invalidate.
int CResource::Release() {
    --m_refCount;
    // Tests for exactly 0, so a further release below zero does not run Invalidate again.
    if (m_refCount == 0) Invalidate();
    return m_refCount;
}

void CResource::SetName(const char* name) {
    m_name[0] = '\0';
    if (!name) return;
    std::strncpy(m_name, name, kNameSize - 1);
    // strncpy writes no terminator when the name fills the space it is given, so the last byte is
    // set by hand.
    m_name[kNameSize - 1] = '\0';
}

IDirect3DDevice8* CResource::Device() { return g_engine.device; }

const char* ResourceTypeLabel(int type) {
    switch (type) {
        case kResourceTexture: return "texture";
        case kResourceXMesh: return "x mesh";
        case kResource3DS: return "3ds mesh";
        case kResourceSphere: return "Sphere";
        case kResourceSprite: return "Sprite";
        case kResourceCalCore: return "CalCore";
        case kResourceCalRenderer: return "Cal Renderer";
        case kResourceMD2: return "MD2";
        case kResourceBVM: return "Brevik Model";
        default: return "unknown";
    }
}
