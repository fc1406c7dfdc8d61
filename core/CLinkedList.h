// The singly linked list of owned things under the scene list.
#pragma once

#include <cstdint>

class CThing;

// One per owned thing.
struct ThingListNode {
    ThingListNode* next = nullptr;
    CThing* thing = nullptr;
    // Kept by the scene list so its walks need not touch the things: the
    // thing's sort level, its id (ids are positive ints) and whether it
    // waits for a resort, the last two in one word.
    int level = 0;
    uint32_t id : 31 = 0;
    bool waiting : 1 = false;
};

class CLinkedList {
public:
    constexpr CLinkedList() = default;
    virtual ~CLinkedList();
    CLinkedList(const CLinkedList&) = delete;
    CLinkedList& operator=(const CLinkedList&) = delete;

    // Deletes every thing (in list order) and node; the busy flag is set
    // meanwhile. Things created by destructors meanwhile are deleted too.
    void DeleteAll();

    // The first node; false when the list is empty.
    bool GetFirst(ThingListNode** out) const;

    // Unlinks the node, deletes its thing and frees it. A node that is not in
    // the list logs "Unable to find parent" and changes nothing (false).
    bool Remove(ThingListNode* node);

    // Set only while DeleteAll runs.
    bool IsBusy() const { return m_busy; }

protected:
    // Called before a node leaves the list (its thing is still alive), so a
    // derived list can drop it from its own indexes and cursors.
    virtual void OnUnlink(ThingListNode* node, ThingListNode* previous) {}
    // Called when DeleteAll has detached the whole chain.
    virtual void OnDetachAll() {}
    // Gives a node back once it has left the list for good.
    virtual void FreeNode(ThingListNode* node);

    ThingListNode* m_first = nullptr;
    ThingListNode* m_dying = nullptr;  // the rest of the chain DeleteAll is deleting
    bool m_busy = false;
};
