// One device material with the engine's defaults (white diffuse, half-grey
// ambient, no specular or emission, power 1) and its setters.
#pragma once

#include "platform/D3D8Types.h"

class IDirect3DDevice8;

class Material {
public:
    Material();
    virtual ~Material() = default;

    // Setters and Apply return 0; values are not checked.
    int SetDiffuse(float r, float g, float b, float a);
    int SetAmbient(float r, float g, float b, float a);
    int SetSpecular(float r, float g, float b, float a);
    int SetEmissive(float r, float g, float b, float a);
    int SetPower(float power);
    // Makes the record the device's current material (nothing on null).
    int Apply(IDirect3DDevice8* device) const;

    const D3DMATERIAL8& Record() const { return m_material; }

private:
    D3DMATERIAL8 m_material;
};
