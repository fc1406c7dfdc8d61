// One event sequence of a particle system: its emission properties (rate,
// count, lifetime, loops, spawn radius, gravity, texture, blend modes), its
// events in time order with their fade links, and its pool of particles,
// which it ages, moves, recolours and emits every update and draws as
// camera-facing quads through the shared vertex buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "effects/CParticle.h"
#include "effects/CParticleEvent.h"
#include "effects/CRecyclingArrayDyn.h"
#include "effects/ParticleRanges.h"
#include "platform/D3D8Types.h"

class IDirect3DDevice8;
class IDirect3DTexture8;
class IDirect3DVertexBuffer8;

class CParticleEventSequence {
public:
    // The largest pool a sequence is given; a larger NUMPARTICLES is cut.
    static constexpr int32_t kMaxParticles = 100000;
    // Bytes of one particle vertex: position, ARGB colour, u and v.
    static constexpr UINT kVertexBytes = 24;
    static constexpr DWORD kVertexFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

    CParticleEventSequence();
    ~CParticleEventSequence();
    CParticleEventSequence(const CParticleEventSequence&) = delete;
    CParticleEventSequence& operator=(const CParticleEventSequence&) = delete;

    // Emit radius and gravity zero, emitted count 0, LOOPS -1,
    // NUMPARTICLES 100, carry 0; deletes the events and the pool and
    // releases the texture. Lifetime, rate, texture name, blend modes and
    // spawn direction stay.
    void Reset();

    // Preparation after parsing, in this order: each event's time drawn
    // from its range; events sorted by time (stable); each event linked to
    // the first later event of its class that has the fade flag.
    void ChooseEventTimes();
    void SortEvents();
    void LinkFades();

    // Runs the events that are due on the particle from its cursor on. An
    // event timer that moves the clock repositions the cursor; each event
    // timer moves the clock at most once per call (met again, it is passed
    // over), so no description makes this loop for ever.
    void ApplyDueEvents(CParticle& particle);
    // The events with a time of 0 or less, in order; the cursor is left on
    // the first later one.
    void ApplyBirthEvents(CParticle& particle);

    // Remembers the name; with a device, releases the texture and loads the
    // file (an empty name loads nothing). A failure logs
    // "Couldn't find particle texture %s." and leaves no texture.
    void SetTexture(const std::string& file);
    // Remembers the device, makes a new empty pool of at most `budget`
    // slots (NUMPARTICLES otherwise), loads the texture. Answers the slots
    // given.
    int RestoreDeviceObjects(IDirect3DDevice8* device, int budget = kMaxParticles);
    // Deletes the pool (its particles are lost) and releases the texture.
    void InvalidateDeviceObjects();

    // One update of dt seconds: ages, moves and retires the live particles,
    // then emits the update's share of EMITRATE at the spawn point (none
    // while paused; the pool's room and LOOPS x NUMPARTICLES bound it).
    void Update(float dt, const D3DXVECTOR3& spawn, const D3DXVECTOR3& parentMotion, bool paused,
                float followAngle);
    // One new particle at the spawn point, its offset and horizontal
    // velocity turned by the follow angle; false when the pool is full.
    bool EmitParticle(const D3DXVECTOR3& spawn);
    // Draws the live particles in batches of vertexCapacity / 6 through
    // the buffer, each quad facing the camera's yaw in a frame turned by
    // the heading.
    void Render(IDirect3DVertexBuffer8* buffer, int vertexCapacity, float frameHeading);
    // Every particle gone, emitted count 0 (the carry stays).
    void EmptyPool();

    CRecyclingArrayDyn<CParticle>* Pool() const { return m_pool.get(); }
    IDirect3DTexture8* Texture() const { return m_texture; }
    IDirect3DDevice8* Device() const { return m_device; }

    std::vector<std::unique_ptr<CParticleEvent>> events;
    FloatRange lifetime;
    FloatRange emitRate;
    int32_t loops = -1;
    VectorRange spawnDirection;
    VectorRange emitRadius;
    VectorRange gravity;
    std::string textureFile;
    int32_t numParticles = 100;
    uint32_t destBlend = D3DBLEND_INVSRCALPHA;
    uint32_t sourceBlend = D3DBLEND_SRCALPHA;
    int64_t emittedCount = 0;
    float emitCarry = 0;

private:
    int64_t CountToEmit(float dt);
    void AgeLiveParticles(float dt);
    // The per-event tables ApplyDueEvents keeps, made again for the events.
    void PrepareEventTables();
    bool EventTablesStale() const {
        return m_clockMoves.size() != events.size() || m_eventTimes.size() != events.size();
    }
    uint32_t FirstEventAtOrAfter(float time) const;
    void ReleaseTexture();

    D3DXVECTOR3 m_parentMotion;
    float m_followAngle = 0;
    std::unique_ptr<CRecyclingArrayDyn<CParticle>> m_pool;
    IDirect3DTexture8* m_texture = nullptr;
    IDirect3DDevice8* m_device = nullptr;
    // The call in which each event timer last moved a clock.
    std::vector<uint64_t> m_clockMoves;
    // The events' times, in their sorted order.
    std::vector<float> m_eventTimes;
    uint64_t m_run = 0;
};
