// Picking things along a segment through the ray-pick message.
#include <gtest/gtest.h>

#include <cmath>

#include "core/CThingList.h"
#include "core/MathHelpers.h"

namespace {

// A ball that answers the ray pick with the nearer point where the segment
// line enters it.
class Ball : public CThing {
public:
    Ball(D3DXVECTOR3 centre, float radius, int type = kThingItem) : m_centre(centre), m_radius(radius) { SetType(type); }
    void HandleMessage(const ThingMessage& message, void* parameter) override {
        // Other messages keep the base class's handling, so a ball in a list still behaves as an
        // ordinary thing.
        if (message.number != kMsgRayPick) return CThing::HandleMessage(message, parameter);
        auto* query = static_cast<RayPickQuery*>(parameter);
        // Counted before the hit test, so a ball that is missed still shows that it was asked.
        ++asked;
        const D3DXVECTOR3 toCentre = m_centre - *query->start;
        const D3DXVECTOR3& d = *query->direction;
        // The dot product is a distance along the ray only because the direction has length 1.
        const float along = toCentre.x * d.x + toCentre.y * d.y + toCentre.z * d.z;
        const D3DXVECTOR3 closest = *query->start + d * along;
        const D3DXVECTOR3 off = m_centre - closest;
        const float offSq = off.x * off.x + off.y * off.y + off.z * off.z;
        // Compares squares, so no root is taken of a negative number further down.
        if (offSq > m_radius * m_radius) return;
        // Steps back from the closest point by half the chord. For a centre at z = 20 and radius 2
        // with the ray through the centre, this is 20 - 2 = 18. The result is negative for a ball
        // behind the start; it is offered all the same, and OfferHit decides.
        const float distance = along - std::sqrt(m_radius * m_radius - offSq);
        query->OfferHit(this, distance, *query->start + d * distance);
    }
    int asked = 0;

private:
    D3DXVECTOR3 m_centre;
    float m_radius;
};

const D3DXVECTOR3 kStart(0, 0, 0);
const D3DXVECTOR3 kEnd(0, 0, 100);

TEST(PickThingAlongRay, NearestHitWinsWithItsPointAndDistance) {
    CThingList list;
    auto* far = new Ball({0, 0, 50}, 1);
    auto* near = new Ball({0, 0, 20}, 2);
    auto* miss = new Ball({10, 0, 10}, 1);
    // The far ball goes in first, so the near one has to win by distance (18 against 49) and not
    // by its place in the list. The third lies 10 units off the ray with radius 1: it is asked but
    // offers nothing.
    list.AddThing(far);
    list.AddThing(near);
    list.AddThing(miss);
    float distance = -1;
    D3DXVECTOR3 hit;
    EXPECT_EQ(PickThingAlongRay(&list, &kStart, &kEnd, kThingTypeAll, &distance, 0, &hit, nullptr), near);
    EXPECT_NEAR(distance, 18, 1e-4f);
    EXPECT_NEAR(hit.z, 18, 1e-4f);
    EXPECT_EQ(far->asked + near->asked + miss->asked, 3);
}

TEST(PickThingAlongRay, EqualDistanceKeepsTheFirstInListOrder) {
    CThingList list;
    auto* first = new Ball({0, 0, 30}, 1);
    auto* second = new Ball({0, 0, 30}, 1);
    // Both balls offer 29. Level 5 puts this one behind the level 0 ball although it is added
    // first, so a later equal offer must not replace an earlier one.
    second->SetSortLevel(5);
    list.AddThing(second);
    list.AddThing(first);  // level 0: earlier in list order
    float distance = 0;
    EXPECT_EQ(PickThingAlongRay(&list, &kStart, &kEnd, kThingTypeAll, &distance, 0, nullptr, nullptr), first);
}

TEST(PickThingAlongRay, HitsBehindTheStartAreRefusedAndHitsPastTheEndCount) {
    CThingList list;
    list.AddThing(new Ball({0, 0, -10}, 2));  // behind the start
    // The ball behind offers -12, which is refused. The distance and hit point start with
    // recognisable values to show that a pick without a hit leaves them unwritten.
    float distance = 42;
    D3DXVECTOR3 hit(7, 7, 7);
    EXPECT_EQ(PickThingAlongRay(&list, &kStart, &kEnd, kThingTypeAll, &distance, 0, &hit, nullptr), nullptr);
    EXPECT_EQ(distance, 42);
    EXPECT_EQ(hit, D3DXVECTOR3(7, 7, 7));
    // It offers 118 while the segment is 100 long. The end point gives the direction but does not
    // limit the distance.
    auto* beyond = new Ball({0, 0, 120}, 2);  // the thing says it is hit past the end
    list.AddThing(beyond);
    EXPECT_EQ(PickThingAlongRay(&list, &kStart, &kEnd, kThingTypeAll, &distance, 0, &hit, nullptr), beyond);
    EXPECT_NEAR(distance, 118, 1e-4f);
}

TEST(RayPickQuery, OfferedDistancesAheadOfTheStartCount) {
    const D3DXVECTOR3 hit(1, 2, 3);
    struct Case {
        float distance;
        // NAN compares false with everything, so it has to be refused as well as the negative
        // value. Zero, a hit right at the start, is taken.
        bool taken;
    } cases[] = {{-0.001f, false}, {NAN, false}, {0.0f, true}, {100.0f, true}, {100.5f, true}, {1e9f, true}};
    for (const auto& c : cases) {
        CThing thing;
        RayPickQuery query;
        query.start = &kStart;
        query.end = &kEnd;
        D3DXVECTOR3 written(0, 0, 0);
        query.hitPoint = &written;
        EXPECT_EQ(query.OfferHit(&thing, c.distance, hit), c.taken) << c.distance;
        EXPECT_EQ(query.nearestThing, c.taken ? &thing : nullptr) << c.distance;
        EXPECT_EQ(written, c.taken ? hit : D3DXVECTOR3(0, 0, 0)) << c.distance;
    }
}

TEST(PickThingAlongRay, FilterAndEmptyList) {
    CThingList list;
    float distance = 3;
    EXPECT_EQ(PickThingAlongRay(&list, &kStart, &kEnd, kThingTypeAll, &distance, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(distance, 3);
    // The picture is nearer, at distance 9 against 39, but its type is filtered out before the
    // message is sent, so its counter stays 0.
    auto* pic = new Ball({0, 0, 10}, 1, kThingPic);
    auto* item = new Ball({0, 0, 40}, 1, kThingItem);
    list.AddThing(pic);
    list.AddThing(item);
    EXPECT_EQ(PickThingAlongRay(&list, &kStart, &kEnd, kThingItem, &distance, 0, nullptr, nullptr), item);
    EXPECT_EQ(pic->asked, 0);
    // A null list answers null like an empty one.
    EXPECT_EQ(PickThingAlongRay(nullptr, &kStart, &kEnd, kThingItem, &distance, 0, nullptr, nullptr), nullptr);
}

TEST(PickThingAlongRay, QueryCarriesTheCallersValues) {
    CThingList list;
    // Copies the query while the message is being handled and offers no hit, so the fields can be
    // checked after the pick. The copy holds the same pointers, which are followed later and so
    // must point at data that outlives the call.
    struct Probe : CThing {
        void HandleMessage(const ThingMessage& message, void* parameter) override {
            seen = *static_cast<RayPickQuery*>(parameter);
            segment = message.vector;
            direction = message.direction;
        }
        RayPickQuery seen;
        D3DXVECTOR3 segment, direction;
    };
    auto* probe = new Probe;
    list.AddThing(probe);
    float screen[2] = {10, 20};
    const D3DXVECTOR3 start(1, 2, 3), end(1, 2, 13);
    // The null distance and hit point show that a caller may leave out both results.
    PickThingAlongRay(&list, &start, &end, kThingTypeAll, nullptr, 9, nullptr, screen);
    EXPECT_EQ(probe->seen.callerValue, 9);
    EXPECT_EQ(probe->seen.callerData, screen);
    EXPECT_EQ(*probe->seen.start, start);
    EXPECT_EQ(*probe->seen.end, end);
    EXPECT_EQ(probe->seen.nearestThing, nullptr);
    EXPECT_EQ(probe->seen.nearestDistance, 0);
    // The message carries the whole segment, end minus start = (0, 0, 10), and beside it the same
    // direction scaled to length 1.
    EXPECT_EQ(probe->segment, D3DXVECTOR3(0, 0, 10));
    EXPECT_EQ(probe->direction, D3DXVECTOR3(0, 0, 1));
}

}  // namespace
