// The base of every resource the manager owns: a named, reference-counted
// holder of device objects that follows the device life cycle.
#pragma once

#include <cstdint>

class IDirect3DDevice8;

class CResource {
public:
    static constexpr int kNameSize = 256;  // at most 255 characters are kept

    CResource() = default;
    virtual ~CResource() = default;
    CResource(const CResource&) = delete;
    CResource& operator=(const CResource&) = delete;

    // Device life cycle, in slot order; the base versions do nothing.
    virtual void Load() {}
    virtual void Invalidate() {}
    virtual void EnsureLoaded() {}
    virtual void Delete() {}

    int AddRef() { return ++m_refCount; }
    // One reference less; reaching exactly 0 runs Invalidate. Returns the count.
    int Release();

    const char* GetName() const { return m_name; }
    // Copies the name, cut to 255 characters; null clears it.
    void SetName(const char* name);
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    int GetRefCount() const { return m_refCount; }
    bool IsOnDemand() const { return m_onDemand; }
    void SetOnDemand(bool onDemand) { m_onDemand = onDemand; }
    bool IsLoaded() const { return m_loaded; }
    // A load that failed is not tried again (its error is logged once) until
    // something changes: the device is restored, or the resource is given
    // something new to load. Then ForgetLoadFailure lets the next Load try.
    bool LoadFailed() const { return m_loadFailed; }
    void ForgetLoadFailure() { m_loadFailed = false; }

protected:
    // The device of the engine record (null before the device exists).
    static IDirect3DDevice8* Device();
    void SetLoaded(bool loaded) { m_loaded = loaded; }
    void SetLoadFailed() { m_loadFailed = true; }

    int m_refCount = 0;
    bool m_onDemand = false;
    bool m_loaded = false;
    bool m_loadFailed = false;
    int m_type = 0;
    char m_name[kNameSize] = {};
};
