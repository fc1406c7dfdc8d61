// A visual that draws one resource of the resource manager (mesh, sprite,
// sphere, MD2 or BVM model) with size, tint, texture set, shadow pass,
// screen anchoring, distance fade and sorting, and answers ray picks.
#pragma once

#include <memory>
#include <string>

#include "resources/CAnimInstance.h"
#include "resources/CVisual.h"

class CResource;
class CResourceTex;
struct RayPickQuery;

class CVisualMulti : public CVisual {
public:
    CVisualMulti();
    // Releases the resource and the skin while the manager exists.
    ~CVisualMulti() override;

    void Render() override;
    void InitDeviceObjects() override;
    void RestoreDeviceObjects() override;

    // Shows a resource of the type by name; the reference held before is
    // released. Types other than 8 and 9 drop the animation instance.
    bool SetVisual(const char* name, int type);
    bool SetSprite(const char* spriteName, const char* textureFile);
    bool SetSpriteEx(const char* spriteName, float width, float height, uint32_t clearColour);
    // Shows the resource under the id, taking a reference of its own and
    // giving the earlier one back; false (nothing changes) for an id the
    // manager does not have.
    bool ShowResourceId(int id);
    CResource* GetResource();
    CResourceTex* GetSpriteTexture();
    // The size for picking, fading and collisions: s times the bounding
    // radius of a mesh or model, else s. A scale change alone leaves it; it
    // follows the scale when a model is taken or loads, and when an item
    // entity is scaled through its class.
    void SetSize(float s);
    void SetColor(int argb) { tint = argb; }
    void SetShadow(int on) { shadow = on; }
    void ReplaceTexture(const char* setName, const char* oldName, const char* newFile);
    void SetSmartFade(float fadeDistance, float second);
    void SetScreenAnchor(int mode, int designWidth, int designHeight);
    void SetScreenPosition(float x, float y);
    void SetScreenPositionInt(int x, int y) { SetScreenPosition(static_cast<float>(x), static_cast<float>(y)); }
    void UpdateScreenMatrix();
    void UpdateDistanceSort();
    void UpdateSmartFade();
    void HandleRayPick(RayPickQuery& query);

    void SetAnimTexture(const char* file);
    void SetAnimByName(const char* name, int start);
    void SetAnimByIndex(int index, int start);
    void SetAnimSpeedMod(float speed);
    CAnimInstance* GetAnim() const { return m_anim.get(); }
    int GetResourceId() const { return resourceId; }
    int GetResourceType() const { return resourceType; }

    bool useLod = true;
    int resourceId = 0;
    int resourceType = 0;
    int lod = 10;
    float sizeOverride = 0;
    int collisionType = 1;
    float size = 0;
    bool groundTilt = true;
    int displayMode = 0;
    bool clickFlag = false, moveFlag = false;
    int alphaState = 0;
    int shadow = 0;
    bool ignoreKill = false;
    int spriteMips = 0;
    int tint = -1;
    int textureSet = 0;
    int anchorMode = 0;
    int designWidth = 0, designHeight = 0;
    float anchoredX = 0, anchoredY = 0;
    int smartFade = 0;
    float fadeDistance = 0;
    float fadeSecond = 0;
    // After the values every think reads, so those share few cache lines.
    D3DXMATRIX shadowMatrix;
    std::string resourceName;

private:
    // Takes a new resource; the earlier reference is released afterwards.
    void TakeResource(const char* name, int type);
    void RenderResource();
    bool PickSprite(RayPickQuery& q);
    bool PickMesh(RayPickQuery& q, bool exact, float lift);

    std::unique_ptr<CAnimInstance> m_anim;
    CResource* m_cached = nullptr;
};
