// A sequence's life cycle, the preparation of its events and the running
// of due events on a particle.
#include "effects/CParticleEventSequence.h"

#include <algorithm>

#include "core/Log.h"
#include "platform/D3D8Interfaces.h"
#include "platform/D3DXTexture.h"

// Prepares a sequence's events, runs them on particles, and owns the particle pool and the
// texture. ChooseEventTimes, SortEvents and LinkFades must run in that order, because linking
// looks forward through the sorted list and the lookup by time is a binary search.
// ApplyBirthEvents leaves a cursor in the particle, and ApplyDueEvents carries on from it.
// RestoreDeviceObjects makes the pool and loads the texture, and InvalidateDeviceObjects drops
// both.
CParticleEventSequence::CParticleEventSequence() { Reset(); }

CParticleEventSequence::~CParticleEventSequence() { Reset(); }

void CParticleEventSequence::Reset() {
    emitRadius = VectorRange{};
    gravity = VectorRange{};
    emittedCount = 0;
    loops = -1;
    numParticles = 100;
    emitCarry = 0;
    events.clear();
    m_clockMoves.clear();
    m_eventTimes.clear();
    m_pool.reset();
    ReleaseTexture();
}

void CParticleEventSequence::ChooseEventTimes() {
    for (auto& e : events) e->time = e->timeRange.Draw();
}

void CParticleEventSequence::SortEvents() {
    // Events with equal times keep the order they had in the list, so the later one still has the
    // last word on a shared field.
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a->time < b->time; });
}

void CParticleEventSequence::LinkFades() {
    for (size_t i = 0; i < events.size(); ++i) {
        events[i]->fadeTarget = nullptr;
        for (size_t j = i + 1; j < events.size(); ++j) {
            // Stopping at the first match makes chains: with A followed by fades B and C of the
            // same class, A leads to B and B leads to C.
            if (events[j]->fade && events[j]->Kind() == events[i]->Kind()) {
                events[i]->fadeTarget = events[j].get();
                break;
            }
        }
    }
    PrepareEventTables();
}

void CParticleEventSequence::PrepareEventTables() {
    // Zero means not yet moved, since the first run number is 1.
    m_clockMoves.assign(events.size(), 0);
    m_eventTimes.clear();
    for (const auto& e : events) m_eventTimes.push_back(e->time);
}

uint32_t CParticleEventSequence::FirstEventAtOrAfter(float time) const {
    // With times 0, 1, 1, 3, a time of 1 gives index 1, and 3.5 gives 4, the event count, which
    // ends the caller's loop.
    const auto at = std::lower_bound(events.begin(), events.end(), time,
                                     [](const auto& e, float t) { return e->time < t; });
    return static_cast<uint32_t>(at - events.begin());
}

void CParticleEventSequence::ApplyDueEvents(CParticle& p) {
    const uint32_t count = static_cast<uint32_t>(events.size());
    uint32_t i = p.eventCursor;
    if (i >= count || events[i]->time > p.eventTimer) return;
    if (EventTablesStale()) PrepareEventTables();
    const uint64_t run = ++m_run;
    while (i < count) {
        const CParticleEvent& e = *events[i];
        if (e.time > p.eventTimer) break;
        if (!e.MovesClock()) {
            e.Apply(p);
            ++i;
            continue;
        }
        const float before = p.eventTimer;
        if (m_clockMoves[i] != run) e.Apply(p);  // a timer moves the clock once per call
        // True when this timer already moved the clock in this call, or when it drew the time the
        // clock already shows; either way the loop must step on.
        if (p.eventTimer == before) {
            ++i;
            continue;
        }
        m_clockMoves[i] = run;
        // The new position may lie before or after the timer: one at time 2 that draws 0.5 replays
        // the events from 0.5 on.
        i = FirstEventAtOrAfter(p.eventTimer);
    }
    p.eventCursor = i;
}

void CParticleEventSequence::ApplyBirthEvents(CParticle& p) {
    uint32_t i = 0;
    while (i < events.size() && events[i]->time <= 0) events[i++]->Apply(p);
    p.eventCursor = i;
}

void CParticleEventSequence::ReleaseTexture() { SafeRelease(m_texture); }

void CParticleEventSequence::SetTexture(const std::string& file) {
    textureFile = file;
    // Without a device just the name is kept; RestoreDeviceObjects passes it in again to load the
    // file.
    if (m_device == nullptr) return;
    ReleaseTexture();
    if (file.empty()) return;
    if (FAILED(D3DXCreateTextureFromFileA(m_device, file.c_str(), &m_texture))) {
        m_texture = nullptr;
        LogMessage("Couldn't find particle texture %s.", file.c_str());
    }
}

int CParticleEventSequence::RestoreDeviceObjects(IDirect3DDevice8* device, int budget) {
    m_device = device;
    // The clamp turns a negative count or budget into an empty pool.
    const int slots = std::clamp(std::min(numParticles, budget), 0, kMaxParticles);
    m_pool = std::make_unique<CRecyclingArrayDyn<CParticle>>(slots);
    SetTexture(textureFile);
    for (auto& e : events) e->RestoreDeviceObjects(device);
    return slots;
}

void CParticleEventSequence::InvalidateDeviceObjects() {
    m_pool.reset();
    ReleaseTexture();
    for (auto& e : events) e->InvalidateDeviceObjects();
}

void CParticleEventSequence::EmptyPool() {
    if (m_pool) m_pool->DeleteAll();
    emittedCount = 0;
}
