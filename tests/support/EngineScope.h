// Test helpers around the engine record: save the whole record and put it
// back when the test ends, optionally with a fresh scene list published in it
// (deleted, with its things, at the end).
//
//   EngineScope engine(EngineScope::kFreshSceneList);
//   engine.List().AddThing(new CPic(...));
//   g_engine.pauseLevel = 2;   // undone when the scope ends
#pragma once

#include <memory>

#include "core/CThingList.h"
#include "core/EngineGlobals.h"

class EngineScope {
public:
    enum SceneList { kKeepSceneList, kFreshSceneList };

    explicit EngineScope(SceneList sceneList = kKeepSceneList) : m_saved(g_engine) {
        if (sceneList == kFreshSceneList) {
            m_list = std::make_unique<CThingList>();
            g_engine.thingList = m_list.get();
        }
    }
    ~EngineScope() {
        m_list.reset();  // the things go while the record still points at their services
        g_engine = m_saved;
    }
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;

    // The fresh scene list (only with kFreshSceneList).
    CThingList& List() { return *m_list; }

private:
    EngineGlobals m_saved;
    std::unique_ptr<CThingList> m_list;
};
