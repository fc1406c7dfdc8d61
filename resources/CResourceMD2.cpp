// MD2 resources: loading, key-frame choice and interpolated drawing.
#include "resources/CResourceMD2.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "core/Log.h"
#include "platform/D3D8Interfaces.h"
#include "platform/D3DXMeshGeometry.h"
#include "platform/DXErrorString.h"
#include "resources/CMd2Reader.h"

// One buffer serves the draws of all MD2 resources in turn. LoadData reads the model, Load makes
// the buffer on demand, and RenderFrame picks two key frames, overwrites the start of the buffer
// with the blend and draws it at once. Nothing in it has to survive between draws, so one instance
// may release it and the next draw makes it again.
IDirect3DVertexBuffer8* CResourceMD2::s_buffer = nullptr;
int CResourceMD2::s_instances = 0;

namespace {
// Three position floats and one texture pair make 20 bytes, which must agree with kVertexBytes and
// with the five floats written per corner in RenderFrame.
constexpr DWORD kMd2Fvf = D3DFVF_XYZ | D3DFVF_TEX1;
}

CResourceMD2::CResourceMD2() { ++s_instances; }

CResourceMD2::~CResourceMD2() {
    Invalidate();
    if (--s_instances == 0) ReleaseSharedBuffer();
}

void CResourceMD2::ReleaseSharedBuffer() { SafeRelease(s_buffer); }

bool CResourceMD2::LoadData() {
    if (m_model) return true;
    auto model = std::make_unique<Md2Model>();
    if (!CMd2Reader::Read(GetName(), *model)) return false;
    // Stored after a successful read, so a failed one leaves m_model null and a later call tries
    // again.
    m_model = std::move(model);
    m_triangleCount = m_model->triangleCount;
    // The bounds come from the first frame alone; a failure there is logged and the model is still
    // usable.
    const std::vector<float>& first = m_model->framePoints[0];
    const DWORD count = static_cast<DWORD>(m_model->vertexCount);
    HRESULT hr = D3DXComputeBoundingSphere(first.data(), count, D3DFVF_XYZ, &sphereCenter, &sphereRadius);
    if (FAILED(hr)) LogErrorMessage("Error computing bounding sphere for %s (%s)", GetName(), DXGetErrorString8A(hr));
    hr = D3DXComputeBoundingBox(first.data(), count, D3DFVF_XYZ, &boxMin, &boxMax);
    if (FAILED(hr)) LogErrorMessage("Error computing bounding box for %s (%s)", GetName(), DXGetErrorString8A(hr));
    return true;
}

void CResourceMD2::Load() {
    if (m_refCount < 1 || s_buffer || LoadFailed() || !m_model || m_model->frameCount < 1 || !Device()) return;
    LogMessage("Total faces for %s is %d.  %d tex verts.", GetName(), m_triangleCount, m_model->texCoordCount);
    // The size does not depend on this model, as other MD2 resources draw from the same buffer:
    // 100000 bytes hold 1666 triangles of 60 bytes.
    const HRESULT hr = Device()->CreateVertexBuffer(kSharedBufferBytes, 0, kMd2Fvf, D3DPOOL_SYSTEMMEM, &s_buffer);
    if (FAILED(hr)) {
        s_buffer = nullptr;
        LogErrorMessage("MD2 (%s)", DXGetErrorString8A(hr));
        // Keeps RenderFrame, which calls Load while there is no buffer, from trying again at every
        // draw.
        SetLoadFailed();
    }
}

void CResourceMD2::Invalidate() {
    // Takes the buffer from the other MD2 resources too. The model stays in memory, so Load needs
    // no file to recover.
    ReleaseSharedBuffer();
    SetLoaded(false);
}

void CResourceMD2::EnsureLoaded() {
    if (!s_buffer) Load();
}

int CResourceMD2::GetFrameCount(int anim) {
    if (!m_model || anim < 0 || anim >= static_cast<int>(m_model->anims.size())) {
        LogErrorMessage("Anim %d out of range.", anim);
        return 0;
    }
    const Md2Anim& a = m_model->anims[static_cast<size_t>(anim)];
    // The end is exclusive: start 40 and end 46 give 6 frames, 40 to 45.
    return a.end - a.start;
}

int CResourceMD2::FindAnim(const char* name) {
    if (m_model && name)
        for (size_t i = 0; i < m_model->anims.size(); ++i)
            if (strcasecmp(m_model->anims[i].name.c_str(), name) == 0) return static_cast<int>(i);
    LogMessage("Unable to find animation %s in MD2.", name ? name : "");
    // Index 0 is also a valid answer, so callers cannot tell a missing name from the first
    // animation.
    return 0;
}

bool CResourceMD2::KeyFrames(int anim, int frame, int mode, int& current, int& next) const {
    if (!m_model || anim < 0 || anim >= static_cast<int>(m_model->anims.size())) return false;
    const Md2Anim& a = m_model->anims[static_cast<size_t>(anim)];
    const int last = m_model->frameCount - 1;
    // Inside the animation, and inside the model.
    const int first = std::max(a.start, 0);
    // With start 40 and end 46, frame 9 gives 49 and is held at 45. The inner std::max keeps the
    // clamp limits in order for an empty animation. The model needs at least one frame, which
    // RenderFrame checks first.
    current = std::clamp(std::clamp(a.start + frame, first, std::max(first, a.end - 1)), 0, last);
    if (mode == 0) {
        // Forward play: 42 is followed by 43, while 45 gives 46 % 46 = 0, which the next line
        // turns into the start, 40.
        next = a.end > 0 ? (current + 1) % a.end : 0;
        if (next == 0) next = a.start < 0 ? 0 : a.start;
    } else {
        next = current - 1;
        if (next < std::max(a.start, 0)) next = a.end - 1;  // wraps to the animation's last frame
    }
    next = std::clamp(next, 0, last);
    return true;
}

int CResourceMD2::RenderFrame(int anim, int frame, float fraction, int tint, int mode) {
    if (!s_buffer) Load();
    if (!m_model || m_model->frameCount < 1) return -1;
    if (anim < 0 || anim >= static_cast<int>(m_model->anims.size())) return 0;
    if (mode != 0 && mode != 1) {
        LogErrorMessage("Unsupported interpolation mode");
        return 0;
    }
    int k = 0, n = 0;
    if (!KeyFrames(anim, frame, mode, k, n) || !s_buffer || !Device()) return 0;
    BYTE* data = nullptr;
    // Only the vertices of this draw are written (and so uploaded).
    const UINT bytes = static_cast<UINT>(m_triangleCount) * 3 * kVertexBytes;
    // A zero size must not reach Lock, where it would mean the whole buffer.
    if (bytes == 0 || FAILED(s_buffer->Lock(0, bytes, &data, 0)) || !data) return 0;
    const float* pk = m_model->framePoints[static_cast<size_t>(k)].data();
    const float* pn = m_model->framePoints[static_cast<size_t>(n)].data();
    const int* tri = m_model->triangles.data();
    const float* tex = m_model->texCoords.data();
    float* out = reinterpret_cast<float*>(data);
    // Six indices a triangle: three for points, then three for texture coordinates. As the two are
    // indexed separately, each corner is written out in full.
    for (int t = 0; t < m_triangleCount; ++t, tri += 6) {
        for (int c = 0; c < 3; ++c, out += 5) {
            const size_t v = static_cast<size_t>(tri[c]) * 3;
            const size_t tc = static_cast<size_t>(tri[3 + c]) * 2;
            // Linear blend: 10 and 14 with fraction 0.25 give 11.
            out[0] = pk[v] + fraction * (pn[v] - pk[v]);
            out[1] = pk[v + 1] + fraction * (pn[v + 1] - pk[v + 1]);
            out[2] = pk[v + 2] + fraction * (pn[v + 2] - pk[v + 2]);
            out[3] = tex[tc];
            out[4] = tex[tc + 1];
        }
    }
    s_buffer->Unlock();
    IDirect3DDevice8* d = Device();
    // No texture or transform is set here; the draw uses what the device already has.
    d->SetVertexShader(kMd2Fvf);
    d->SetStreamSource(0, s_buffer, kVertexBytes);
    d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(m_triangleCount));
    return 0;
}
