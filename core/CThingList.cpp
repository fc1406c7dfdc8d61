// The scene list: ids, sorted insertion, the passes, broadcasts, deferred
// deletion and the shared iterator.
#include "core/CThingList.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <strings.h>

#include "core/Log.h"
#include "platform/D3DResult.h"

// Pushes a cursor for the length of a pass and pops it again.
class CThingList::PassScope {
public:
    PassScope(CThingList& list, PassCursor& cursor) : m_list(list) {
        cursor.outer = list.m_cursors;
        cursor.current = list.m_first;
        list.m_cursors = &cursor;
        m_cursor = &cursor;
    }
    ~PassScope() { m_list.m_cursors = m_cursor->outer; }
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;

private:
    CThingList& m_list;
    PassCursor* m_cursor;
};

CThingList::~CThingList() { DeleteAll(); }

int CThingList::AddThing(CThing* thing) {
    if (thing == nullptr || thing->m_owner != nullptr) {
        LogErrorMessage("Error creating new thing.");
        return -1;
    }
    ++m_idCounter;
    ThingListNode* const node = TakeNode();
    if (node == nullptr) {
        LogErrorMessage("Error creating new thing.");
        return -1;
    }
    node->thing = thing;
    node->id = m_idCounter;
    thing->m_id = m_idCounter;
    thing->m_owner = this;
    if (m_byId.size() <= static_cast<std::size_t>(m_idCounter)) m_byId.resize(m_idCounter + 1, nullptr);
    m_byId[m_idCounter] = node;
    ++m_count;
    if (thing->m_kill) m_killPending = true;
    InsertSorted(node);
    return m_idCounter;
}

ThingListNode* CThingList::NodeOf(const CThing& thing) const {
    const int id = thing.m_id;
    if (id <= 0 || static_cast<std::size_t>(id) >= m_byId.size()) return nullptr;
    ThingListNode* const node = m_byId[id];
    return node != nullptr && node->thing == &thing ? node : nullptr;
}

ThingListNode* CThingList::TakeNode() {
    if (m_freeNodes == nullptr) {
        const std::size_t size = std::min<std::size_t>(1024, 64u << std::min<std::size_t>(m_nodeBlocks.size(), 4));
        std::unique_ptr<ThingListNode[]> block(new (std::nothrow) ThingListNode[size]);
        if (!block) return nullptr;
        for (std::size_t i = 0; i < size; ++i) {
            block[i].next = m_freeNodes;
            m_freeNodes = &block[i];
        }
        m_nodeBlocks.push_back({std::move(block), size});
    }
    ThingListNode* const node = m_freeNodes;
    m_freeNodes = node->next;
    *node = ThingListNode{};
    return node;
}

void CThingList::FreeNode(ThingListNode* node) {
    *node = ThingListNode{};
    node->next = m_freeNodes;
    m_freeNodes = node;
}

// Before the first thing of an equal or higher level that is not itself
// waiting for a resort; so among equal levels the newest comes first.
void CThingList::InsertSorted(ThingListNode* node) {
    CThing* const thing = node->thing;
    thing->m_resort = false;
    node->waiting = false;
    node->level = thing->m_sortLevel;
    ThingListNode* previous = nullptr;
    ThingListNode* walk = m_first;
    while (walk != nullptr && (walk->level < node->level || walk->waiting)) {
        previous = walk;
        walk = walk->next;
    }
    node->next = walk;
    if (previous == nullptr) m_first = node;
    else previous->next = node;
}

void CThingList::Advance(PassCursor& cursor) const {
    if (cursor.ended) {
        cursor.current = nullptr;
    } else if (cursor.gone) {
        cursor.current = cursor.prev != nullptr ? cursor.prev->next : m_first;
        cursor.gone = false;
    } else {
        cursor.prev = cursor.current;
        cursor.current = cursor.current->next;
    }
}

// A pass starts loading the thing a few nodes on while the current one is
// called: with thousands of things they no longer stay in the caches between
// ticks, and the walk from node to thing to its virtual table gives the
// processor nothing to load ahead by itself. The nodes stay in the list's
// blocks for as long as a pass runs, so the look-ahead may read a node that
// was unlinked meanwhile; its thing is then only the address of a hint.
template <class Call>
void CThingList::ForEach(Call call) {
    constexpr int kLoadAheadNodes = 4;
    constexpr std::uintptr_t kLoadBytes = 1024;  // an entity's values
    PassCursor cursor;
    PassScope scope(*this, cursor);
    const ThingListNode* ahead = cursor.current;
    for (int i = 0; i < kLoadAheadNodes && ahead != nullptr; ++i) ahead = ahead->next;
    while (cursor.current != nullptr) {
        if (ahead != nullptr) {
            const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(ahead->thing);
            for (std::uintptr_t offset = 0; offset < kLoadBytes; offset += 64)
                __builtin_prefetch(reinterpret_cast<const void*>(start + offset));
            ahead = ahead->next;
        }
        call(cursor.current->thing);
        Advance(cursor);
    }
}

void CThingList::OnUnlink(ThingListNode* node, ThingListNode* previous) {
    node->thing->m_resort = node->waiting;
    if (node->waiting) --m_waitingCount;
    const int id = node->id;
    if (id > 0 && static_cast<std::size_t>(id) < m_byId.size() && m_byId[id] == node) m_byId[id] = nullptr;
    --m_count;
    for (PassCursor* c = m_cursors; c != nullptr; c = c->outer) {
        if (c->current == node && !c->gone) {
            c->gone = true;
            c->prev = previous;
        } else if (c->prev == node) {
            c->prev = previous;
        }
    }
    if (m_iterNode == node) {
        m_iterNode = previous;
        if (previous == nullptr) m_iterRestart = true;
    }
}

void CThingList::OnDetachAll() {
    std::fill(m_byId.begin(), m_byId.end(), nullptr);
    m_count = 0;
    m_waitingCount = 0;
    for (ThingListNode* node = m_dying; node != nullptr; node = node->next)
        if (node->thing != nullptr) node->thing->m_resort = node->waiting;
    for (PassCursor* c = m_cursors; c != nullptr; c = c->outer) c->ended = true;
    m_iterNode = nullptr;
    m_iterRestart = true;
}

bool CThingList::FindPrevious(const ThingListNode* node, ThingListNode* hint, ThingListNode** out) const {
    if (hint != nullptr && hint->next == node) {
        *out = hint;
        return true;
    }
    ThingListNode* previous = nullptr;
    for (ThingListNode* walk = m_first; walk != nullptr; previous = walk, walk = walk->next) {
        if (walk == node) {
            *out = previous;
            return true;
        }
    }
    return false;
}

void CThingList::UnlinkAndDelete(ThingListNode* node, ThingListNode* prevHint) {
    ThingListNode* previous = nullptr;
    if (!FindPrevious(node, prevHint, &previous)) return;
    OnUnlink(node, previous);
    if (previous == nullptr) m_first = node->next;
    else previous->next = node->next;
    node->thing->m_deletedByOwner = true;
    delete node->thing;  // may log, look things up or add things: the list is consistent
    FreeNode(node);
}

void CThingList::ForgetThing(CThing* thing) {
    ThingListNode* previous = nullptr;
    for (ThingListNode* node = m_first; node != nullptr; previous = node, node = node->next) {
        if (node->thing != thing) continue;
        OnUnlink(node, previous);
        if (previous == nullptr) m_first = node->next;
        else previous->next = node->next;
        FreeNode(node);
        return;
    }
    // Not in the list: it may wait in the chain DeleteAll is working through.
    for (ThingListNode* node = m_dying; node != nullptr; node = node->next)
        if (node->thing == thing) node->thing = nullptr;
}

// Without a kill since the last removal there is nothing to remove. A thing
// killed during the walk behind the cursor is removed by the next one.
void CThingList::RemoveKilled() {
    if (!m_killPending) return;
    m_killPending = false;
    PassCursor cursor;
    PassScope scope(*this, cursor);
    while (cursor.current != nullptr) {
        if (cursor.current->thing->m_kill) UnlinkAndDelete(cursor.current, cursor.prev);
        Advance(cursor);
    }
}

void CThingList::ThinkAll() {
    RemoveKilled();
    ForEach([](CThing* thing) { thing->Think(); });
}

void CThingList::RenderAll() {
    ForEach([](CThing* thing) { thing->Render(); });
}

void CThingList::RenderFrame(IDirect3DDevice8* device) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    if (SUCCEEDED(device->BeginScene())) {
        RenderAll();
        device->EndScene();
    }
}

void CThingList::RestoreDeviceObjects() {
    ForEach([](CThing* thing) { thing->RestoreDeviceObjects(); });
}

void CThingList::InitDeviceObjects() {
    ForEach([](CThing* thing) { thing->InitDeviceObjects(); });
}

void CThingList::DeleteDeviceObjects() {
    ForEach([](CThing* thing) { thing->DeleteDeviceObjects(); });
}

void CThingList::InvalidateDeviceObjects() {
    ForEach([](CThing* thing) { thing->InvalidateDeviceObjects(); });
}

CThing* CThingList::FindById(int id) const {
    if (id <= 0 || static_cast<std::size_t>(id) >= m_byId.size()) return nullptr;
    const ThingListNode* const node = m_byId[id];
    return node != nullptr ? node->thing : nullptr;
}

CThing* CThingList::FindByName(const char* name) const {
    if (name == nullptr) return nullptr;
    for (ThingListNode* node = m_first; node != nullptr; node = node->next) {
        const char* const own = node->thing->GetName();
        if (own != nullptr && strcasecmp(own, name) == 0) return node->thing;
    }
    return nullptr;
}

void CThingList::BroadcastMessage(const ThingMessage& message, void* parameter, int typeFilter) {
    ForEach([&](CThing* thing) {
        if (typeFilter == kThingTypeAll || thing->m_type == typeFilter) thing->HandleMessage(message, parameter);
    });
}

int CThingList::MarkTypeKilled(int type) {
    int count = 0;
    for (ThingListNode* node = m_first; node != nullptr; node = node->next) {
        if (node->thing->m_type != type) continue;
        node->thing->m_kill = true;
        ++count;
    }
    if (count > 0) m_killPending = true;
    return count;
}

void CThingList::DumpList() const {
    for (ThingListNode* node = m_first; node != nullptr; node = node->next) {
        const char* name = node->thing->GetName();
        if (name == nullptr || name[0] == '\0') name = "Unknown";
        LogMessage("%s at sort level %d", name, node->thing->m_sortLevel);
    }
}

void CThingList::ResetIterator() {
    m_iterNode = nullptr;
    m_iterRestart = true;
}

CThing* CThingList::GetNext() {
    if (m_iterRestart) {
        m_iterNode = m_first;
        m_iterRestart = false;
    } else if (m_iterNode != nullptr) {
        m_iterNode = m_iterNode->next;
    }
    if (m_iterNode == nullptr) {
        ResetIterator();
        return nullptr;
    }
    return m_iterNode->thing;
}

bool KillAllOfType(CThingList* list, int type) {
    if (list == nullptr) return true;
    ThingMessage message;
    message.number = kMsgKill;
    list->BroadcastMessage(message, nullptr, type);
    return true;
}

