// Fuzzes the item category file reader.
#include <cstddef>
#include <cstdint>

#include "world/CItemDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CItemDatabase database;
    const uint32_t id = database.LoadCategoryBytes(data, size, "data\\fuzz.ent");
    database.FindTemplateByName(id, "Name me!");
    for (int i = 0; i < database.TemplateCount(id); ++i) database.GetClassTemplate(id, i);
    database.LoadCategoryBytes(data, size, "data\\again.ent");
    return 0;
}
