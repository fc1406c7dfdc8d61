// Reading and writing zone objects files.
#include "world/ZoneObjects.h"

#include "core/EngineGlobals.h"
#include "core/LittleEndian.h"
#include "core/Log.h"
#include "core/PathServices.h"

namespace {

// Reads zone objects files into items and writes items back through the shared item encoding.
// LoadZoneObjects derives the path, loads the whole file and runs ReadZoneObjects over it, which
// hands each item to a sink. The CThingList form uses a sink that calls g_maker, so the maker has
// to be set before loading or the items are destroyed unused.
ItemEntityMaker g_maker = nullptr;
constexpr uint32_t kItemRecordType = 4;

}  // namespace

ItemEntityMaker SetItemEntityMaker(ItemEntityMaker maker) {
    ItemEntityMaker old = g_maker;
    g_maker = maker;
    return old;
}

std::string ZoneObjectsPath(const char* zonePath) {
    std::string path(zonePath != nullptr ? zonePath : "");
    if (path.size() > 255) path.resize(255);
    return ChangeExtension(path, "obj");
}

void ReadZoneObjects(world::RecordReader& reader, const ZoneItemSink& sink, const char* source) {
    uint32_t type = 0;
    int items = 0;
    int skipped = 0;
    // Ends when fewer than four bytes are left, so one to three stray bytes at the end are
    // ignored.
    while (reader.U32(type)) {
        if (type != kItemRecordType) {
            LogErrorMessage("Don't know how to handle item %d, skipping it.", static_cast<int>(type));
            ++skipped;
            // Only the word itself is passed over, as it carries no length; the next four bytes
            // are tested as a type in turn.
            continue;
        }
        auto item = std::make_unique<ItemRecord>();
        const bool whole = ReadItem(*item, reader);
        if (!whole) {
            // The reader's own line says what fell short; this one says where.
            LogErrorMessage("Zone objects file %s: item %d (\"%s\") is cut short; it is placed with what was read "
                            "and nothing after it is read.",
                            source, items, item->name);
        }
        ++items;
        // The move empties item, so the log line above has to use its name first.
        sink(std::move(item));
        if (!whole) break;
    }
    if (skipped > 0) LogErrorMessage("Zone objects file %s: skipped %d type words it does not know.", source, skipped);
}

bool LoadZoneObjects(const char* zonePath, const ZoneItemSink& sink) {
    const std::string path = ZoneObjectsPath(zonePath);
    std::vector<uint8_t> bytes;
    if (!world::ReadWholeFile(path.c_str(), bytes)) {
        LogErrorMessage("Unable to open %s.", path.c_str());
        return false;
    }
    world::RecordReader reader(bytes);
    ReadZoneObjects(reader, sink, path.c_str());
    return true;
}

bool LoadZoneObjects(CThingList* list, const char* zonePath) {
    return LoadZoneObjects(zonePath, [list](std::unique_ptr<ItemRecord> item) {
        if (g_maker != nullptr) g_maker(list, std::move(item));
    });
}

bool WriteInt(int32_t value, FILE* file) {
    uint8_t bytes[4];
    le::Store32(bytes, static_cast<uint32_t>(value));
    return file != nullptr && std::fwrite(bytes, 1, 4, file) == 4;
}

// The type word is not written here; ReadZoneObjects needs a 4 before each item. An item whose
// count has no child list behind it is still written, but the answer is false.
bool WriteItem(const ItemRecord& item, FILE* file) {
    std::vector<uint8_t> bytes;
    const bool complete = EncodeItem(item, bytes, true);
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        LogErrorMessage("Error writing template %s.", item.name);
        return false;
    }
    return complete;
}
