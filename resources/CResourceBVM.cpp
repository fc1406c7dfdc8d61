// BVM resources: loading, key-frame choice and interpolated, tinted drawing.
#include "resources/CResourceBVM.h"

#include <algorithm>
#include <cstdint>

#include "core/Log.h"
#include "platform/D3D8Interfaces.h"
#include "platform/DXErrorString.h"
#include "resources/RenderStates.h"

// Draws BVM models by blending two key frames into one vertex buffer that all BVM resources share.
// LoadData has to read the model first; RenderFrame then picks the frames with KeyFrames, writes
// the corners with Interpolate and draws them. The buffer is filled again for each draw, so
// nothing in it may be relied on between calls. Invalidating any one resource releases it for all,
// and the next Load by any of them creates it again.
IDirect3DVertexBuffer8* CResourceBVM::s_buffer = nullptr;
// Counts the living objects, so that the last destructor knows to let the shared buffer go.
int CResourceBVM::s_instances = 0;

namespace {
// Must match what Interpolate writes: position, normal and one texture pair, 3 + 3 + 2 = 8 floats
// or 32 bytes a vertex.
constexpr DWORD kBvmFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
}

CResourceBVM::CResourceBVM() { ++s_instances; }

CResourceBVM::~CResourceBVM() {
    Invalidate();
    if (--s_instances == 0) ReleaseSharedBuffer();
}

void CResourceBVM::ReleaseSharedBuffer() { SafeRelease(s_buffer); }

bool CResourceBVM::LoadData() {
    // The flag stays set only after a successful read, since failure frees the data. A later call
    // then reads the file again.
    if (m_data.frameCountSet) return true;
    if (!m_data.Load(GetName()) || m_data.header.frameCount < 1) {
        // A failed Parse has cleared the flag and logged its own reason, so this message is left
        // for a file that was read correctly but holds no frames.
        if (m_data.frameCountSet)
            LogErrorMessage("BVM %s has no frames.  It's not going to be that useful I would guess.", GetName());
        m_data.Free();
        return false;
    }
    sphereCenter = {m_data.header.center[0], m_data.header.center[1], m_data.header.center[2]};
    sphereRadius = m_data.header.radius;
    return true;
}

void CResourceBVM::Load() {
    // The buffer may already exist because another BVM resource made it. A missing device is not
    // recorded as a failure, so a later call can still succeed.
    if (m_refCount < 1 || s_buffer || LoadFailed() || !Device()) return;
    const HRESULT hr = Device()->CreateVertexBuffer(kSharedBufferBytes, 0, kBvmFvf, D3DPOOL_SYSTEMMEM, &s_buffer);
    if (FAILED(hr)) {
        s_buffer = nullptr;
        LogErrorMessage("CResourceBVM (%s)", DXGetErrorString8A(hr));
        SetLoadFailed();
    }
}

void CResourceBVM::Invalidate() {
    ReleaseSharedBuffer();
    SetLoaded(false);
}

void CResourceBVM::EnsureLoaded() {
    if (!s_buffer) Load();
}

int CResourceBVM::GetFrameCount(int anim) {
    if (anim < 0 || anim >= static_cast<int>(m_data.anims.size())) {
        LogErrorMessage("Anim %d is out of range in BVM file.", anim);
        return 0;
    }
    return m_data.anims[static_cast<size_t>(anim)].frameCount;
}

// A null name is searched as an empty one, because a std::string cannot be built from null.
int CResourceBVM::FindAnim(const char* name) { return m_data.FindAnim(name ? name : ""); }

bool CResourceBVM::KeyFrames(int anim, int frame, int mode, int& current, int& next) const {
    if (anim < 0 || anim >= static_cast<int>(m_data.anims.size())) return false;
    const bvm::AnimRecord& a = m_data.anims[static_cast<size_t>(anim)];
    // The key frame is start + frame, also past the animation's end when its
    // frame count reaches further; it is kept inside the model's frames. The
    // reader keeps start <= end < frame count, so the next frame is too.
    const int last = static_cast<int>(m_data.frames.size()) - 1;
    if (last < 0) return false;
    // Added in 64 bits so that a large frame cannot overflow. In a model of 40 frames, start 30
    // and frame 12 give 42, which is cut to 39.
    current = static_cast<int>(std::clamp<int64_t>(int64_t{a.start} + frame, 0, last));
    if (mode == 0) {
        // For an animation from 10 to 15, frame 15 is followed by 10 again. Mode 1 does the
        // reverse, and frame 10 leads to 15.
        next = current + 1 > a.end ? a.start : current + 1;
    } else {
        next = current - 1 < a.start ? a.end : current - 1;
    }
    return true;
}

void CResourceBVM::Interpolate(int k, int n, float fraction, float* out) const {
    const float* pk = m_data.frames[static_cast<size_t>(k)].points.data();
    const float* pn = m_data.frames[static_cast<size_t>(n)].points.data();
    const uint16_t* index = m_data.indices.data();
    const float* normal = m_data.normals.data();
    const float* tex = m_data.texCoords.data();
    const size_t corners = m_data.indices.size();
    // Shared points are written out once for each corner, so the draw needs no index buffer.
    // Points go through the index, while normals and texture coordinates are already in corner
    // order.
    for (size_t j = 0; j < corners; ++j, out += 8, normal += 3, tex += 2) {
        const size_t v = static_cast<size_t>(index[j]) * 3;
        // Fraction 0 gives the key frame and 1 the next one: from 2 to 6 with 0.25 gives 3.
        out[0] = pk[v] + fraction * (pn[v] - pk[v]);
        out[1] = pk[v + 1] + fraction * (pn[v + 1] - pk[v + 1]);
        out[2] = pk[v + 2] + fraction * (pn[v + 2] - pk[v + 2]);
        // The model has one set of normals for all frames, so they are copied without blending.
        out[3] = normal[0];
        out[4] = normal[1];
        out[5] = normal[2];
        out[6] = tex[0];
        out[7] = tex[1];
    }
}

// Every path returns 0, so the result does not tell whether anything was drawn.
int CResourceBVM::RenderFrame(int anim, int frame, float fraction, int tint, int mode) {
    // The shared buffer may have been released through another resource since the last draw.
    if (!s_buffer) Load();
    if (m_data.header.frameCount < 1 || m_data.frames.empty()) {
        LogErrorMessage("Model %s has no frames of animation!", GetName());
        return 0;
    }
    if (anim < 0 || anim >= static_cast<int>(m_data.anims.size())) return 0;
    if (mode != 0 && mode != 1) {
        LogErrorMessage("Unsupported interpolation mode");
        return 0;
    }
    int k = 0, n = 0;
    IDirect3DDevice8* d = Device();
    if (!KeyFrames(anim, frame, mode, k, n) || !s_buffer || !d) return 0;
    BYTE* data = nullptr;
    // Only the vertices of this draw are written (and so uploaded).
    const UINT bytes = static_cast<UINT>(m_data.indices.size()) * kVertexBytes;
    // The zero test has to come before Lock, because Direct3D takes a size of 0 as the whole
    // buffer.
    if (bytes == 0 || FAILED(s_buffer->Lock(0, bytes, &data, 0)) || !data) return 0;
    Interpolate(k, n, fraction, reinterpret_cast<float*>(data));
    s_buffer->Unlock();
    d->SetVertexShader(kBvmFvf);
    d->SetStreamSource(0, s_buffer, kVertexBytes);
    // Since -1 marks an untinted draw, the colour with all 32 bits set cannot be asked for as a
    // tint.
    const bool tinted = tint != -1;
    if (tinted) {
        rstate::ApplyTint(d, static_cast<uint32_t>(tint));
        rstate::BlendOn(d);
        rstate::AlphaTestOn(d, D3DCMP_GREATER, 8);
    }
    // Corners left over after the last full triangle are not drawn: 8 indices give 2 triangles.
    const UINT triangles = static_cast<UINT>(m_data.indices.size() / 3);
    if (triangles > 0) d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles);
    // The tint, blend and test states belong to the device, so they are put back before other
    // objects are drawn.
    if (tinted) {
        rstate::RestoreTint(d);
        rstate::BlendAndTestOff(d);
    }
    return 0;
}
