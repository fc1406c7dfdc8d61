// The sphere kind.
#include "resources/CResourceSphere.h"

#include <cstring>

#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "platform/D3D8Interfaces.h"
#include "platform/DXErrorString.h"
#include "resources/CManager.h"
#include "resources/CResourceTex.h"
#include "resources/ResourceType.h"

namespace {
// Must match SphereVertex field by field: 12 bytes of position, 12 of normal, 4 of colour and 16
// for two texture pairs, 44 in all.
constexpr DWORD kSphereFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX2;
}

CResourceSphere::CResourceSphere() {
    m_material.SetSpecular(1, 1, 1, 1);
    m_material.SetPower(22.0f);
}

CResourceSphere::~CResourceSphere() {
    if (m_textureId && g_engine.resourceManager) g_engine.resourceManager->Release(m_textureId);
    Invalidate();
}

void CResourceSphere::Load() {
    CManager* m = g_engine.resourceManager;
    IDirect3DDevice8* d = Device();
    // EnsureLoaded comes here each time, so an existing buffer ends the call at once.
    if (m_refCount < 1 || m_vb || LoadFailed() || !d || !m || vertices.empty()) return;
    const UINT bytes = static_cast<UINT>(vertices.size() * sizeof(SphereVertex));
    // A default-pool buffer does not survive a device reset: Invalidate must release it first, and
    // Load then refills it from the vertices array.
    const HRESULT hr = d->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, kSphereFvf, D3DPOOL_DEFAULT, &m_vb);
    if (FAILED(hr)) {
        m_vb = nullptr;
        LogErrorMessage("CSphere (%s)", DXGetErrorString8A(hr));
        SetLoadFailed();
        return;
    }
    // One texture reference, however often the buffer is remade.
    if (m_textureId == 0) m_textureId = m->LoadResource(kResourceTexture, texturePath.c_str());
    m->EnsureLoaded(m_textureId);
    BYTE* data = nullptr;
    // Offset and size 0 lock the whole buffer.
    if (SUCCEEDED(m_vb->Lock(0, 0, &data, 0)) && data) {
        std::memcpy(data, vertices.data(), bytes);
        m_vb->Unlock();
    }
    SetLoaded(true);
}

void CResourceSphere::Invalidate() {
    // The texture id stays, so the reference is kept for the next Load and given back in the
    // destructor.
    SafeRelease(m_vb);
    SetLoaded(false);
}

void CResourceSphere::Render() {
    IDirect3DDevice8* d = Device();
    if (!d || !m_vb || vertices.size() < 3) return;
    CManager* m = g_engine.resourceManager;
    auto* tex = m ? dynamic_cast<CResourceTex*>(m->Get(m_textureId)) : nullptr;
    d->SetVertexShader(kSphereFvf);
    d->SetStreamSource(0, m_vb, sizeof(SphereVertex));
    m_material.Apply(d);
    d->SetTexture(0, tex ? tex->GetTexture() : nullptr);
    d->SetRenderState(D3DRS_SPECULARENABLE, 1);
    // A strip of n vertices has n - 2 triangles; the check for three above keeps the subtraction
    // from wrapping.
    d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, static_cast<UINT>(vertices.size() - 2));
    d->SetRenderState(D3DRS_SPECULARENABLE, 0);
}
