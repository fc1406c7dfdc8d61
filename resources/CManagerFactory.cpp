// The resource kinds the manager can create, by type code.
#include "resources/CManager.h"
#include "resources/CResource3DS.h"
#include "resources/CResourceBVM.h"
#include "resources/CResourceMD2.h"
#include "resources/CResourcePMesh.h"
#include "resources/CResourceSphere.h"
#include "resources/CResourceSprite.h"
#include "resources/CResourceTex.h"
#include "resources/ResourceType.h"

// Turns a type code into a new object of the matching class and hands its ownership to the caller.
// The object starts without name, type or references, which LoadResource and AddResourceWithId
// fill in before it enters the table.
std::unique_ptr<CResource> CManager::CreateResource(int type) {
    switch (type) {
        case kResourceTexture: return std::make_unique<CResourceTex>();
        case kResourceXMesh: return std::make_unique<CResourcePMesh>();
        case kResourceSphere: return std::make_unique<CResourceSphere>();
        case kResourceSprite: return std::make_unique<CResourceSprite>();
        case kResource3DS: return std::make_unique<CResource3DS>();
        case kResourceMD2: return std::make_unique<CResourceMD2>();
        case kResourceBVM: return std::make_unique<CResourceBVM>();
        // The CalCore and Cal Renderer codes have labels in ResourceTypeLabel but no class here,
        // so they end up here too and the callers log an unknown type.
        default: return nullptr;
    }
}
