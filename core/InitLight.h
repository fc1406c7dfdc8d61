// InitLight: a plain Direct3D light record for the weather and the scene.
#pragma once

#include "platform/D3D8Types.h"

// Fills the record: all zero, then the type, diffuse red, green and blue
// 1.0, position (x, y, z), direction the unit vector of (x, y, z) (zero for
// the zero vector) and range 1000.0. A null record is ignored.
void InitLight(D3DLIGHT8* light, D3DLIGHTTYPE type, float x, float y, float z);
