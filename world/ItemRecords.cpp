// The item encoding: reading, writing, copying and freeing items.
#include "world/ItemRecords.h"

#include "core/LittleEndian.h"
#include "core/Log.h"

using world::RecordRead;
using world::RecordReader;

// Turns items and class templates into bytes and back. Reading and encoding recurse through
// attached children in the same order: size word, record, optional person data, then children, so
// a change on one side needs its match on the other. Reading and cloning build the tree through
// AddAttached, which keeps attachedCount equal to the list's length. A failure in a child passes
// up through each parent.
bool ItemRecord::AddAttached(std::unique_ptr<ItemRecord> child) {
    if (!child) return false;
    attached.push_back(std::move(child));
    attachedCount = static_cast<int32_t>(attached.size());
    return true;
}

namespace {

// The outermost item has depth 0, so depth 64 is still read and depth 65 is refused before any of
// its bytes are consumed; this bounds the recursion on nested input.
bool ReadItemAt(ItemRecord& item, RecordReader& reader, int depth) {
    if (depth > kMaxItemNesting) {
        LogErrorMessage("Attached items of %s nest deeper than %d, refused.", item.name, kMaxItemNesting);
        return false;
    }
    uint32_t size = 0;
    // Read takes a 64-bit size, so a word such as 0xFFFFFFFF would arrive as 4294967295 rather
    // than as a negative; the range test refuses it first.
    if (!reader.U32(size) || size > 0x7FFFFFFFu || reader.Read(item, size) != RecordRead::Ok) {
        LogErrorMessage("Error reading item");
        item.personDataWord = 0;
        item.attachedCount = static_cast<int32_t>(item.attached.size());
        return false;
    }
    item.attachedSlot = 0;
    const int32_t count = item.attachedCount;  // read once: appends change the field
    item.attachedCount = static_cast<int32_t>(item.attached.size());
    if (item.personDataWord != 0) {
        auto person = std::make_unique<PersonData>();
        uint32_t personSize = 0;
        const bool ok = reader.U32(personSize) && personSize <= 0x7FFFFFFFu &&
                        reader.Read(*person, personSize) == RecordRead::Ok;
        // Stored before the test, so a shortened block is kept, with defaults in the words that
        // were missing.
        item.personData = std::move(person);
        if (!ok) {
            LogErrorMessage("Error reading person data in item %s.", item.name);
            return false;
        }
    }
    // Each child takes at least its 4-byte size word, so with 100 bytes left a count of 25 passes
    // and 26 is refused. A negative count skips both this test and the loop.
    if (count > 0 && !reader.Fits(count, 4)) {
        LogErrorMessage("Item %s has %d attached items, more than the file holds.", item.name, count);
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        auto child = std::make_unique<ItemRecord>();
        const bool ok = ReadItemAt(*child, reader, depth + 1);
        item.AddAttached(std::move(child));
        if (!ok) return false;
    }
    return true;
}

void EncodeItemAt(const ItemRecord& item, std::vector<uint8_t>& out, bool logSaving, bool* ok) {
    world::AppendU32(out, ItemRecord::kDiskSize);
    const size_t at = out.size();
    world::AppendRecord(out, item);
    // The disk words say what follows, whatever the in-memory fields hold.
    uint8_t* image = out.data() + at;
    const uint32_t person = item.personData ? 1u : 0u;
    // These words are patched through a pointer into out, which has to happen before the next
    // append because growth may move the buffer.
    le::Store32(image + 80, person);
    le::Store32(image + 84, 0);
    if (item.personData) {
        if (logSaving) LogMessage("Saving extra person data .. (%d bytes)", static_cast<int>(PersonData::kDiskSize));
        world::AppendU32(out, PersonData::kDiskSize);
        world::AppendRecord(out, *item.personData);
    }
    if (item.attachedCount <= 0) return;
    if (item.attached.empty()) {
        LogErrorMessage("We should be saving %d items but the p_list_attached struct is null?", item.attachedCount);
        *ok = false;
        return;
    }
    for (const auto& child : item.attached) {
        if (logSaving) LogMessage("Saving attached thing %s.", child->name);
        EncodeItemAt(*child, out, logSaving, ok);
    }
}

}  // namespace

bool ReadItem(ItemRecord& item, RecordReader& reader) { return ReadItemAt(item, reader, 0); }

bool EncodeItem(const ItemRecord& item, std::vector<uint8_t>& out, bool logSaving) {
    bool ok = true;
    EncodeItemAt(item, out, logSaving, &ok);
    return ok;
}

std::unique_ptr<ItemRecord> CloneItem(const ItemRecord& item) {
    auto copy = std::make_unique<ItemRecord>();
    std::vector<uint8_t> image;
    world::AppendRecord(image, item);
    world::DecodeRecord(image.data(), *copy);
    copy->attachedCount = 0;
    if (item.personData) copy->personData = std::make_unique<PersonData>(*item.personData);
    for (const auto& child : item.attached) copy->AddAttached(CloneItem(*child));
    // A count without a list is copied as it is: 3 with no children stays 3, so the clone fails to
    // encode just as its source does.
    copy->attachedCount = item.attached.empty() ? item.attachedCount : copy->attachedCount;
    return copy;
}

void FreeItemAttachments(ItemRecord& item) {
    item.personData.reset();
    item.attached.clear();
}

bool ReadClassTemplate(ClassTemplate& tpl, RecordReader& reader) {
    tpl.baseItem.reset();
    uint32_t size = 0;
    if (!reader.U32(size) || size > 0x7FFFFFFFu || reader.Read(tpl, size) != RecordRead::Ok) {
        LogErrorMessage("Error reading class");
        return false;
    }
    tpl.baseItemSlot = 0;
    tpl.baseItem = std::make_unique<ItemRecord>();
    return ReadItem(*tpl.baseItem, reader);
}

void EncodeClassTemplate(const ClassTemplate& tpl, std::vector<uint8_t>& out) {
    world::AppendU32(out, ClassTemplate::kDiskSize);
    const size_t at = out.size();
    world::AppendRecord(out, tpl);
    // Bytes 344 to 347 are baseItemSlot: 60 + 4 + 256 + 4 + 4 + 12 + 1 + 3 bytes of fields come
    // before it.
    for (int i = 0; i < 4; ++i) out[at + 344 + i] = 0;
    if (tpl.baseItem) {
        EncodeItem(*tpl.baseItem, out);
    } else {
        // ReadClassTemplate expects an item after the image, so a default one is written when
        // there is no base item.
        EncodeItem(ItemRecord{}, out);
    }
}
