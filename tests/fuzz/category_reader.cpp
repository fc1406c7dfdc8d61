// Fuzzes the item category file reader. The input is read as it is and
// also XOR-ed over a valid two-template category file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/ItemFileWriter.h"
#include "world/CItemDatabase.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void Check(const uint8_t* data, size_t size) {
    CItemDatabase database;
    const uint32_t id = database.LoadCategoryBytes(data, size, "data\\fuzz.ent");
    database.FindTemplateByName(id, "Name me!");
    for (int i = 0; i < database.TemplateCount(id); ++i) database.GetClassTemplate(id, i);
    database.LoadCategoryBytes(data, size, "data\\again.ent");
}

std::vector<uint8_t> Seed() {
    const ClassTemplate a = datakit::MakeTemplate("Oak", "model\\oak.x", "script\\oak.c");
    ClassTemplate b = datakit::MakeTemplate("Pine", "model\\pine.md2");
    b.baseItem->AddAttached(std::make_unique<ItemRecord>());
    return datakit::CategoryFileBytes(77, {&a, &b});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> seed = Seed();
    return fuzz::CheckRawAndOverSeed(Check, seed, data, size);
}
