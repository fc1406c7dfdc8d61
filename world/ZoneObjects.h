// The zone objects file beside a zone file: a sequence of type words, each
// type 4 followed by one item encoding. Reading turns every item into an
// item entity through the registered entity maker.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "world/ItemRecords.h"

class CThingList;

// Makes the item entity of one zone-objects item: creates it, adds it to the
// list, hands it the item (the entity takes it) and, while the engine runs,
// creates its device objects. The item entities register theirs.
using ItemEntityMaker = void (*)(CThingList* list, std::unique_ptr<ItemRecord> item);
// Registers the maker (null: items are read and dropped). Answers the old one.
ItemEntityMaker SetItemEntityMaker(ItemEntityMaker maker);

// Receives each item read, in file order.
using ZoneItemSink = std::function<void(std::unique_ptr<ItemRecord> item)>;

// The zone path with its extension (from its last dot) replaced by "obj".
std::string ZoneObjectsPath(const char* zonePath);

// Reads the records of a zone objects file held in memory: each type 4
// item goes to the sink; any other word is logged and skipped. Reading
// stops after an item that could not be read whole. The error lines name
// `source` (the file's path), the item cut short and the words skipped.
void ReadZoneObjects(world::RecordReader& reader, const ZoneItemSink& sink, const char* source = "");

// Reads the zone objects file of the zone path and makes one item entity
// per item. False (logged "Unable to open %s.") when the file does not open.
bool LoadZoneObjects(CThingList* list, const char* zonePath);
// The same, handing every item to the sink instead of the entity maker.
bool LoadZoneObjects(const char* zonePath, const ZoneItemSink& sink);

// Writes one 4-byte little-endian integer; true when written.
bool WriteInt(int32_t value, FILE* file);
// Writes the item encoding, logging the save lines; true when all was written.
bool WriteItem(const ItemRecord& item, FILE* file);
