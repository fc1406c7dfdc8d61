// Resource sharing, reference counts, the device passes and the texture list.
#include "resources/CManager.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/CTextParse.h"
#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "resources/ResourceType.h"
#include "resources/TextureList.h"

// Keeps every resource in a table from id to owned object and shares it by counting references.
// LoadResource reuses an entry with the same type and name or adds one under the next free number,
// while the texture list goes through AddResourceWithId with ids of its own. Release takes an
// entry out once its count is used up, and the device passes visit the table in ascending id. The
// destructor raises a flag that turns Release into a no-op while the table is being emptied.
CManager::CManager() {
    SetName("Resource Manager");
    SetSortLevel(-3000);
}

CManager::~CManager() {
    // A resource's destructor may release other ids. With the flag set those calls return at once
    // and cannot erase entries from the table being walked.
    m_deletingAll = true;
    for (auto& entry : m_table) entry.second.reset();
    m_table.clear();
    m_deletingAll = false;
    // The global pointer is cleared only if it is ours, so another manager registered there stays
    // in place.
    if (g_engine.resourceManager == this) g_engine.resourceManager = nullptr;
}

int CManager::LoadResource(int type, const char* name) {
    if (name && name[0] != '\0') {
        // Compared as it is stored: a resource keeps the first 255 characters.
        const std::string stored(name, strnlen(name, CResource::kNameSize - 1));
        const int found = FindByName(type, stored.c_str());
        if (found != 0) {
            m_table[found]->AddRef();
            return found;
        }
    }
    // The counter only goes up, so this path does not hand out the id of a released resource
    // again. The first id is 10001.
    const int id = ++m_lastId;
    std::unique_ptr<CResource> r = CreateResource(type);
    if (!r) {
        LogErrorMessage("Unknown resource type.");
        return 0;
    }
    r->SetName(name);
    r->SetType(type);
    r->SetOnDemand(true);
    r->AddRef();
    m_table[id] = std::move(r);
    return id;
}

void CManager::AddResourceWithId(int id, int type, const char* file) {
    auto old = m_table.find(id);
    if (old != m_table.end())
        LogErrorMessage("Resource %s is overwriting resource %s!", file ? file : "", old->second->GetName());
    // Created before the table is touched, so an unknown type leaves the resource already under
    // this id in place.
    std::unique_ptr<CResource> r = CreateResource(type);
    if (!r) {
        LogErrorMessage("Unknown resource type.");
        return;
    }
    r->SetName(file);
    r->SetType(type);
    r->AddRef();
    // The replaced resource is deleted only after the table holds the new one.
    std::unique_ptr<CResource> replaced = std::move(m_table[id]);
    m_table[id] = std::move(r);
}

int CManager::FindByName(int type, const char* name) const {
    if (!name) return 0;
    for (const auto& [id, r] : m_table)
        if (r && r->GetType() == type && std::strcmp(r->GetName(), name) == 0) return id;
    return 0;
}

void CManager::AddRef(int id) {
    if (CResource* r = Get(id)) r->AddRef();
}

int CManager::Release(int id) {
    if (m_deletingAll) return 0;
    auto it = m_table.find(id);
    if (it == m_table.end() || !it->second) return 0;
    const int left = it->second->Release();
    // Past this point the count has run out, and CResource::Release has already run Invalidate if
    // it reached exactly 0.
    if (left > 0) return left;
    // Out of the table first: the destructor may release other ids.
    std::unique_ptr<CResource> gone = std::move(it->second);
    m_table.erase(it);
    gone.reset();
    return 0;
}

// A true result means that Load was called, not that it succeeded.
bool CManager::EnsureLoaded(int id) {
    CResource* r = Get(id);
    if (!r || r->IsLoaded()) return false;
    r->Load();
    return true;
}

bool CManager::Exists(int id) const { return m_table.count(id) != 0; }

CResource* CManager::Get(int id) const {
    auto it = m_table.find(id);
    return it == m_table.end() ? nullptr : it->second.get();
}

bool CManager::LoadResourceList(const char* path) {
    CTextParse parse;
    if (!parse.OpenFile(path)) {
        LogErrorMessage("Couldn't open resource list %s.", path ? path : "");
        return false;
    }
    std::vector<TextureListEntry> entries;
    char* line = nullptr;
    int lineNumber = 1;
    while (parse.GetNextLine(&line)) ParseTextureListLine(path, line, lineNumber++, entries);
    // Resources are created only after the whole list is parsed, in list order, so if two entries
    // share an id the later one stays.
    for (const auto& e : entries) AddResourceWithId(e.id, kResourceTexture, e.file.c_str());
    return true;
}

void CManager::DumpList() const {
    LogMessage("Listing resources...");
    for (const auto& [id, r] : m_table) {
        std::string loaded;
        if (r->IsLoaded()) loaded = "(loaded) (" + std::to_string(r->GetRefCount()) + " refs)";
        LogMessage("%d (%s) - Name: %s %s", id, ResourceTypeLabel(r->GetType()), r->GetName(), loaded.c_str());
    }
}

// Each pass collects the ids first: a resource's pass may create or release
// other resources (a sprite requests its texture).
namespace {
// Every id is looked up again just before its call, so a resource released earlier in the pass is
// skipped. One created during the pass is not visited, because its id was not collected.
template <class Table, class Call>
void ForEachResource(const Table& table, CManager& manager, Call call) {
    std::vector<int> ids;
    ids.reserve(table.size());
    for (const auto& entry : table) ids.push_back(entry.first);
    for (int id : ids)
        if (CResource* r = manager.Get(id)) call(*r);
}
}  // namespace

// Earlier failures are not cleared here, so a kind that tests LoadFailed, such as BVM, does not
// try again in this pass.
void CManager::InitDeviceObjects() { ForEachResource(m_table, *this, [](CResource& r) { r.Load(); }); }
// A restored device is a new chance for the loads that failed before.
void CManager::RestoreDeviceObjects() {
    ForEachResource(m_table, *this, [](CResource& r) {
        // Must come before EnsureLoaded, or a kind that remembers its failure would return without
        // trying.
        r.ForgetLoadFailure();
        r.EnsureLoaded();
    });
}
void CManager::InvalidateDeviceObjects() { ForEachResource(m_table, *this, [](CResource& r) { r.Invalidate(); }); }
void CManager::DeleteDeviceObjects() { ForEachResource(m_table, *this, [](CResource& r) { r.Delete(); }); }
