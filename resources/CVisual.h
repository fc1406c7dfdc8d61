// A scene object with a place in the world: position, scale, rotations and
// the world matrix built from them, plus the per-draw settings every drawn
// thing shares (fill mode, unlit, hidden). Subclasses draw between PreRender
// and Render.
#pragma once

#include "core/CThing.h"
#include "platform/D3DXMath.h"

class CVisual : public CThing {
public:
    CVisual();
    // Every other visual forgets this one, so no follow pointer dangles.
    ~CVisual() override;

    void Think() override;
    void Render() override;
    virtual void SetScale(float x, float y, float z);
    virtual void PreRender();

    void SetUniformScale(float s) { SetScale(s, s, s); }
    void SetDrawOffset(float x, float y, float z) { drawOffset = {x, y, z}; }
    // Follows another visual's position; reduces both visuals' directions
    // modulo 2 pi (keeping their sign).
    void SetFollow(CVisual* target);
    // Base matrix = RotationY(yAngle) x RotationX(xAngle).
    void SetBaseRotation(float yAngle, float xAngle);
    void UpdateWorldMatrix();
    // World = world x Translation(position + draw offset).
    void ApplyTranslation();
    void FaceCamera();
    void FaceCameraYaw();
    // Sort level = 20000 - 10 x horizontal distance to the camera.
    void SortByDistance();
    // Drops the follow and second targets when they are that thing.
    void ForgetThing(const CThing* thing);
    // Every live visual forgets the thing. A visual's destructor does this
    // for itself; owners of other things that visuals may look at call it
    // before deleting them. Null does nothing.
    static void ForgetThingEverywhere(const CThing* thing);

    D3DXVECTOR3 position;
    D3DXVECTOR3 drawOffset;
    CVisual* follow = nullptr;
    CThing* secondTarget = nullptr;
    bool unlit = false;
    int fillMode = 3;
    bool rebuild = false;
    D3DXVECTOR3 scale{1, 1, 1};
    float direction = 0;
    float targetDirection = 0;
    bool noDraw = false;
    int centering = 3;
    D3DXMATRIX world, translation, rotationX, rotationY, rotationZ, baseMatrix;
    float tilt = 0;
    float drawnHeading = 0;
    float roll = 0;
    float altTilt = 0;
};
