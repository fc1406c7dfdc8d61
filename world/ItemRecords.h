// The item records: an item (class id, template index, name, placement,
// person data and attached items), a class template and a category file's
// header, each with its disk layout, plus the item encoding shared by
// category files and zone objects files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "world/RecordReader.h"

// An opaque block carried with an item and written back unchanged.
struct PersonData {
    static constexpr size_t kDiskSize = 16;
    uint32_t word0 = 0;
    uint32_t word1 = 0;
    int32_t word2 = 18;
    float word3 = 0.5f;
};

template <class V>
void VisitFields(V& v, PersonData& p) {
    v.U32(p.word0);
    v.U32(p.word1);
    v.I32(p.word2);
    v.F32(p.word3);
}

struct ItemRecord {
    static constexpr size_t kDiskSize = 96;
    static constexpr size_t kNameSize = 40;
    uint32_t reserved = 0;
    uint32_t classId = 0;
    int32_t templateIndex = 0;
    char name[kNameSize] = "Unnamed";
    float position[3] = {0, 0, 0};
    float scale[3] = {1, 1, 1};
    float direction = 0;
    uint32_t personDataWord = 0;  // on disk: non-zero when person data follows
    uint32_t attachedSlot = 0;    // a pointer slot on disk: never trusted
    int32_t attachedCount = 0;    // equals attached.size() after every append
    uint8_t isStatic = 0;
    uint8_t padding[3] = {};

    std::unique_ptr<PersonData> personData;
    std::vector<std::unique_ptr<ItemRecord>> attached;

    // Appends an owned child; the count becomes the list's length. False
    // (the child is freed) for a null child.
    bool AddAttached(std::unique_ptr<ItemRecord> child);
};

template <class V>
void VisitFields(V& v, ItemRecord& r) {
    v.U32(r.reserved);
    v.U32(r.classId);
    v.I32(r.templateIndex);
    v.Chars(r.name, sizeof r.name);
    for (float& f : r.position) v.F32(f);
    for (float& f : r.scale) v.F32(f);
    v.F32(r.direction);
    v.U32(r.personDataWord);
    v.U32(r.attachedSlot);
    v.I32(r.attachedCount);
    v.U8(r.isStatic);
    v.Bytes(r.padding, sizeof r.padding);
}

// Template facing modes.
constexpr int32_t kFacingPhysics = 0, kFacingYaw = 1, kFacingBillboard = 2;

struct ClassTemplate {
    static constexpr size_t kDiskSize = 608;
    char name[60] = "Name me!";
    int32_t index = 0;
    char modelPath[256] = "texture\\unknown.dds";
    int32_t reserved0 = 0;
    int32_t facing = 0;
    float baseScale[3] = {1, 1, 1};
    uint8_t groundTilt = 0;
    uint8_t padding[3] = {};
    uint32_t baseItemSlot = 0;  // a pointer slot on disk: never trusted
    int32_t reserved1 = 0;
    uint8_t lit = 0;
    char script[255] = {};

    std::unique_ptr<ItemRecord> baseItem = std::make_unique<ItemRecord>();
};

template <class V>
void VisitFields(V& v, ClassTemplate& t) {
    v.Chars(t.name, sizeof t.name);
    v.I32(t.index);
    v.Chars(t.modelPath, sizeof t.modelPath);
    v.I32(t.reserved0);
    v.I32(t.facing);
    for (float& f : t.baseScale) v.F32(f);
    v.U8(t.groundTilt);
    v.Bytes(t.padding, sizeof t.padding);
    v.U32(t.baseItemSlot);
    v.I32(t.reserved1);
    v.U8(t.lit);
    v.Chars(t.script, sizeof t.script);
}

struct CategoryHeader {
    static constexpr size_t kDiskSize = 176;
    uint8_t unread[160] = {};  // carried unchanged
    int32_t templateCount = 0;
    uint32_t unread2 = 0;
    uint32_t listSlot = 0;  // a pointer slot on disk: never trusted
    uint32_t classId = 0;
};

template <class V>
void VisitFields(V& v, CategoryHeader& h) {
    v.Bytes(h.unread, sizeof h.unread);
    v.I32(h.templateCount);
    v.U32(h.unread2);
    v.U32(h.listSlot);
    v.U32(h.classId);
}

// Attached items may nest this deep; deeper encodings are refused.
constexpr int kMaxItemNesting = 64;

// Reads one item encoding (size word, record, person data, attached items)
// over the item's defaults. Failures are logged ("Error reading item",
// "Error reading person data in item %s.") and answer false; the item keeps
// what was read.
bool ReadItem(ItemRecord& item, world::RecordReader& reader);
// Appends the item encoding: size 96, the record, person data (size 16 and
// the block) when present, then each attached item. logSaving writes the
// debug lines of a save. False when an attached count has no list behind it.
bool EncodeItem(const ItemRecord& item, std::vector<uint8_t>& out, bool logSaving = false);
// A deep copy: record, person data and every attached item once, in order.
std::unique_ptr<ItemRecord> CloneItem(const ItemRecord& item);
// Frees the person data and every attached item; the item itself stays.
void FreeItemAttachments(ItemRecord& item);
// Reads a class template image (size word first) and then its base item.
// False (logged "Error reading class"; the template has no base item) when
// the image falls short; false too when its base item does.
bool ReadClassTemplate(ClassTemplate& tpl, world::RecordReader& reader);
// Appends a template's encoding: size 608, the image, the base item.
void EncodeClassTemplate(const ClassTemplate& tpl, std::vector<uint8_t>& out);
