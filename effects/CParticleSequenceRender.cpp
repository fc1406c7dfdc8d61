// Drawing a sequence's particles: camera-facing quads of two triangles,
// written into the shared dynamic vertex buffer one batch at a time.
#include <cmath>
#include <cstring>

#include "core/Log.h"
#include "effects/CParticleEventSequence.h"
#include "effects/EffectsCamera.h"
#include "platform/D3D8Interfaces.h"
#include "platform/DXErrorString.h"

namespace {

// Expands each live particle into two textured triangles and draws them from a shared vertex
// buffer. Render sets the blend modes, texture and turning angle once, then for each batch locks
// the buffer, fills it through WriteQuad, unlocks it and draws. It counts down the used slots
// taken at the start, so the pool must not change while it runs.
struct ParticleVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
// The lock size, write offsets and stream stride all use kVertexBytes, so a changed struct must
// change it too.
static_assert(sizeof(ParticleVertex) == CParticleEventSequence::kVertexBytes, "particle vertices are 24 bytes");

uint32_t ChannelByte(float c) {
    if (c >= 1.0f) return 255u;
    // Adding a half makes the cast round to nearest: 0.5 gives 127.5 + 0.5, so 128.
    if (c > 0.0f) return static_cast<uint32_t>(c * 255.0f + 0.5f);
    return 0u;  // also a channel that is not a number
}

uint32_t ParticleColour(const CParticle& p) {
    return (ChannelByte(p.alpha) << 24) | (ChannelByte(p.red) << 16) | (ChannelByte(p.green) << 8) |
           ChannelByte(p.blue);
}

// The six vertices of one particle: corners (-s,-s), (s,-s), (s,s), (-s,s)
// turned about y by the angle whose cosine and sine are given.
void WriteQuad(BYTE* out, const CParticle& p, float cosA, float sinA) {
    const float s = p.size;
    const uint32_t colour = ParticleColour(p);
    const float cx[4] = {-s, s, s, -s};
    const float cy[4] = {-s, -s, s, s};
    ParticleVertex corner[4];
    for (int k = 0; k < 4; ++k) {
        // At angle 0 the quad lies in the x-y plane; at a quarter turn its width runs along z.
        // Height is never turned.
        corner[k] = {p.x + cx[k] * cosA, p.y + cy[k], p.z - cx[k] * sinA, colour, 0, 0};
    }
    // Both triangles share the diagonal from corner 0 to corner 2.
    const int order[6] = {0, 1, 2, 0, 2, 3};
    const float uv[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    ParticleVertex vertices[6];
    for (int k = 0; k < 6; ++k) {
        vertices[k] = corner[order[k]];
        vertices[k].u = uv[k][0];
        vertices[k].v = uv[k][1];
    }
    std::memcpy(out, vertices, sizeof vertices);
}

}  // namespace

void CParticleEventSequence::Render(IDirect3DVertexBuffer8* buffer, int vertexCapacity, float frameHeading) {
    if (!m_pool || m_device == nullptr || buffer == nullptr) return;
    // Whole quads only: a capacity of 100 gives 16 particles. Zero must return, since the loop
    // would never reduce the remaining count.
    const int perBatch = vertexCapacity / 6;
    if (perBatch <= 0) return;
    IDirect3DDevice8* d = m_device;
    d->SetRenderState(D3DRS_SRCBLEND, sourceBlend);
    d->SetRenderState(D3DRS_DESTBLEND, destBlend);
    d->SetTexture(0, m_texture);
    const float angle = CameraYaw() - frameHeading;
    const float cosA = std::cos(angle), sinA = std::sin(angle);
    const CRecyclingArrayDyn<CParticle>& pool = *m_pool;
    int remaining = pool.UsedCount();
    // Kept across batches, so each batch resumes where the last one stopped.
    int slot = 0;
    while (remaining > 0) {
        BYTE* data = nullptr;
        // Discarding gives fresh memory, so each batch can start at offset 0 without disturbing
        // vertices still being drawn.
        const HRESULT hr = buffer->Lock(0, static_cast<UINT>(vertexCapacity) * kVertexBytes, &data, D3DLOCK_DISCARD);
        if (FAILED(hr) || data == nullptr) {
            LogErrorMessage("CParticleEventSequence> %s", DXGetErrorString8A(hr));
            return;
        }
        int written = 0;
        for (; remaining > 0 && written < perBatch; ++slot) {
            if (!pool.IsUsed(slot)) continue;
            WriteQuad(data + size_t(written) * 6 * kVertexBytes, pool.At(slot), cosA, sinA);
            ++written;
            --remaining;
        }
        buffer->Unlock();
        d->SetStreamSource(0, buffer, kVertexBytes);
        d->SetVertexShader(kVertexFormat);
        d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(written) * 2);
    }
}
