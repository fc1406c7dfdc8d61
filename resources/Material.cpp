// Material defaults and application.
#include "resources/Material.h"

#include "platform/D3D8Interfaces.h"

namespace {
// Edits one material record in memory, and the device sees nothing until Apply passes that record
// on, so a change made after Apply needs another Apply before it affects drawing. Each colour
// setter replaces all four components, alpha included.
D3DCOLORVALUE Colour(float r, float g, float b, float a) {
    D3DCOLORVALUE c;
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
    return c;
}
}  // namespace

Material::Material() {
    m_material.Diffuse = Colour(1, 1, 1, 1);
    m_material.Ambient = Colour(0.5f, 0.5f, 0.5f, 1);
    m_material.Specular = Colour(0, 0, 0, 1);
    m_material.Emissive = Colour(0, 0, 0, 1);
    m_material.Power = 1.0f;
}

// The comma operator stores the colour first and then yields 0, so the result carries no status.
int Material::SetDiffuse(float r, float g, float b, float a) { return m_material.Diffuse = Colour(r, g, b, a), 0; }
int Material::SetAmbient(float r, float g, float b, float a) { return m_material.Ambient = Colour(r, g, b, a), 0; }
int Material::SetSpecular(float r, float g, float b, float a) { return m_material.Specular = Colour(r, g, b, a), 0; }
int Material::SetEmissive(float r, float g, float b, float a) { return m_material.Emissive = Colour(r, g, b, a), 0; }
int Material::SetPower(float power) { return m_material.Power = power, 0; }

int Material::Apply(IDirect3DDevice8* device) const {
    if (device) device->SetMaterial(&m_material);
    return 0;
}
