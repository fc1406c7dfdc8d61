// The table of sound handles: an ordered map from handle number to the sound
// instance it owns, the counter of the last handle given (1000 at the
// start) and one shared walk over the instances.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "sound/CSoundInstance.h"

class CSoundHandleMap {
public:
    CSoundHandleMap();
    // Frees every instance (as KillAll).
    ~CSoundHandleMap();
    CSoundHandleMap(const CSoundHandleMap&) = delete;
    CSoundHandleMap& operator=(const CSoundHandleMap&) = delete;

    // counter + 1 becomes the new handle; a fresh instance is stored under it.
    uint32_t NewHandle();
    // The handle's instance or null; a miss leaves no entry behind.
    CSoundInstance* Find(uint32_t handle);
    // Frees and deletes the handle's instance and removes the handle. A walk
    // in progress carries on with the next handle.
    void Kill(uint32_t handle);
    // Frees and deletes every instance and empties the map; ends any walk.
    void KillAll();
    // The next instance of the shared walk, or null at the end (which ends
    // the walk); the call after that starts again at the lowest handle.
    CSoundInstance* GetNext();
    // Ends a walk early: the next GetNext starts at the lowest handle.
    void ResetIterator();

    size_t Size() const { return m_instances.size(); }
    uint32_t GetCounter() const { return m_counter; }

private:
    using Map = std::map<uint32_t, std::unique_ptr<CSoundInstance>>;
    Map m_instances;
    uint32_t m_counter = 1000;
    Map::iterator m_iterator;
    bool m_walking = false;
};
