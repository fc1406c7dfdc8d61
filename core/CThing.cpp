// The scene object base: names, sort levels, the kill message, and the
// ray-pick rule shared by every thing that can be hit.
#include "core/CThing.h"

#include <cstring>

#include "core/CThingList.h"
#include "core/EngineGlobals.h"

CThing::CThing() : m_pauseLevel(g_engine.pauseLevel) {}

namespace {
// Plain storage, so deletions during static shut-down still find it.
constexpr int kMaxDeletionObservers = 4;
void (*g_deletionObservers[kMaxDeletionObservers])(const CThing*) = {};
}  // namespace

bool CThing::AddDeletionObserver(void (*observer)(const CThing* thing)) {
    if (observer == nullptr) return false;
    for (auto& slot : g_deletionObservers) {
        if (slot == observer) return true;
        if (slot != nullptr) continue;
        slot = observer;
        return true;
    }
    return false;
}

CThing::~CThing() {
    for (const auto observer : g_deletionObservers)
        if (observer != nullptr) observer(this);
    if (m_owner != nullptr && !m_deletedByOwner) m_owner->ForgetThing(this);
}

void CThing::SetPauseLevel(int level) { m_pauseLevel = level; }
void CThing::Think() {}
void CThing::Render() {}
void CThing::RestoreDeviceObjects() {}
void CThing::InitDeviceObjects() {}
void CThing::DeleteDeviceObjects() {}
void CThing::InvalidateDeviceObjects() {}

void CThing::HandleMessage(const ThingMessage& message, void* parameter) {
    if (message.number == kMsgKill) SetKill();
}

void CThing::SetKill(bool kill) {
    m_kill = kill;
    if (kill && m_owner != nullptr) m_owner->NoteKilled();
}

const char* CThing::GetName() const { return m_name; }

void CThing::SetName(const char* name) {
    if (name == nullptr) {
        m_name[0] = '\0';
        return;
    }
    std::strncpy(m_name, name, kNameSize - 1);
    m_name[kNameSize - 1] = '\0';
}

// In a list the node keeps the new level and the waiting mark, so the
// resort reads only nodes.
void CThing::SetSortLevel(int level) {
    if (level == m_sortLevel) return;
    m_sortLevel = level;
    ThingListNode* const node = m_owner != nullptr ? m_owner->NodeOf(*this) : nullptr;
    if (node == nullptr) {
        m_resort = true;
        return;
    }
    node->level = level;
    if (!node->waiting) {
        node->waiting = true;
        m_owner->NoteWaiting();
    }
}

bool CThing::NeedsResort() const {
    const ThingListNode* const node = m_owner != nullptr ? m_owner->NodeOf(*this) : nullptr;
    return node != nullptr ? node->waiting : m_resort;
}

bool CThing::IsPaused() const { return m_pauseLevel < g_engine.pauseLevel; }

bool RayPickQuery::OfferHit(CThing* thing, float distance, const D3DXVECTOR3& point) {
    if (!(distance >= 0)) return false;  // behind the start; NaN refused too
    if (nearestThing != nullptr && !(distance < nearestDistance)) return false;
    nearestDistance = distance;
    nearestThing = thing;
    if (hitPoint != nullptr) *hitPoint = point;
    return true;
}
