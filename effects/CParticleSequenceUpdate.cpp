// The per-tick simulation of a sequence: aging, moving and retiring its
// particles, and emitting new ones.
#include <cmath>

#include "effects/CParticleEventSequence.h"
#include "effects/EffectsCamera.h"

// Ages every live particle by dt, retires those past their lifetime and
// moves, recolours and resizes the rest, then runs their due events. The
// velocity a particle moves by is the one before this update's changes.
void CParticleEventSequence::AgeLiveParticles(float dt) {
    if (EventTablesStale()) PrepareEventTables();
    CRecyclingArrayDyn<CParticle>& pool = *m_pool;
    // A fixed gravity range draws nothing, so its step is the same for all.
    const bool fixedGravity = gravity.min == gravity.max;
    const D3DXVECTOR3 fixedStep = gravity.min * dt;
    const float* times = m_eventTimes.data();
    const uint32_t eventCount = static_cast<uint32_t>(m_eventTimes.size());
    int remaining = pool.UsedCount();
    for (int i = 0; remaining > 0; ++i) {
        if (!pool.IsUsed(i)) continue;
        --remaining;
        CParticle& p = pool.At(i);
        p.age += dt;
        p.eventTimer += dt;
        if (p.age >= p.lifetime) {
            pool.Delete(i);
            continue;
        }
        p.x += p.vx * dt;
        p.y += p.vy * dt;
        p.z += p.vz * dt;
        p.red += p.redStep * dt;
        p.green += p.greenStep * dt;
        p.blue += p.blueStep * dt;
        p.alpha += p.alphaStep * dt;
        p.vx += p.vxStep * dt;
        p.vy += p.vyStep * dt;
        p.vz += p.vzStep * dt;
        p.size += p.sizeStep * dt;
        const D3DXVECTOR3 g = fixedGravity ? fixedStep : gravity.Draw() * dt;
        p.vx += g.x;
        p.vy += g.y;
        p.vz += g.z;
        if (p.eventCursor < eventCount && times[p.eventCursor] <= p.eventTimer) ApplyDueEvents(p);
    }
}

int64_t CParticleEventSequence::CountToEmit(float dt) {
    const float want = emitRate.Draw() * dt;
    if (!(want > 0)) return 0;
    // More than the pool holds never comes out of one update.
    const int64_t room = m_pool ? m_pool->Capacity() : 0;
    const float whole = std::floor(want);
    int64_t n = room;
    if (whole < static_cast<float>(room)) {
        n = static_cast<int64_t>(whole);
        emitCarry += want - whole;
    }
    if (emitCarry > 1) {
        const float carried = std::floor(emitCarry);
        n += static_cast<int64_t>(carried);
        emitCarry -= carried;
    }
    if (loops > 0) {
        const int64_t limit = static_cast<int64_t>(loops) * static_cast<int64_t>(numParticles);
        if (emittedCount + n > limit) n = limit - emittedCount >= 1 ? limit - emittedCount : 0;
    }
    return n;
}

void CParticleEventSequence::Update(float dt, const D3DXVECTOR3& spawn, const D3DXVECTOR3& parentMotion, bool paused,
                                    float followAngle) {
    if (!m_pool) return;
    m_parentMotion = parentMotion;
    m_followAngle = followAngle;
    AgeLiveParticles(dt);
    const int64_t n = CountToEmit(dt);
    if (paused) return;
    for (int64_t k = 0; k < n && !m_pool->IsFull(); ++k) EmitParticle(spawn);
}

bool CParticleEventSequence::EmitParticle(const D3DXVECTOR3& spawn) {
    CParticle* p = m_pool ? m_pool->New() : nullptr;
    if (p == nullptr) return false;
    p->lifetime = lifetime.Draw();
    const D3DXVECTOR3 offset = TurnByHeading(emitRadius.Draw(), m_followAngle);
    p->x = spawn.x + offset.x;
    p->y = spawn.y + offset.y;
    p->z = spawn.z + offset.z;
    ApplyBirthEvents(*p);
    const D3DXVECTOR3 velocity = TurnByHeading(D3DXVECTOR3(p->vx, p->vy, p->vz), m_followAngle);
    p->vx = velocity.x + m_parentMotion.x;
    p->vy = velocity.y + m_parentMotion.y;
    p->vz = velocity.z + m_parentMotion.z;
    ++emittedCount;
    return true;
}
