// Fuzzes the zone objects reader (type words and nested item encodings).
// The input is read as it is and also XOR-ed over a valid file holding an
// item with person data and nested attached items.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/ItemFileWriter.h"
#include "world/ZoneObjects.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void Check(const uint8_t* data, size_t size) {
    world::RecordReader reader(data, size);
    ReadZoneObjects(reader, [](std::unique_ptr<ItemRecord> item) {
        std::vector<uint8_t> out;
        EncodeItem(*item, out);
        CloneItem(*item);
    });
}

std::vector<uint8_t> Seed() {
    ItemRecord root;
    root.personData = std::make_unique<PersonData>();
    auto child = std::make_unique<ItemRecord>();
    child->AddAttached(std::make_unique<ItemRecord>());
    root.AddAttached(std::move(child));
    std::vector<uint8_t> out;
    world::AppendU32(out, 9);
    datakit::AppendZoneObject(out, root);
    datakit::AppendZoneObject(out, ItemRecord{});
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> seed = Seed();
    return fuzz::CheckRawAndOverSeed(Check, seed, data, size);
}
