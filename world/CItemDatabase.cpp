// Loading category files and looking up class templates.
#include "world/CItemDatabase.h"

#include <strings.h>

#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "core/TextFields.h"
#include "core/WildcardFiles.h"

using world::RecordRead;
using world::RecordReader;

// Keeps item class templates grouped by class id, filled from category files or one at a time.
// LoadAll passes each matching file to LoadCategoryFile, which hands its bytes to
// LoadCategoryBytes; that reads the header, installs the category and appends templates through
// AddTemplate. A category must therefore be in the map before its templates are added. Lookups
// return pointers into storage the database owns, so replacing a category or deleting a class ends
// their validity.
CItemDatabase::~CItemDatabase() {
    m_categories.clear();
    if (g_engine.itemDatabase == this) g_engine.itemDatabase = nullptr;
}

void CItemDatabase::LoadAll(const char* pattern) {
    char name[256];
    while (GetNextWildcardFile("data\\", pattern, name, sizeof name)) {
        const std::string path = std::string("data\\") + name;
        LoadCategoryFile(path.c_str());
    }
}

uint32_t CItemDatabase::LoadCategoryFile(const char* path) {
    std::vector<uint8_t> bytes;
    if (path == nullptr || !world::ReadWholeFile(path, bytes)) {
        LogErrorMessage("Unable to read category file %s.", path != nullptr ? path : "");
        return 0;
    }
    return LoadCategoryBytes(bytes.data(), bytes.size(), path);
}

// Checks that lead to a refusal come before the map is touched, so a refused file leaves an
// already loaded category of the same class in place.
uint32_t CItemDatabase::LoadCategoryBytes(const uint8_t* data, size_t size, const char* name) {
    RecordReader reader(data, size);
    auto category = std::make_unique<ItemCategory>();
    category->file = name != nullptr ? name : "";
    uint32_t headerSize = 0;
    const bool sizeRead = reader.U32(headerSize);
    if (headerSize > 0x7FFFFFFFu) {
        LogErrorMessage("Error reading category %s.", category->file.c_str());
        return 0;
    }
    if (!sizeRead || reader.Read(category->header, headerSize) != RecordRead::Ok) {
        LogErrorMessage("Error reading category %s.", category->file.c_str());
    }
    category->header.listSlot = 0;
    const int32_t count = category->header.templateCount;
    // Limits the count by the bytes left before the loop trusts it, so a damaged count cannot
    // drive a huge load.
    if (count < 0 || !reader.Fits(count, 8)) {
        LogErrorMessage("Category %s promises %d templates, more than the file holds.", category->file.c_str(), count);
        return 0;
    }
    const uint32_t classId = category->header.classId;
    auto old = m_categories.find(classId);
    // Loading the same file again is an ordinary reload and replaces the category without a log
    // line.
    if (old != m_categories.end() && old->second->file != category->file) {
        LogErrorMessage("Class id %u of %s was already loaded from %s; the new category replaces it.", classId,
                        category->file.c_str(), old->second->file.c_str());
    }
    // The local pointer is empty after this move, so the code below uses the copied classId and
    // count, and the name argument for logging.
    m_categories[classId] = std::move(category);  // frees the old one
    for (int32_t i = 0; i < count; ++i) {
        auto tpl = std::make_unique<ClassTemplate>();
        if (!ReadClassTemplate(*tpl, reader)) {
            // The reader's own line says what fell short; this one says where.
            LogErrorMessage("Category %s (class %u): template %d (\"%s\") is cut short; it and the %d after it are "
                            "not loaded.",
                            name != nullptr ? name : "", classId, static_cast<int>(i), tpl->name,
                            static_cast<int>(count - i - 1));
            // Templates are read one after another from the same reader, so after a short one
            // there is no known start for the next. With 10 promised and number 3 cut short, 0 to
            // 2 stay and 6 after it are dropped.
            break;
        }
        AddTemplate(classId, std::move(tpl));
    }
    return classId;
}

bool CItemDatabase::ClassExists(uint32_t classId) const { return m_categories.count(classId) != 0; }

const ItemCategory* CItemDatabase::GetCategory(uint32_t classId) const {
    auto it = m_categories.find(classId);
    return it != m_categories.end() ? it->second.get() : nullptr;
}

const ClassTemplate* CItemDatabase::GetClassTemplate(uint32_t classId, int index) const {
    const ItemCategory* category = GetCategory(classId);
    // The negative test must come before the cast, which would turn -1 into a huge index.
    if (category == nullptr || index < 0 || static_cast<size_t>(index) >= category->templates.size()) return nullptr;
    return category->templates[static_cast<size_t>(index)].get();
}

int CItemDatabase::TemplateCount(uint32_t classId) const {
    const ItemCategory* category = GetCategory(classId);
    return category != nullptr ? static_cast<int>(category->templates.size()) : 0;
}

int CItemDatabase::FindTemplateByName(uint32_t classId, const char* name) const {
    const ItemCategory* category = GetCategory(classId);
    if (category == nullptr || name == nullptr) return -1;
    for (size_t i = 0; i < category->templates.size(); ++i) {
        if (strcasecmp(category->templates[i]->name, name) == 0) return static_cast<int>(i);
    }
    return -1;
}

uint32_t CItemDatabase::GetClassIdFromName(const char* name) { return static_cast<uint32_t>(HashString(name)); }

int CItemDatabase::AddTemplate(uint32_t classId, std::unique_ptr<ClassTemplate> tpl) {
    auto it = m_categories.find(classId);
    if (it == m_categories.end()) {
        LogErrorMessage("Class ID %u doesn't exist yet, can't add base item.", classId);
        return 0;
    }
    if (!tpl) return 0;
    std::vector<std::unique_ptr<ClassTemplate>>& list = it->second->templates;
    // The index is the list size before appending, so it equals the template's position: the third
    // template gets 2. Each template is held by its own pointer, so growing the list does not move
    // templates already handed out.
    const int index = static_cast<int>(list.size());
    tpl->index = index;
    // A template without a base item gets an empty one, so the class id and index always have a
    // record to be stamped into.
    if (!tpl->baseItem) tpl->baseItem = std::make_unique<ItemRecord>();
    tpl->baseItem->classId = classId;
    tpl->baseItem->templateIndex = index;
    list.push_back(std::move(tpl));
    return index;
}

// Only the templates go; the category stays in the map. ClassExists still answers true,
// TemplateCount answers 0, and the next AddTemplate starts again at index 0.
void CItemDatabase::DeleteClass(uint32_t classId) {
    auto it = m_categories.find(classId);
    if (it != m_categories.end()) it->second->templates.clear();
}
