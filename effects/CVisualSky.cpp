// The sky dome.
#include "effects/CVisualSky.h"

#include "core/EngineGlobals.h"
#include "platform/D3D8Interfaces.h"
#include "resources/RenderStates.h"
#include "resources/ResourceType.h"
#include "world/CCamera.h"

CVisualSky::CVisualSky() {
    SetFollow(g_engine.camera);
    unlit = true;
    SetName("Sky Sphere");
    SetSortLevel(-20);
}

void CVisualSky::Setup(const char* textureFile) {
    // The mesh is set and its device objects are made before the texture swap, which names a
    // texture of that mesh.
    UpdateWorldMatrix();
    SetVisual(kMeshFile, kResourceXMesh);
    CVisualMulti::InitDeviceObjects();
    ReplaceTexture("Sky", "skydome6", textureFile);
    // Replaces the level -20 given by the constructor.
    SetSortLevel(kSortLevel);
}

void CVisualSky::Render() {
    IDirect3DDevice8* d = g_engine.device;
    if (d == nullptr) return;
    d->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    // The dome leaves no depth behind, so it cannot hide things drawn later, even those farther
    // away than its mesh.
    d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    CVisualMulti::Render();
    rstate::Stage0Modulate(d);
    d->SetRenderState(D3DRS_ZWRITEENABLE, 1);
}
