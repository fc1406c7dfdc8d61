// A scene object with a place in the world: position, scale, rotations and
// the world matrix built from them, plus the per-draw settings every drawn
// thing shares (fill mode, unlit, hidden). Subclasses draw between PreRender
// and Render.
#pragma once

#include <cstddef>

#include "core/CThing.h"
#include "platform/D3DXMath.h"

class CVisual;

// The reverse index of follow and look targets: which visuals point at a
// thing. An entry is added per reference, so a visual that both follows and
// looks at one thing is listed twice. Null things are never listed.
void NoteVisualTarget(const CThing* target, CVisual* visual);
void DropVisualTarget(const CThing* target, CVisual* visual);

// A visual's pointer at another thing that keeps the reverse index up to
// date on every assignment, so deleting a thing touches only the visuals
// that point at it. Reads like a plain pointer.
template <class T>
class VisualTargetRef {
public:
    explicit VisualTargetRef(CVisual* owner) : m_owner(owner) {}
    ~VisualTargetRef() { DropVisualTarget(m_target, m_owner); }
    VisualTargetRef(const VisualTargetRef&) = delete;
    VisualTargetRef& operator=(const VisualTargetRef& other) { return *this = other.m_target; }
    VisualTargetRef& operator=(T* target) {
        if (target == m_target) return *this;
        DropVisualTarget(m_target, m_owner);
        m_target = target;
        NoteVisualTarget(m_target, m_owner);
        return *this;
    }
    operator T*() const { return m_target; }
    T* operator->() const { return m_target; }
    T* get() const { return m_target; }
    template <class U>
    friend bool operator==(const VisualTargetRef& ref, U* thing) {
        return ref.m_target == thing;
    }
    friend bool operator==(const VisualTargetRef& ref, std::nullptr_t) { return ref.m_target == nullptr; }

private:
    CVisual* m_owner;
    T* m_target = nullptr;
};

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
    // Every visual that follows or looks at the thing forgets it; the cost
    // is in the number of those visuals, not of all visuals. A visual's
    // destructor does this for itself, and every other thing's deletion
    // reaches it through the thing deletion observer. Null does nothing.
    static void ForgetThingEverywhere(const CThing* thing);

    D3DXVECTOR3 position;
    D3DXVECTOR3 drawOffset;
    VisualTargetRef<CVisual> follow{this};
    VisualTargetRef<CThing> secondTarget{this};
    bool unlit = false;
    int fillMode = 3;
    bool rebuild = false;
    D3DXVECTOR3 scale{1, 1, 1};
    float direction = 0;
    float targetDirection = 0;
    bool noDraw = false;
    int centering = 3;
    float tilt = 0;
    float drawnHeading = 0;
    float roll = 0;
    float altTilt = 0;
    // After the values every think reads, so those share few cache lines.
    D3DXMATRIX world, translation, rotationX, rotationY, rotationZ, baseMatrix;
};
