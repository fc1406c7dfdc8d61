// The light-record helper.
#include "core/InitLight.h"

#include "platform/D3DXMathFunctions.h"

// Fills a light record with white diffuse light, a range of 1000 and a direction pointing from the
// origin toward its position.
void InitLight(D3DLIGHT8* light, D3DLIGHTTYPE type, float x, float y, float z) {
  if (light == nullptr) {
    return;
  }
  *light = D3DLIGHT8{};
  light->Type = type;
  light->Diffuse.r = 1.0f;
  light->Diffuse.g = 1.0f;
  light->Diffuse.b = 1.0f;
  light->Position = D3DXVECTOR3(x, y, z);
  const D3DXVECTOR3 toward(x, y, z);
  // (0, 3, 4) gives (0, 0.6, 0.8); at the origin the direction stays zero.
  if (x != 0.0f || y != 0.0f || z != 0.0f) {
    D3DXVec3Normalize(&light->Direction, &toward);
  }
  light->Range = 1000.0f;
}
