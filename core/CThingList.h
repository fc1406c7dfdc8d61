// The scene list: owns every thing, gives ids, keeps ascending sort levels
// (newest first among equal levels) and drives the think, render and device
// passes, broadcasts and the deferred deletion of killed things.
//
// Every pass reads the next node only after the call on the current thing
// returns, so a thing added during a pass behind the current one takes part
// in the same pass. Nothing is deleted during a pass: things set their kill
// flag and the next ThinkAll deletes them before any thing thinks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/CLinkedList.h"
#include "core/CThing.h"
#include "platform/D3D8Interfaces.h"

class CThingList : public CLinkedList {
public:
    constexpr CThingList() = default;
    ~CThingList() override;

    // Takes ownership, gives the next id (never reused) and inserts by sort
    // level. Returns the id; a null thing or one already owned by a list
    // logs "Error creating new thing." and gives -1 (not owned).
    int AddThing(CThing* thing);

    // Deletes the killed things, then lets every thing think.
    void ThinkAll();
    // Deletes the killed things (the first half of ThinkAll).
    void RemoveKilled();
    // Puts every thing whose sort level changed back in order.
    void Resort();
    void RenderAll();
    // One frame of the scene: the colour buffer cleared to black (so a scene
    // without a sky shows no old frame) and the depth buffer, then every
    // thing drawn inside one scene.
    void RenderFrame(IDirect3DDevice8* device);
    void RestoreDeviceObjects();
    void InitDeviceObjects();
    void DeleteDeviceObjects();
    void InvalidateDeviceObjects();

    // The thing with the id, killed or not; null when none.
    CThing* FindById(int id) const;
    // The first thing whose name equals the text without regard to case.
    CThing* FindByName(const char* name) const;

    // Hands the message to every thing of the type (kThingTypeAll: every
    // thing), killed things included.
    void BroadcastMessage(const ThingMessage& message, void* parameter, int typeFilter);
    // Sets the kill flag of every thing of the type directly; returns how many.
    int MarkTypeKilled(int type);
    // Logs "<name> at sort level <n>" for each thing ("Unknown" for no name).
    void DumpList() const;

    // The shared iterator: the first thing after a reset, then each next one,
    // then null (after which it starts over). One walk at a time.
    void ResetIterator();
    CThing* GetNext();

    int GetCount() const { return m_count; }
    int GetLastId() const { return m_idCounter; }

protected:
    void OnUnlink(ThingListNode* node, ThingListNode* previous) override;
    void OnDetachAll() override;
    void FreeNode(ThingListNode* node) override;

private:
    friend class CThing;
    // A thing in the list changed its sort level.
    void NoteWaiting() { ++m_waitingCount; }
    // A thing of the list was marked killed.
    void NoteKilled() { m_killPending = true; }
    // The thing's node while it is in the list, else null.
    ThingListNode* NodeOf(const CThing& thing) const;
    // Takes a thing that is being deleted behind the list's back out of it.
    void ForgetThing(CThing* thing);

    // The position of one pass under way. Unlinking a node moves every
    // cursor that stands on it back to its predecessor, so a pass never
    // reads a freed node; deleting the whole list ends every pass.
    struct PassCursor {
        ThingListNode* current = nullptr;
        ThingListNode* prev = nullptr;   // a hint: the node before current
        bool gone = false;               // current was unlinked during the call
        bool ended = false;              // the whole list was deleted
        PassCursor* outer = nullptr;
    };
    class PassScope;

    void InsertSorted(ThingListNode* node);
    template <class Call>
    void ForEach(Call call);
    void Advance(PassCursor& cursor) const;
    void UnlinkAndDelete(ThingListNode* node, ThingListNode* prevHint);
    bool FindPrevious(const ThingListNode* node, ThingListNode* hint, ThingListNode** out) const;

    // The resort: lift the waiting nodes out, order them, merge them back.
    std::size_t LiftWaiting();
    void OrderLifted();
    template <class Emit>
    void MergeLifted(Emit emit);
    void RelinkInOrder();
    bool RebuildInOrder(std::size_t count);

    // Nodes come from blocks owned by the list. A resort writes the whole
    // list into one block in its new order, so the walks that follow go
    // through memory in order; the block before is kept for the next one.
    struct NodeBlock {
        std::unique_ptr<ThingListNode[]> nodes;
        std::size_t size = 0;
    };
    ThingListNode* TakeNode();
    bool TakeRebuildBlock(std::size_t count);
    void AdoptRebuildBlock(std::size_t count);
    std::vector<NodeBlock> m_nodeBlocks;
    NodeBlock m_spareBlock;  // written by the next rebuild
    ThingListNode* m_freeNodes = nullptr;

    int32_t m_idCounter = 0;
    ThingListNode* m_iterNode = nullptr;
    bool m_iterRestart = true;
    int m_count = 0;
    int m_waitingCount = 0;  // nodes waiting for a resort
    bool m_killPending = false;  // a thing may have been killed since the last removal
    // The resort's working space: the lifted nodes in list order, and their
    // keys (level above inverted position) in the order they go back.
    std::vector<ThingListNode*> m_lifted;
    std::vector<uint64_t> m_order, m_orderScratch;
    std::vector<uint32_t> m_orderCounts;
    PassCursor* m_cursors = nullptr;
    std::vector<ThingListNode*> m_byId;  // the nodes of the things in the list, by id
};

// Broadcasts the kill message (2, null parameter) to every thing of the type,
// so each kind decides whether it obeys. Returns true.
bool KillAllOfType(CThingList* list, int type);
