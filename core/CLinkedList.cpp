// The owned-thing chain: whole-list deletion and removal of one node.
#include "core/CLinkedList.h"

#include "core/CThing.h"
#include "core/Log.h"

namespace {
// Destructors may add things while the list is being deleted; the deletion
// repeats for those, but never for ever.
constexpr int kMaxDeleteRounds = 64;
}  // namespace

// Virtual calls from a base destructor reach only the base versions, so a derived list overriding
// OnDetachAll or FreeNode has to call DeleteAll in its own destructor.
CLinkedList::~CLinkedList() { DeleteAll(); }

void CLinkedList::FreeNode(ThingListNode* node) { delete node; }

void CLinkedList::DeleteAll() {
    const bool wasBusy = m_busy;
    m_busy = true;
    for (int round = 0; round < kMaxDeleteRounds && m_first != nullptr; ++round) {
        // The chain moves to m_dying and m_first is emptied before the first destructor runs, so a
        // thing added meanwhile starts a fresh chain for the next round.
        m_dying = m_first;
        m_first = nullptr;
        OnDetachAll();
        while (m_dying != nullptr) {
            ThingListNode* const node = m_dying;
            m_dying = node->next;
            if (node->thing != nullptr) {
                node->thing->m_deletedByOwner = true;
                delete node->thing;
            }
            FreeNode(node);
        }
    }
    m_busy = wasBusy;
}

bool CLinkedList::GetFirst(ThingListNode** out) const {
    if (out != nullptr) *out = m_first;
    return m_first != nullptr;
}

bool CLinkedList::Remove(ThingListNode* node) {
    ThingListNode* previous = nullptr;
    ThingListNode* walk = m_first;
    while (walk != nullptr && walk != node) {
        previous = walk;
        walk = walk->next;
    }
    if (node == nullptr || walk == nullptr) {
        LogMessage("Unable to find parent");
        return false;
    }
    OnUnlink(node, previous);
    // Unlinking precedes the delete, so the thing's destructor meets a chain without this node. A
    // null previous means the node was the head.
    if (previous == nullptr) m_first = node->next;
    else previous->next = node->next;
    node->thing->m_deletedByOwner = true;
    delete node->thing;
    FreeNode(node);
    return true;
}
