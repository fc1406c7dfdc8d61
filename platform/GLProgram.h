// A generated fixed-function program of the OpenGL device and where its
// uniforms sit (shared by the device's files only).
#pragma once

#include <epoxy/gl.h>

#include "platform/GLDevice.h"

struct GLDevice::Program {
    GLuint name = 0;
    GLint worldView = -1, proj = -1, normalMat = -1, viewport = -1, tfactor = -1, fogColor = -1, fog = -1,
          alphaRef = -1;
    GLint lightCount = -1, lightPos = -1, lightDiffuse = -1, lightSpecular = -1, lightAmbient = -1, lightAtt = -1,
          lightSpotDir = -1, lightSpotCone = -1;
    GLint matDiffuse = -1, matAmbient = -1, matSpecular = -1, matEmissive = -1, matPower = -1,
          globalAmbient = -1, matSource = -1, localViewer = -1, normalize = -1;
    GLint tex[D3DMAXDRAWSTAGES] = {-1, -1, -1};
    uint8_t stageCount = 0;
    uint32_t uploaded[kUniformGroups] = {};  // group versions given so far (0: none)
};

// ARGB to float channels r, g, b, a in 0..1.
inline void ColorToFloats(D3DCOLOR c, float out[4]) {
    out[0] = float((c >> 16) & 0xFF) / 255.0f;
    out[1] = float((c >> 8) & 0xFF) / 255.0f;
    out[2] = float(c & 0xFF) / 255.0f;
    out[3] = float(c >> 24) / 255.0f;
}
