// The handle table and its shared walk.
#include "sound/CSoundHandleMap.h"

// Owns the sound instances by handle number and offers one walk over them that survives removals.
// NewHandle creates, Find borrows, and Kill or KillAll frees, after which borrowed pointers are
// dead. The iterator means something only while m_walking is set, and since all callers share it,
// two walks can't be nested.
CSoundHandleMap::CSoundHandleMap() : m_iterator(m_instances.end()) {}

CSoundHandleMap::~CSoundHandleMap() { KillAll(); }

uint32_t CSoundHandleMap::NewHandle() {
    // The first handle is 1001, which leaves 0 free to mean no handle.
    const uint32_t handle = ++m_counter;
    auto instance = std::make_unique<CSoundInstance>();
    instance->SetHandle(handle);
    m_instances[handle] = std::move(instance);
    return handle;
}

CSoundInstance* CSoundHandleMap::Find(uint32_t handle) {
    const auto found = m_instances.find(handle);
    return found != m_instances.end() ? found->second.get() : nullptr;
}

void CSoundHandleMap::Kill(uint32_t handle) {
    const auto found = m_instances.find(handle);
    if (found == m_instances.end()) return;
    // Erasing invalidates only an iterator to the erased entry. If the walk stands on 1002 and
    // 1002 is killed, it moves on to 1003 first.
    if (m_walking && m_iterator == found) ++m_iterator;
    // Out of the map first: nothing the instance does on its way out can
    // reach it through the table.
    std::unique_ptr<CSoundInstance> instance = std::move(found->second);
    m_instances.erase(found);
    if (instance) instance->Free();
}

void CSoundHandleMap::KillAll() {
    m_walking = false;
    Map instances;
    // As in Kill, the table is already empty while the instances are freed.
    instances.swap(m_instances);
    m_iterator = m_instances.end();
    for (auto& entry : instances) {
        if (entry.second) entry.second->Free();
    }
}

CSoundInstance* CSoundHandleMap::GetNext() {
    if (!m_walking) {
        m_iterator = m_instances.begin();
        m_walking = true;
    }
    if (m_iterator == m_instances.end()) {
        m_walking = false;
        return nullptr;
    }
    CSoundInstance* instance = m_iterator->second.get();
    // Stepping on before returning lets the caller kill the instance it was just given.
    ++m_iterator;
    return instance;
}

void CSoundHandleMap::ResetIterator() {
    m_walking = false;
    m_iterator = m_instances.end();
}
