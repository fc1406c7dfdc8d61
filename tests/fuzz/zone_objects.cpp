// Fuzzes the zone objects reader (type words and nested item encodings).
#include <cstddef>
#include <cstdint>

#include "world/ZoneObjects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    world::RecordReader reader(data, size);
    size_t items = 0;
    ReadZoneObjects(reader, [&items](std::unique_ptr<ItemRecord> item) {
        ++items;
        std::vector<uint8_t> out;
        EncodeItem(*item, out);
        CloneItem(*item);
    });
    return 0;
}
