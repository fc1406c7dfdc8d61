// The emitter thing: its life, the per-tick update of its sequences, the
// shared vertex buffer and the drawing states.
#include "effects/CParticleEmitter.h"

#include <algorithm>

#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "platform/D3D8Interfaces.h"
#include "platform/D3DXMathFunctions.h"
#include "resources/RenderStates.h"
#include "world/CEnt.h"
#include "world/SavedDeviceStates.h"

namespace {
// Owned by all emitters together; the live count decides when the destructor releases it.
IDirect3DVertexBuffer8* g_sharedBuffer = nullptr;
int g_liveEmitters = 0;
}  // namespace

IDirect3DVertexBuffer8* CParticleEmitter::SharedVertexBuffer() { return g_sharedBuffer; }

int CParticleEmitter::LiveCount() { return g_liveEmitters; }

CParticleEmitter::CParticleEmitter() {
    if (g_liveEmitters == 0) g_sharedBuffer = nullptr;
    ++g_liveEmitters;
    SetName("Emitter");
    SetType(kThingParticle);
    Reset();
    UpdateWorldMatrix();
}

CParticleEmitter::~CParticleEmitter() {
    // The sequences go first, while the shared buffer is still held.
    Reset();
    if (--g_liveEmitters == 0) SafeRelease(g_sharedBuffer);
}

// Drops the sequences, so the emitter needs a new description before it can show anything. The
// follow settings and systemPosition keep their values.
void CParticleEmitter::Reset() {
    SetSortLevel(kSortLevel);
    m_sequences.clear();
    vertexCapacity = kVertexCapacity;
    positionRange = VectorRange{};
    StopAndReset();
}

void CParticleEmitter::StopAndReset() {
    Stop();
    // Only the pools are emptied; the sequences remain, and Start can run them again.
    for (auto& sequence : m_sequences) sequence->EmptyPool();
}

void CParticleEmitter::Think() {
    D3DXVECTOR3 motion(0, 0, 0);
    if (CVisual* parent = follow) {
        // The position follows the parent even while the emitter is stopped, since the running
        // check comes later, in Update.
        position = parent->position + drawOffset;
        const auto* ent = parentMotion ? dynamic_cast<const CEnt*>(parent) : nullptr;
        // Only a CEnt parent has a velocity to pass on; other parents give zero motion. With the
        // default scale the factor is 0.01 * 5000 = 50.
        if (ent != nullptr) motion = ent->totalVelocity * (kStep * followScale);
    }
    Update(kStep, motion.x, motion.y, motion.z);
}

void CParticleEmitter::Update(float step, float parentX, float parentY, float parentZ) {
    if (!m_running) return;
    D3DXVECTOR3 spawn = systemPosition;
    float angle = 0;
    // In frame-follow mode the spawn point stays local, because SetFrameTransform adds heading and
    // position when drawing. Adding them here too would apply them twice.
    if (!frameFollow) {
        spawn += position;
        if (follow && parentDirection) angle = follow->drawnHeading;
    }
    const D3DXVECTOR3 motion(parentX, parentY, parentZ);
    for (auto& sequence : m_sequences) sequence->Update(step, spawn, motion, emissionPaused, angle);
}

HRESULT CParticleEmitter::RestoreDeviceObjects(IDirect3DDevice8* device) {
    if (device == nullptr) return S_OK;
    m_device = device;
    if (g_sharedBuffer == nullptr) {
        const HRESULT hr = device->CreateVertexBuffer(
            kVertexCapacity * CParticleEventSequence::kVertexBytes, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
            CParticleEventSequence::kVertexFormat, D3DPOOL_DEFAULT, &g_sharedBuffer);
        // Fails before the sequences are restored or the emitter started. A call that succeeds but
        // yields no buffer is answered with E_FAIL.
        if (FAILED(hr) || g_sharedBuffer == nullptr) {
            g_sharedBuffer = nullptr;
            LogErrorMessage("Error creating particle VB");
            return FAILED(hr) ? hr : E_FAIL;
        }
    }
    // Sequences are served in order, and each one's return value is taken off what the next may
    // use.
    int budget = kParticleBudget;
    for (auto& sequence : m_sequences) budget -= sequence->RestoreDeviceObjects(device, budget);
    // Restoring also sets a stopped emitter running.
    Start();
    return S_OK;
}

void CParticleEmitter::RestoreDeviceObjects() { RestoreDeviceObjects(g_engine.device); }

void CParticleEmitter::InitDeviceObjects() { RestoreDeviceObjects(g_engine.device); }

void CParticleEmitter::InvalidateSequences() {
    for (auto& sequence : m_sequences) sequence->InvalidateDeviceObjects();
}

// The buffer is in the default pool, which Direct3D requires to be released before a device reset.
// This takes it from all emitters, and they draw nothing until a restore makes a new one.
void CParticleEmitter::InvalidateDeviceObjects() {
    InvalidateSequences();
    SafeRelease(g_sharedBuffer);
}

void CParticleEmitter::DeleteDeviceObjects() { InvalidateDeviceObjects(); }

// Identity in the ordinary mode (the particles hold world positions); in
// frame-follow mode the emitter's frame: its heading (the parent's, with a
// parent) and its own position.
void CParticleEmitter::SetFrameTransform(IDirect3DDevice8* device, float* frameHeading) {
    D3DXMATRIX frame;
    D3DXMatrixIdentity(&frame);
    *frameHeading = 0;
    if (frameFollow) {
        if (CVisual* parent = follow) drawnHeading = parent->drawnHeading;
        D3DXMATRIX turn, move;
        D3DXMatrixRotationY(&turn, drawnHeading);
        D3DXMatrixTranslation(&move, position.x, position.y, position.z);
        // The turn comes before the move, so particles rotate about the emitter and not about the
        // world's origin.
        D3DXMatrixMultiply(&frame, &turn, &move);
        world = frame;
        *frameHeading = drawnHeading;
    }
    device->SetTransform(D3DTS_WORLD, &frame);
}

void CParticleEmitter::RenderSequences() {
    IDirect3DDevice8* d = m_device;
    if (!m_running || g_sharedBuffer == nullptr || d == nullptr) return;
    float frameHeading = 0;
    SetFrameTransform(d, &frameHeading);
    // Must be built before the state changes below, so that it holds the caller's values.
    const SavedDeviceStates saved(d, {},
                                  {D3DRS_FOGENABLE, D3DRS_ALPHATESTENABLE, D3DRS_ALPHAREF, D3DRS_ALPHAFUNC,
                                   D3DRS_SRCBLEND, D3DRS_DESTBLEND});
    d->SetRenderState(D3DRS_FOGENABLE, 0);
    // Particles do not write depth, so they cannot cut holes in those drawn after them.
    d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    d->SetRenderState(D3DRS_LIGHTING, 0);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    rstate::AlphaTestOn(d, D3DCMP_GREATEREQUAL, 1);
    // vertexCapacity is a public setting, so it is held to the 6000 vertices the shared buffer was
    // made for.
    const int capacity = std::clamp(vertexCapacity, 0, kVertexCapacity);
    for (auto& sequence : m_sequences) sequence->Render(g_sharedBuffer, capacity, frameHeading);
    // These states are not in the saved list, so they are set to fixed values by hand. A new state
    // changed above needs a place in one of the two.
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    d->SetRenderState(D3DRS_LIGHTING, 1);
    d->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    saved.Restore();
}
