// The one resource manager: owns every resource under an id, shares them by
// type and exact name with reference counts, passes the device life cycle
// on to every resource, and reads the texture list of fixed texture ids.
#pragma once

#include <map>
#include <memory>

#include "core/CThing.h"
#include "resources/CResource.h"

class CManager : public CThing {
public:
    static constexpr int kFirstOnDemandId = 10001;

    CManager();
    // Deletes every resource in ascending id; clears the engine record's
    // resource-manager pointer when it points here.
    ~CManager() override;

    // The id of the resource of this type and exact name, with one more
    // reference; otherwise a new resource under the next on-demand id (count
    // 1). An empty name always makes a new one. 0 for a type that cannot be
    // created ("Unknown resource type."); that still uses up an id.
    int LoadResource(int type, const char* name);
    // A resource of a type under a fixed id with one reference. An id in use
    // is logged and the new resource replaces the old one.
    void AddResourceWithId(int id, int type, const char* file);
    // The lowest id with this type and exactly this name (case counts), or 0.
    int FindByName(int type, const char* name) const;
    // Id 0 and unknown ids are ignored by AddRef, Release and EnsureLoaded.
    void AddRef(int id);
    // Remaining count; the last release deletes the resource (0).
    int Release(int id);
    // Loads a resource that is not loaded yet; true when Load ran.
    bool EnsureLoaded(int id);
    bool Exists(int id) const;
    // The resource under the id, or null.
    CResource* Get(int id) const;
    // Reads a texture list; false (logged) when it cannot be opened.
    bool LoadResourceList(const char* path);
    void DumpList() const;
    int ResourceCount() const { return static_cast<int>(m_table.size()); }

    void RestoreDeviceObjects() override;
    void InitDeviceObjects() override;
    void DeleteDeviceObjects() override;
    void InvalidateDeviceObjects() override;

    // A new resource object of the type, or null when it cannot be created.
    static std::unique_ptr<CResource> CreateResource(int type);

private:
    int m_lastId = 10000;
    std::map<int, std::unique_ptr<CResource>> m_table;
    bool m_deletingAll = false;
};
