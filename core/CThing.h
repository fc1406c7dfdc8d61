// The root of every scene object, its type codes and the message records the
// scene list broadcasts (kill, ray pick, touch, ...).
#pragma once

#include <cstdint>

#include "platform/D3DXMath.h"

class CThingList;
struct ThingListNode;

// What kind of thing it is; a broadcast filter of kThingTypeAll reaches all.
enum ThingType : int32_t {
    kThingPlain = 0,        // resource manager, font system, terrain, sky, sounds, ...
    kThingPlayer = 1,       // the player entity
    kThingUnused2 = 2,
    kThingGridTile = 3,     // tile-grid overlay
    kThingItem = 4,         // item entity
    kThingPic = 5,          // picture, mouse pointer, meter
    kThingTextBox = 6,      // text box, conversation panel
    kThingConsole = 7,
    kThingTextChoice = 8,
    kThingCamera = 9,
    kThingParticle = 10,    // particle emitter
    kThingPicInput = 11,    // text-input picture
};
constexpr int kThingTypeAll = -1;

// Message numbers.
enum ThingMessageId : int32_t {
    kMsgSave = 1,        // parameter: the open output file (FILE*)
    kMsgKill = 2,        // parameter: null
    kMsgRayPick = 3,     // parameter: RayPickQuery
    kMsgTouch = 4,       // parameter: TouchQuery
    kMsgTypedChar = 5,   // parameter: pointer to one narrow character
};

// A message: its number, then what the number needs.
//  ray pick: vector = the segment (end - start), later overwritten by the
//            nearest hit point; direction = its unit direction.
//  touch:    vector = the point.
struct ThingMessage {
    int32_t number = 0;
    D3DXVECTOR3 vector;
    D3DXVECTOR3 direction;
};

class CThing;

// Parameter of the ray-pick message: the nearest hit so far.
struct RayPickQuery {
    const D3DXVECTOR3* start = nullptr;
    const D3DXVECTOR3* direction = nullptr;  // unit, start toward end
    const D3DXVECTOR3* end = nullptr;
    int32_t callerValue = 0;
    D3DXVECTOR3* hitPoint = nullptr;  // where the nearest hit is written
    float nearestDistance = 0;        // 0 before the first hit
    CThing* nearestThing = nullptr;   // null before the first hit
    void* callerData = nullptr;       // the mouse pointer's screen position (2 floats)

    // Offers a hit of the thing at the distance from the start. A hit behind
    // the start (a negative distance) is refused; one past the end counts,
    // so a large thing that the segment crosses is hit wherever its centre
    // lies. It replaces the nearest entry when there is none yet or the
    // distance is strictly smaller; at equal distance the thing met first
    // stays.
    // Returns whether it became the nearest.
    bool OfferHit(CThing* thing, float distance, const D3DXVECTOR3& point);
};

// Parameter of the touch message.
struct TouchQuery {
    const D3DXVECTOR3* point = nullptr;
    float strength = 0;      // > 0 for a hit, 0 for a plain touch
    int32_t senderTag = 0;   // the sender's; receivers do not read it
    int32_t mode = 0;        // 1: a point above the receiver counts as level with it
    float radiusAdd = 0;
    float radiusScale = 0;   // receiver radius = size * radiusScale + radiusAdd
};

class CThing {
public:
    static constexpr int kNameSize = 32;  // at most 31 characters are kept

    CThing();
    // A thing deleted by anyone but its list (which nobody should do) takes
    // itself out of the list first, so the list never holds a freed thing.
    virtual ~CThing();
    CThing(const CThing&) = delete;
    CThing& operator=(const CThing&) = delete;

    // Virtual operations, in their slot order.
    virtual void SetPauseLevel(int level);
    virtual void Think();
    virtual void Render();
    virtual void RestoreDeviceObjects();
    virtual void InitDeviceObjects();
    virtual void DeleteDeviceObjects();
    virtual void InvalidateDeviceObjects();
    // The base obeys the kill message (2) and ignores every other one.
    virtual void HandleMessage(const ThingMessage& message, void* parameter);
    virtual const char* GetName() const;

    // Copies the name, cut to 31 characters; null clears it.
    void SetName(const char* name);
    // A different level is stored and the thing waits for a resort; the
    // same level changes nothing.
    void SetSortLevel(int level);

    int GetSortLevel() const { return m_sortLevel; }
    int GetId() const { return m_id; }
    int GetType() const { return m_type; }
    bool IsKilled() const { return m_kill; }
    void SetKill(bool kill = true);
    bool NeedsResort() const;
    int GetPauseLevel() const { return m_pauseLevel; }
    // Paused while the own pause level is below the global one.
    bool IsPaused() const;
    CThingList* GetOwner() const { return m_owner; }

    // Adds a function every thing's destructor calls with the thing, so
    // holders of pointers at things elsewhere (followers, look targets) can
    // drop them; by then only the address may be compared. At most four
    // observers; returns false when full or the function is null.
    static bool AddDeletionObserver(void (*observer)(const CThing* thing));

protected:
    void SetType(int type) { m_type = type; }

private:
    friend class CLinkedList;
    friend class CThingList;

    int32_t m_sortLevel = 0;
    int32_t m_id = 0;
    int32_t m_type = kThingPlain;
    char m_name[kNameSize] = {};
    bool m_kill = false;
    bool m_resort = true;  // while in a list its node keeps the mark
    int32_t m_pauseLevel = 0;
    CThingList* m_owner = nullptr;
    bool m_deletedByOwner = false;  // set by the list right before it deletes the thing
};
