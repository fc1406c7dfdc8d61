// A fixed-capacity pool of elements made once: New takes a free slot
// (looking on from the last one handed out, wrapping round) and fills it
// from the template element; Delete frees a slot. Nothing is allocated
// after construction.
#pragma once

#include <cstdint>
#include <memory>

#include "core/Log.h"

template <class T>
class CRecyclingArrayDyn {
public:
    // A negative capacity makes an empty pool.
    explicit CRecyclingArrayDyn(int capacity)
        : m_capacity(capacity > 0 ? capacity : 0),
          m_elements(new T[static_cast<size_t>(m_capacity)]),
          m_used(new uint8_t[static_cast<size_t>(m_capacity)]()) {}
    virtual ~CRecyclingArrayDyn() = default;
    CRecyclingArrayDyn(const CRecyclingArrayDyn&) = delete;
    CRecyclingArrayDyn& operator=(const CRecyclingArrayDyn&) = delete;

    // A free slot filled from the template; null (logged) when the pool is full.
    T* New() {
        if (m_usedCount >= m_capacity) {
            LogErrorMessage("CRecyclingArrayDyn::New: too many objects!");
            return nullptr;
        }
        int i = m_lastIndex;
        while (m_used[i]) i = i + 1 < m_capacity ? i + 1 : 0;
        m_elements[i] = m_template;
        m_used[i] = 1;
        ++m_usedCount;
        m_lastIndex = i;
        return &m_elements[i];
    }
    // Frees the slot; a free or out-of-range slot is ignored.
    void Delete(int index) {
        if (index < 0 || index >= m_capacity || !m_used[index]) return;
        m_used[index] = 0;
        --m_usedCount;
    }
    // Every slot free, last index 0.
    void DeleteAll() {
        for (int i = 0; i < m_capacity; ++i) m_used[i] = 0;
        m_usedCount = 0;
        m_lastIndex = 0;
    }

    int Capacity() const { return m_capacity; }
    int UsedCount() const { return m_usedCount; }
    bool IsFull() const { return m_usedCount >= m_capacity; }
    bool IsUsed(int index) const { return m_used[index] != 0; }
    T& At(int index) { return m_elements[index]; }
    const T& At(int index) const { return m_elements[index]; }
    T& Template() { return m_template; }

private:
    int m_capacity;
    int m_usedCount = 0;
    std::unique_ptr<T[]> m_elements;
    std::unique_ptr<uint8_t[]> m_used;
    int m_lastIndex = 0;
    T m_template{};
};
