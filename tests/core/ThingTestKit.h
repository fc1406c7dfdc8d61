// Test things for the scene-list tests: they record the calls they get into
// a shared journal and can run an action inside a call.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/CThing.h"
#include "core/CThingList.h"

// Lets a test observe in what order a scene list calls its things. Each TestThing appends one line
// per call to a journal that several things can share, then runs the action the test has set, if
// there is one. The line is written first, so calls caused by the action appear after it. The
// journal must outlive the things, since their destructors write to it too.
struct ThingJournal {
    std::vector<std::string> calls;  // "think 3", "render 5", "msg 2 to 4", "delete 7", ...
    // Compares whole lines, so "think 3" does not count "think 30".
    int CountOf(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls) n += c == call;
        return n;
    }
};

class TestThing : public CThing {
public:
    TestThing(ThingJournal* journal, int level = 0, int type = kThingPlain, const char* name = nullptr)
        : m_journal(journal) {
        SetSortLevel(level);
        SetType(type);
        SetName(name);
    }
    ~TestThing() override {
        Note("delete");
        // The object's own members are still intact here, so the action may use them.
        if (onDelete) onDelete(*this);
    }
    void Think() override {
        Note("think");
        if (onThink) onThink(*this);
    }
    void Render() override { Note("render"); }
    void RestoreDeviceObjects() override { Note("restore"); }
    void InitDeviceObjects() override { Note("init"); }
    void DeleteDeviceObjects() override { Note("deletedev"); }
    void InvalidateDeviceObjects() override { Note("invalidate"); }
    void HandleMessage(const ThingMessage& message, void* parameter) override {
        // Message 2 handled by thing 4 is noted as "msg 2 4", because Note adds the id.
        Note("msg " + std::to_string(message.number));
        // Runs before the base class acts on the message, so the action sees the thing's state
        // from before.
        if (onMessage) onMessage(*this, message, parameter);
        CThing::HandleMessage(message, parameter);
    }

    std::function<void(TestThing&)> onThink;
    std::function<void(TestThing&)> onDelete;
    std::function<void(TestThing&, const ThingMessage&, void*)> onMessage;

private:
    void Note(const std::string& what) {
        // A null journal turns recording off, while the actions still run.
        if (m_journal != nullptr) m_journal->calls.push_back(what + " " + std::to_string(GetId()));
    }
    ThingJournal* m_journal;
};

// The ids of the list in list order.
inline std::vector<int> IdsInOrder(CThingList& list) {
    std::vector<int> ids;
    // Uses the list's own iterator, so calling this inside another walk with GetNext would disturb
    // that walk.
    list.ResetIterator();
    while (CThing* thing = list.GetNext()) ids.push_back(thing->GetId());
    return ids;
}
