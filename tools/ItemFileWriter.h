// The data kit's writers of item category files ("*.ent") and zone objects
// files, from the item database's own record definitions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/ItemRecords.h"

namespace datakit {

// A category file: header (template count, class id), then each template
// with its base item.
std::vector<uint8_t> CategoryFileBytes(uint32_t classId, const std::vector<const ClassTemplate*>& templates);
bool WriteCategoryFile(const std::string& realPath, uint32_t classId,
                       const std::vector<const ClassTemplate*>& templates);

// Appends one zone-objects record: the type word 4 and the item encoding.
void AppendZoneObject(std::vector<uint8_t>& out, const ItemRecord& item);
bool WriteZoneObjectsFile(const std::string& realPath, const std::vector<const ItemRecord*>& items);

// A template with the name, model and script (base item default).
ClassTemplate MakeTemplate(const char* name, const char* model, const char* script = "");

}  // namespace datakit
