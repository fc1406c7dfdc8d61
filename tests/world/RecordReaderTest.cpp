// The shared record policy: short, long, negative and truncated stored
// sizes, count checks, char fields, and round trips of every record.
#include <gtest/gtest.h>

#include <cstring>

#include "world/ItemRecords.h"
#include "world/RecordReader.h"
#include "world/ZoneRecords.h"

using world::RecordRead;
using world::RecordReader;

namespace {

// Encodes records to bytes, damages or extends those bytes, and checks what a RecordReader makes
// of them. Image turns a record into its stored form through AppendRecord, and the reader then
// copies that form over a record the test has already constructed. What the destination held
// before the read therefore shows wherever stored bytes run out. The tests also follow the
// reader's position, since a wrong step there would misread whatever comes next. The last test
// encodes, decodes and encodes again, then pins sizes and offsets.
template <class Rec>
std::vector<uint8_t> Image(const Rec& rec) {
    std::vector<uint8_t> out;
    world::AppendRecord(out, rec);
    return out;
}

}  // namespace

TEST(RecordReader, ShortRecordKeepsDefaultsAndLongRecordSkipsTheRest) {
    world::ExtraTile stored;
    stored.column = 7;
    stored.row = 8;
    stored.wallTextures[0] = 9;
    std::vector<uint8_t> bytes = Image(stored);
    bytes.resize(12);  // column, row, first wall texture
    // This marker sits right after the 12 stored bytes. It comes back intact only if the reader
    // advances by the stored size, not by the record's full 36 bytes.
    world::AppendU32(bytes, 0xDEADBEEF);
    RecordReader reader(bytes);
    world::ExtraTile read;  // defaults: walls 1, roof 2, indexes -1
    EXPECT_EQ(reader.Read(read, 12), RecordRead::Ok);
    EXPECT_EQ(read.column, 7);
    EXPECT_EQ(read.wallTextures[0], 9);
    EXPECT_EQ(read.wallTextures[1], 1);
    EXPECT_EQ(read.roofTexture, 2);
    EXPECT_EQ(read.roofIndex, -1);
    uint32_t next = 0;
    ASSERT_TRUE(reader.U32(next));
    EXPECT_EQ(next, 0xDEADBEEFu);

    // A stored record longer than the record: the extra bytes are skipped.
    world::ZoneTile tile{3, 4};
    std::vector<uint8_t> longer = Image(tile);
    // The tile takes 8 bytes, so these six make the 14 passed to Read. The 42 behind them is found
    // only if the reader steps over the surplus.
    longer.insert(longer.end(), {1, 2, 3, 4, 5, 6});
    world::AppendU32(longer, 42);
    RecordReader r2(longer);
    world::ZoneTile got;
    EXPECT_EQ(r2.Read(got, 14), RecordRead::Ok);
    EXPECT_EQ(got.flags, 3);
    EXPECT_EQ(got.subZone, 4);
    ASSERT_TRUE(r2.U32(next));
    EXPECT_EQ(next, 42u);
}

TEST(RecordReader, NegativeAndTruncatedSizes) {
    const std::vector<uint8_t> bytes = {1, 0, 0, 0, 2, 0};
    RecordReader reader(bytes);
    world::ZoneTile tile;
    // A refused size consumes nothing and leaves the record alone, so the next read still starts
    // at the first byte.
    EXPECT_EQ(reader.Read(tile, -1), RecordRead::Refused);
    EXPECT_EQ(reader.Offset(), 0u);
    EXPECT_EQ(tile.subZone, -1);
    // Only six of the eight bytes exist. They are copied anyway, the reader ends at the end of the
    // data, and the result is Short.
    EXPECT_EQ(reader.Read(tile, 8), RecordRead::Short);
    EXPECT_EQ(tile.flags, 1);
    EXPECT_EQ(tile.subZone, static_cast<int32_t>(0xFFFF0002u));  // 02 00 read over the FF FF FF FF of -1
    EXPECT_TRUE(reader.AtEnd());
    uint32_t word = 5;
    EXPECT_FALSE(reader.U32(word));
    // A failed U32 clears its output, so the earlier 5 does not survive.
    EXPECT_EQ(word, 0u);
}

TEST(RecordReader, CountsAreCheckedAgainstTheBytesLeft) {
    const std::vector<uint8_t> bytes(100);
    RecordReader reader(bytes);
    EXPECT_TRUE(reader.Fits(10, 10));
    EXPECT_FALSE(reader.Fits(11, 10));
    EXPECT_FALSE(reader.Fits(-1, 4));
    EXPECT_FALSE(reader.Fits(1, -4));
    // Records of size 0 need no bytes, so a huge count passes. A caller that loops over the count
    // needs its own limit.
    EXPECT_TRUE(reader.Fits(0x7FFFFFFF, 0));
    // The product must be formed in more than 32 bits: cut to 32 bits it would be 1, which would
    // seem to fit in 100 bytes.
    EXPECT_FALSE(reader.Fits(0x7FFFFFFF, 0x7FFFFFFF));
}

TEST(RecordReader, CharFieldsAlwaysEndInsideTheirSize) {
    // No byte is zero, so strlen stops inside the field only if the reader puts a terminator in
    // its last place.
    std::vector<uint8_t> bytes(world::SubZone::kDiskSize, 'A');
    RecordReader reader(bytes);
    world::SubZone sub;
    ASSERT_EQ(reader.Read(sub), RecordRead::Ok);
    EXPECT_EQ(std::strlen(sub.name), sizeof sub.name - 1);

    std::vector<uint8_t> item(ItemRecord::kDiskSize, 'B');
    RecordReader r2(item);
    ItemRecord record;
    ASSERT_EQ(r2.Read(record), RecordRead::Ok);
    EXPECT_EQ(std::strlen(record.name), sizeof record.name - 1);
}

TEST(RecordReader, EveryRecordHasItsDiskSizeAndRoundTrips) {
    world::ZoneHeader header = world::MakeDefaultZoneHeader();
    header.width = 3;
    header.tileRecordSize = 8;
    header.extraTileSlot = 77;
    world::SubZone sub;
    std::strcpy(sub.name, "house");
    sub.roofV = 0.5f;
    sub.unused[7] = 9;
    ClassTemplate tpl;
    tpl.lit = 1;
    std::strcpy(tpl.script, "script\\x.c");
    CategoryHeader cat;
    cat.unread[159] = 4;
    cat.classId = 0x12345678;
    ItemRecord item;
    item.isStatic = 1;
    item.direction = 1.5f;
    PersonData person;

    auto roundTrip = [](const auto& rec, size_t size) {
        using Rec = std::decay_t<decltype(rec)>;
        const std::vector<uint8_t> image = Image(rec);
        EXPECT_EQ(image.size(), size);
        Rec back;
        world::DecodeRecord(image.data(), back);
        // Comparing the two images covers each stored byte without needing an equality operator on
        // the records.
        EXPECT_EQ(Image(back), image);
    };
    roundTrip(header, 392);
    roundTrip(world::BlockInfo{5, 3, 0, 9}, 6);
    roundTrip(world::ZoneTile{1, 2}, 8);
    roundTrip(world::ExtraTile{}, 36);
    roundTrip(world::SubManagerRecord{0, 1, 96, 2, 36}, 20);
    roundTrip(sub, 96);
    roundTrip(item, 96);
    roundTrip(person, 16);
    roundTrip(tpl, 608);
    roundTrip(cat, 176);

    // Offsets the files rely on.
    const std::vector<uint8_t> h = Image(header);
    int32_t tileSize = 0;
    std::memcpy(&tileSize, &h[384], 4);
    EXPECT_EQ(tileSize, 8);
    const std::vector<uint8_t> i = Image(item);
    EXPECT_EQ(i[92], 1);
    // The test never sets this name, so the text found at offset 12 is the record's default.
    EXPECT_STREQ(reinterpret_cast<const char*>(&i[12]), "Unnamed");
    const std::vector<uint8_t> t = Image(tpl);
    // The flag takes one byte and the script text starts at the next, 353, so the stored form has
    // no padding between them.
    EXPECT_EQ(t[352], 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(&t[353]), "script\\x.c");
    EXPECT_STREQ(reinterpret_cast<const char*>(&t[64]), "texture\\unknown.dds");
}
