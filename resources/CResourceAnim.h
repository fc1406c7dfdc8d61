// The base of the vertex-animated model kinds (MD2 and BVM): bounding
// volumes and the frame-drawing operations the animation instance calls.
#pragma once

#include "platform/D3DXMath.h"
#include "resources/CResource.h"

class CResourceAnim : public CResource {
public:
    // Draws key frame (animation start + frame) blended by fraction towards
    // the next one (mode 0 forward, 1 backward); tint -1 for none.
    virtual int RenderFrame(int anim, int frame, float fraction, int tint, int mode) { return 0; }
    virtual int GetFrameCount(int anim) { return 0; }
    // Reads the model file once.
    virtual bool LoadData() { return true; }
    virtual int FindAnim(const char* name) { return 0; }

    D3DXVECTOR3 boxMin, boxMax;
    D3DXVECTOR3 sphereCenter;
    float sphereRadius = 0;
};
