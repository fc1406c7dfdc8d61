// The records of the zone file: header, block info, tile, extra tile, the
// sub-zone manager record and the sub zone, each with its disk layout. The
// zone reader and the data kit's zone writer share these definitions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace world {

struct ZoneHeader {
    static constexpr size_t kDiskSize = 392;
    float version = 0;
    int32_t headerSize = 0;
    int32_t width = 0;         // blocks along x
    int32_t depth = 0;         // blocks along z
    float blockSize = 0;
    int32_t blockInfoSize = 0;
    uint32_t heightsSlot = 0;  // pointer slots: written 0, never trusted
    uint32_t blockInfoSlot = 0;
    int32_t cornerCount = 0;
    char title[50] = {};
    char author[80] = {};
    char email[80] = {};
    char description[106] = {};
    float gravity = 0;
    float effectiveGravity = 0;
    int32_t tilesPerSide = 0;
    uint32_t tileSlot = 0;
    int32_t tileCount = 0;
    int32_t tileColumns = 0;
    int32_t tileRows = 0;
    uint32_t subManagerSlot = 0;
    int32_t tileRecordSize = 0;
    uint32_t extraTileSlot = 0;
};

template <class V>
void VisitFields(V& v, ZoneHeader& h) {
    v.F32(h.version);
    v.I32(h.headerSize);
    v.I32(h.width);
    v.I32(h.depth);
    v.F32(h.blockSize);
    v.I32(h.blockInfoSize);
    v.U32(h.heightsSlot);
    v.U32(h.blockInfoSlot);
    v.I32(h.cornerCount);
    v.Chars(h.title, sizeof h.title);
    v.Chars(h.author, sizeof h.author);
    v.Chars(h.email, sizeof h.email);
    v.Chars(h.description, sizeof h.description);
    v.F32(h.gravity);
    v.F32(h.effectiveGravity);
    v.I32(h.tilesPerSide);
    v.U32(h.tileSlot);
    v.I32(h.tileCount);
    v.I32(h.tileColumns);
    v.I32(h.tileRows);
    v.U32(h.subManagerSlot);
    v.I32(h.tileRecordSize);
    v.U32(h.extraTileSlot);
}

// A header with the zone's own defaults: the title, author, e-mail and
// description texts and the effective gravity 0.25; everything else 0.
ZoneHeader MakeDefaultZoneHeader();

struct BlockInfo {
    static constexpr size_t kDiskSize = 6;
    uint16_t baseTexture = 0;
    uint8_t mirror = 0;   // bits 0/1: stage-0 u/v, bits 2/3: stage-1 u/v
    uint8_t unused = 0;
    uint16_t overlayTexture = 0;  // 0: the default overlay
};

template <class V>
void VisitFields(V& v, BlockInfo& b) {
    v.U16(b.baseTexture);
    v.U8(b.mirror);
    v.U8(b.unused);
    v.U16(b.overlayTexture);
}

constexpr int32_t kTileBlocked = 1;
constexpr int32_t kTileWall = 2;

struct ZoneTile {
    static constexpr size_t kDiskSize = 8;
    int32_t flags = 0;
    int32_t subZone = -1;
};

template <class V>
void VisitFields(V& v, ZoneTile& t) {
    v.I32(t.flags);
    v.I32(t.subZone);
}

struct ExtraTile {
    static constexpr size_t kDiskSize = 36;
    int32_t column = 0;
    int32_t row = 0;
    int32_t wallTextures[4] = {1, 1, 1, 1};
    int32_t roofTexture = 2;
    int32_t wallIndex = -1;
    int32_t roofIndex = -1;
};

template <class V>
void VisitFields(V& v, ExtraTile& e) {
    v.I32(e.column);
    v.I32(e.row);
    for (int32_t& id : e.wallTextures) v.I32(id);
    v.I32(e.roofTexture);
    v.I32(e.wallIndex);
    v.I32(e.roofIndex);
}

struct SubManagerRecord {
    static constexpr size_t kDiskSize = 20;
    uint32_t arraySlot = 0;
    int32_t count = 0;
    int32_t recordSize = 0;
    int32_t extraCount = 0;
    int32_t extraRecordSize = 0;
};

template <class V>
void VisitFields(V& v, SubManagerRecord& m) {
    v.U32(m.arraySlot);
    v.I32(m.count);
    v.I32(m.recordSize);
    v.I32(m.extraCount);
    v.I32(m.extraRecordSize);
}

// Height modes and roof types of a sub zone.
constexpr uint32_t kHeightAdded = 2;  // 0 and 1: absolute
constexpr uint32_t kRoofAll = 0, kRoofWallsOnly = 1, kRoofNone = 2, kNoBuilding = 3;

struct SubZone {
    static constexpr size_t kDiskSize = 96;
    char name[56] = {};
    uint32_t heightMode = 0;
    float height = 0;
    uint32_t wallMapping = 0;  // 1: whole texture per side, 0: world position
    float wallU = 0;
    float wallV = 0;
    uint32_t roofType = 0;
    float roofU = 0;
    float roofV = 0;
    uint8_t unused[8] = {};
};

template <class V>
void VisitFields(V& v, SubZone& s) {
    v.Chars(s.name, sizeof s.name);
    v.U32(s.heightMode);
    v.F32(s.height);
    v.U32(s.wallMapping);
    v.F32(s.wallU);
    v.F32(s.wallV);
    v.U32(s.roofType);
    v.F32(s.roofU);
    v.F32(s.roofV);
    v.Bytes(s.unused, sizeof s.unused);
}

}  // namespace world
