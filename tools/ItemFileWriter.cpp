// Writing category and zone objects files.
#include "tools/ItemFileWriter.h"

#include <cstdio>

#include "tools/KitFiles.h"
#include "world/RecordReader.h"

namespace datakit {

namespace {

// Encodes item templates and zone items into byte vectors in memory and then writes each finished
// vector as one whole file. The category path puts a size word and a header before the templates,
// while the zone path just strings records together. Both end in WriteBytes, which copies the
// vector into a string because WriteWholeFile takes one.
bool WriteBytes(const std::string& realPath, const std::vector<uint8_t>& bytes) {
    return WriteWholeFile(realPath, std::string(bytes.begin(), bytes.end()));
}

}  // namespace

std::vector<uint8_t> CategoryFileBytes(uint32_t classId, const std::vector<const ClassTemplate*>& templates) {
    std::vector<uint8_t> out;
    CategoryHeader header;
    header.templateCount = static_cast<int32_t>(templates.size());
    header.classId = classId;
    // The header's size goes first as its own 32-bit word, so the header record starts at byte 4.
    world::AppendU32(out, CategoryHeader::kDiskSize);
    world::AppendRecord(out, header);
    for (const ClassTemplate* tpl : templates) EncodeClassTemplate(*tpl, out);
    return out;
}

bool WriteCategoryFile(const std::string& realPath, uint32_t classId,
                       const std::vector<const ClassTemplate*>& templates) {
    return WriteBytes(realPath, CategoryFileBytes(classId, templates));
}

void AppendZoneObject(std::vector<uint8_t>& out, const ItemRecord& item) {
    world::AppendU32(out, 4);
    EncodeItem(item, out);
}

bool WriteZoneObjectsFile(const std::string& realPath, const std::vector<const ItemRecord*>& items) {
    std::vector<uint8_t> out;
    // No count is stored, so an empty list writes an empty file.
    for (const ItemRecord* item : items) AppendZoneObject(out, *item);
    return WriteBytes(realPath, out);
}

ClassTemplate MakeTemplate(const char* name, const char* model, const char* script) {
    ClassTemplate tpl;
    // snprintf cuts text that is too long for the field and still ends it with a zero.
    std::snprintf(tpl.name, sizeof tpl.name, "%s", name);
    std::snprintf(tpl.modelPath, sizeof tpl.modelPath, "%s", model);
    std::snprintf(tpl.script, sizeof tpl.script, "%s", script);
    tpl.lit = 1;
    return tpl;
}

}  // namespace datakit
