// Resource-backed visuals: choosing the resource, size, drawing with tint and
// shadow, screen placement and distance fade.
#include "resources/CVisualMulti.h"

#include <cmath>

#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "core/MathHelpers.h"
#include "platform/D3D8Interfaces.h"
#include "platform/D3DXMathFunctions.h"
#include "resources/CResourceAnim.h"
#include "resources/CResourcePMesh.h"
#include "resources/CResourceSphere.h"
#include "resources/CResourceSprite.h"
#include "resources/CResourceTex.h"
#include "resources/CameraView.h"
#include "resources/CManager.h"
#include "resources/ResourceType.h"

// Draws visuals whose look comes from a resource held by the manager. SetVisual, SetSprite and
// SetSpriteEx go through TakeResource, which swaps the held id; GetResource then looks the object
// up and caches it. Render brackets RenderResource with the base class's state changes, and
// RenderResource picks the draw call by resource type. Screen placement has its own matrix path,
// UpdateScreenMatrix, without heading or tilt. UpdateDistanceSort settles whether the resource has
// alpha, then sorts or fades by camera distance. The animation setters need a model set through
// SetVisual first.
CVisualMulti::CVisualMulti() { D3DXMatrixIdentity(&shadowMatrix); }

// Gives back the reference held on resourceId, unless the manager is already gone at shut-down.
CVisualMulti::~CVisualMulti() {
    CManager* m = g_engine.resourceManager;
    if (m && resourceId) m->Release(resourceId);
    if (m_anim) m_anim->ReleaseSkin();
}

CResource* CVisualMulti::GetResource() {
    // Once the manager is gone (shut-down), so are its resources.
    if (!g_engine.resourceManager) return m_cached = nullptr;
    if (!m_cached && resourceId && g_engine.resourceManager) m_cached = g_engine.resourceManager->Get(resourceId);
    return m_cached;
}

void CVisualMulti::TakeResource(const char* name, int type) {
    // Must be cleared when the id changes, or GetResource would go on returning the old object.
    m_cached = nullptr;
    resourceName = name ? name : "";
    if (resourceName.size() > 255) resourceName.resize(255);
    resourceType = type;
    const int old = resourceId;
    CManager* m = g_engine.resourceManager;
    // The new id is taken before the old one is released, so that setting the same resource again
    // does not let go of it in between.
    resourceId = m ? m->LoadResource(type, resourceName.c_str()) : 0;
    if (m && old) m->Release(old);
    if (type != kResourceMD2 && type != kResourceBVM && m_anim) {
        m_anim->ReleaseSkin();
        m_anim.reset();
    }
}

bool CVisualMulti::SetVisual(const char* name, int type) {
    TakeResource(name, type);
    UpdateWorldMatrix();
    SetSortLevel(resourceId);
    if (type == kResourceMD2 || type == kResourceBVM) {
        if (m_anim) m_anim->ReleaseSkin();
        // Each call starts a new instance, so a skin, animation or speed set on the old one does
        // not carry over.
        m_anim = std::make_unique<CAnimInstance>(this);
        if (auto* model = dynamic_cast<CResourceAnim*>(GetResource())) model->LoadData();
        SetSize(scale.x);
    }
    return true;
}

bool CVisualMulti::SetSprite(const char* spriteName, const char* textureFile) {
    // Compared before TakeResource overwrites resourceName. Case is ignored, and a null name never
    // matches.
    const bool same = spriteName && strcasecmp(spriteName, resourceName.c_str()) == 0;
    TakeResource(spriteName, kResourceSprite);
    if (auto* sprite = dynamic_cast<CResourceSprite*>(GetResource())) {
        sprite->SetMipSetting(spriteMips);
        sprite->SetTextureName(textureFile);
        if (same && g_engine.engineRunning) sprite->Reload();
    }
    collisionType = 1;
    UpdateWorldMatrix();
    if (GetType() != kThingPic) SetSortLevel(resourceId);
    return true;
}

bool CVisualMulti::SetSpriteEx(const char* spriteName, float width, float height, uint32_t clearColour) {
    TakeResource(spriteName, kResourceSprite);
    // Stays set on the visual, so a later SetSprite passes 1 as well.
    spriteMips = 1;
    if (auto* sprite = dynamic_cast<CResourceSprite*>(GetResource())) {
        sprite->InitFromTexture(width, height, clearColour);
        sprite->SetMipSetting(1);
    }
    collisionType = 1;
    UpdateWorldMatrix();
    if (GetType() != kThingPic) SetSortLevel(resourceId);
    return true;
}

// An unknown id leaves the visual as it was, and the present id returns early with no change to
// the counts. Otherwise the new reference is added before the old one is dropped. Size, sort level
// and animation instance are not updated.
bool CVisualMulti::ShowResourceId(int id) {
    CManager* m = g_engine.resourceManager;
    CResource* r = m != nullptr ? m->Get(id) : nullptr;
    if (r == nullptr) return false;
    if (id == resourceId) return true;
    m->AddRef(id);
    const int old = resourceId;
    resourceId = id;
    resourceType = r->GetType();
    resourceName = r->GetName();
    m_cached = r;
    if (old) m->Release(old);
    return true;
}

CResourceTex* CVisualMulti::GetSpriteTexture() {
    auto* sprite = resourceType == kResourceSprite ? dynamic_cast<CResourceSprite*>(GetResource()) : nullptr;
    return sprite ? sprite->GetTextureResource() : nullptr;
}

// Sprites and spheres count as radius 1, so their size is just s. A mesh or model gives s times
// its sphere radius (2 x 15 = 30), or 0 if the resource is missing.
void CVisualMulti::SetSize(float s) {
    float radius = 1;
    CResource* r = GetResource();
    if (resourceType == kResourceXMesh) {
        auto* mesh = dynamic_cast<CResourcePMesh*>(r);
        radius = mesh ? mesh->sphereRadius : 0;
    } else if (resourceType == kResourceMD2 || resourceType == kResourceBVM) {
        auto* model = dynamic_cast<CResourceAnim*>(r);
        radius = model ? model->sphereRadius : 0;
    }
    size = s * radius;
}

void CVisualMulti::InitDeviceObjects() {
    // Loading comes first because SetSize reads the radius from the resource.
    if (resourceId && g_engine.resourceManager) g_engine.resourceManager->EnsureLoaded(resourceId);
    if (resourceType == kResourceXMesh || resourceType == kResourceMD2 || resourceType == kResourceBVM)
        SetSize(scale.x);
}

void CVisualMulti::RestoreDeviceObjects() {
    // Starts from the stored design coordinates: position already includes the shift for the
    // former screen size and would be moved twice.
    if (anchorMode) SetScreenPosition(anchoredX, anchoredY);
    if (m_anim) m_anim->ForgetSkinTexture();
}

void CVisualMulti::RenderResource() {
    IDirect3DDevice8* d = g_engine.device;
    CResource* r = GetResource();
    if (!d || !r) return;
    switch (resourceType) {
        case kResourceXMesh:
            if (auto* mesh = dynamic_cast<CResourcePMesh*>(r)) {
                // Read at each draw, so a change of the global detail level shows the next time
                // the mesh is drawn.
                lod = g_engine.meshDetailLevel;
                d->SetTransform(D3DTS_WORLD, &world);
                mesh->Render(useLod, lod, textureSet, tint, 0);
                if (shadow == 1) {
                    d->SetTransform(D3DTS_WORLD, &shadowMatrix);
                    // The second pass draws the same mesh through shadowMatrix in black at alpha
                    // 0x1E, 30 of 255 or about 12%.
                    mesh->Render(useLod, lod, textureSet, 0x1E000000, 1);
                }
            }
            break;
        case kResourceMD2:
        case kResourceBVM:
            d->SetTransform(D3DTS_WORLD, &world);
            if (m_anim) m_anim->Render();
            break;
        case kResourceSphere:
            d->SetTransform(D3DTS_WORLD, &world);
            if (auto* sphere = dynamic_cast<CResourceSphere*>(r)) sphere->Render();
            break;
        case kResourceSprite:
            d->SetTransform(D3DTS_WORLD, &world);
            if (auto* sprite = dynamic_cast<CResourceSprite*>(r)) sprite->Render();
            break;
        default:
            break;
    }
}

void CVisualMulti::Render() {
    // Leaves before PreRender, so no device state is changed that would have to be put back.
    if (noDraw || IsKilled()) return;
    CVisual::PreRender();
    RenderResource();
    CVisual::Render();
}

void CVisualMulti::ReplaceTexture(const char* setName, const char* oldName, const char* newFile) {
    auto* mesh = resourceType == kResourceXMesh ? dynamic_cast<CResourcePMesh*>(GetResource()) : nullptr;
    if (!mesh) {
        LogErrorMessage("Unable to force texture %s on this ent (%s), wrong type.", newFile ? newFile : "", GetName());
        return;
    }
    // The set is kept in this visual and passed along with its mesh draws, so other visuals on the
    // same mesh keep their own choice.
    textureSet = mesh->TextureReplace(setName, oldName, newFile);
}

void CVisualMulti::SetSmartFade(float d, float e) {
    if (d != 0 || e != 0) {
        fadeDistance = d;
        fadeSecond = e;
        smartFade = 1;
        // Counts the resource as having alpha whatever its textures say, so UpdateDistanceSort
        // gets as far as the fade.
        alphaState = 1;
    } else {
        smartFade = 0;
    }
}

void CVisualMulti::UpdateScreenMatrix() {
    D3DXMATRIX s, r, t;
    D3DXMatrixScaling(&s, scale.x, scale.y, scale.z);
    D3DXMatrixRotationZ(&r, roll);
    D3DXMatrixTranslation(&t, position.x, position.y, position.z);
    D3DXMatrixMultiply(&world, &s, &r);
    D3DXMatrixMultiply(&world, &world, &t);
}

void CVisualMulti::SetScreenPosition(float x, float y) {
    position.x = x;
    position.y = y;
    if (anchorMode == 1) {
        anchoredX = x;
        anchoredY = y;
        const int w = g_engine.GetScreenWidth(), h = g_engine.GetScreenHeight();
        // An 800 x 600 layout on a 1024 x 768 screen moves 112 right and 168 down: centred across,
        // and at the same distance from the bottom edge.
        if (w != designWidth) {
            position.x += static_cast<float>((w - designWidth) / 2);
            position.y += static_cast<float>(h - designHeight);
        }
    }
    UpdateScreenMatrix();
}

void CVisualMulti::SetScreenAnchor(int mode, int width, int height) {
    anchorMode = mode;
    designWidth = width;
    designHeight = height;
    // The design size must be stored first, as SetScreenPosition reads it. The present position is
    // taken as design coordinates, so in mode 1 it must not already include a shift.
    SetScreenPosition(position.x, position.y);
}

void CVisualMulti::UpdateDistanceSort() {
    // 0 means not yet known, 1 has alpha, 2 has none. The answer is kept, so the textures are not
    // asked again. Resource types other than mesh and sprite stay at 0 and go unsorted here,
    // unless SetSmartFade has set 1.
    if (alphaState == 0) {
        if (resourceType == kResourceXMesh) {
            auto* mesh = dynamic_cast<CResourcePMesh*>(GetResource());
            alphaState = mesh && mesh->HasAlphaTexture(textureSet) ? 1 : 2;
        } else if (resourceType == kResourceSprite) {
            auto* sprite = dynamic_cast<CResourceSprite*>(GetResource());
            alphaState = sprite && sprite->HasAlphaTexture() ? 1 : 2;
        }
    }
    if (alphaState != 1) return;
    if (smartFade) UpdateSmartFade();
    else SortByDistance();
}

void CVisualMulti::UpdateSmartFade() {
    const CameraView& cam = GetCameraView();
    if (!cam.distanceFade) {
        // -1 is 0xFFFFFFFF, opaque white.
        tint = -1;
        return;
    }
    const int d = FastDistance2D(static_cast<int>(position.x - cam.position.x), static_cast<int>(position.z - cam.position.z));
    SetSortLevel(20000 - d);
    const float g = static_cast<float>(d) - size * 0.5f;
    // Alpha grows with distance, so things fade out as the camera comes near. With size 40 and
    // fadeDistance 10, far is 200; at distance 120 g is 100, alpha 127 and the tint 0x7FFFFFFF. A
    // fadeDistance of 0 makes far 0, and the branch with the division is then never reached.
    const float far = 20.0f * fadeDistance;
    if (g < 0) tint = 0x00FFFFFF;
    else if (g < far) tint = static_cast<int>((static_cast<uint32_t>(static_cast<int>(g / far * 255.0f)) << 24) | 0x00FFFFFFu);
    else tint = -1;
}

// The instance exists only after SetVisual with an MD2 or BVM type; before that the call just logs
// and returns.
void CVisualMulti::SetAnimTexture(const char* file) {
    if (!m_anim) return LogErrorMessage("Can't change MD2 texture to %s because no anim has been loaded yet.", file ? file : "");
    m_anim->SetSkin(file);
}

void CVisualMulti::SetAnimByName(const char* name, int start) {
    if (!m_anim)
        return LogErrorMessage("Can't change to animation %s because no animation has been loaded yet.", name ? name : "");
    m_anim->SetAnimByName(name, start);
}

void CVisualMulti::SetAnimByIndex(int index, int start) {
    if (!m_anim)
        return LogErrorMessage("Can't set animation to index %d because no animation exists yet for ent %s.", index, GetName());
    m_anim->SetAnim(index, start);
}

// The speed goes to the current instance only, so it has to be set again after each SetVisual.
void CVisualMulti::SetAnimSpeedMod(float speed) {
    if (!m_anim) return LogErrorMessage("Can't set animation speed mode because no animation exists yet for ent %s.", GetName());
    m_anim->SetSpeedMod(speed);
}
