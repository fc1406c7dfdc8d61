// The item database: class templates read from category files, kept in an
// ordered map from class id to category.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "world/ItemRecords.h"

struct ItemCategory {
    CategoryHeader header;
    std::vector<std::unique_ptr<ClassTemplate>> templates;
    std::string file;  // where it was loaded from
};

class CItemDatabase {
public:
    CItemDatabase() = default;
    // Frees every category; clears the engine record's pointer when it
    // points here.
    ~CItemDatabase();
    CItemDatabase(const CItemDatabase&) = delete;
    CItemDatabase& operator=(const CItemDatabase&) = delete;

    // Loads every file of "data\" matching the pattern, in name order.
    void LoadAll(const char* pattern);
    // The class id of the loaded category; 0 when the file does not open or
    // is refused (a negative header size, a template count beyond its bytes).
    // A class id already loaded is replaced (logged when it came from
    // another file). A template that falls short stops the file; the
    // templates before it stay.
    uint32_t LoadCategoryFile(const char* path);
    // The same from bytes in memory; the name is for the log lines.
    uint32_t LoadCategoryBytes(const uint8_t* data, size_t size, const char* name);

    bool ClassExists(uint32_t classId) const;
    // The template, or null when the class is not loaded or the index is
    // outside it.
    const ClassTemplate* GetClassTemplate(uint32_t classId, int index) const;
    // Index of the first template whose name equals the text without regard
    // to case; -1 when none (or no such class).
    int FindTemplateByName(uint32_t classId, const char* name) const;
    static uint32_t GetClassIdFromName(const char* name);
    // Appends the template to a loaded class and answers its index, stamping
    // the index and the class id into it and its base item. A class that is
    // not loaded logs, frees the template and answers 0.
    int AddTemplate(uint32_t classId, std::unique_ptr<ClassTemplate> tpl);
    void DeleteClass(uint32_t classId);

    int TemplateCount(uint32_t classId) const;
    const ItemCategory* GetCategory(uint32_t classId) const;
    size_t CategoryCount() const { return m_categories.size(); }

private:
    std::map<uint32_t, std::unique_ptr<ItemCategory>> m_categories;
};
