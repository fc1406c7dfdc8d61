// The shared little-endian field primitives: exact byte order, bounds on
// every cursor read, and the stored-size rule of size-prefixed records.
#include "core/LittleEndian.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Fields are written to a byte vector through a sink and read back in the same order through a
// cursor that checks the bytes left before it moves. A failed read clears its output and leaves
// the position alone, so a caller can stop at the first false. The other tests cover how a stored
// record of another size is split into bytes to read and bytes to skip, and loads and stores at
// plain addresses.
TEST(LittleEndianTest, SinkWritesFieldsLowByteFirstAndCursorReadsThemBack) {
    std::vector<uint8_t> bytes;
    le::ByteSink sink(bytes);
    sink.U8(0x01);
    sink.U16(0x0302);
    sink.I16(-2);
    sink.U32(0x07060504u);
    sink.I32(-1);
    sink.F32(1.0f);
    sink.FixedString("abc", 5);
    const std::vector<uint8_t> expected = {0x01, 0x02, 0x03, 0xFE, 0xFF, 0x04, 0x05, 0x06, 0x07, 0xFF, 0xFF,
                                           0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F, 'a',  'b',  'c',  0x00, 0x00};
    EXPECT_EQ(bytes, expected);

    le::ByteCursor cursor(bytes.data(), bytes.size());
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    int16_t i16 = 0;
    uint32_t u32 = 0;
    int32_t i32 = 0;
    float f32 = 0;
    std::string text;
    ASSERT_TRUE(cursor.U8(u8) && cursor.U16(u16) && cursor.I16(i16) && cursor.U32(u32) && cursor.I32(i32) &&
                cursor.F32(f32) && cursor.FixedString(5, text));
    EXPECT_EQ(u8, 0x01);
    EXPECT_EQ(u16, 0x0302);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u32, 0x07060504u);
    EXPECT_EQ(i32, -1);
    EXPECT_EQ(f32, 1.0f);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(cursor.Remaining(), 0u);
}

TEST(LittleEndianTest, AReadPastTheEndFailsWithZeroAndMovesNothing) {
    const uint8_t bytes[3] = {0xAA, 0xBB, 0xCC};
    le::ByteCursor cursor(bytes, sizeof bytes);
    uint32_t u32 = 123;
    EXPECT_FALSE(cursor.U32(u32));
    EXPECT_EQ(u32, 0u);
    // The failed read of four bytes took none of the three that exist, so smaller reads can still
    // follow.
    EXPECT_EQ(cursor.Offset(), 0u);
    std::string text = "old";
    EXPECT_FALSE(cursor.FixedString(4, text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(cursor.Skip(4));
    EXPECT_FALSE(cursor.Seek(4));
    EXPECT_TRUE(cursor.Skip(1));
    uint16_t u16 = 0;
    EXPECT_TRUE(cursor.U16(u16));
    // After one byte is skipped, 0xBB is the low byte and 0xCC the high one.
    EXPECT_EQ(u16, 0xCCBB);
    uint8_t u8 = 7;
    EXPECT_FALSE(cursor.U8(u8));
    EXPECT_EQ(u8, 0);
    EXPECT_EQ(cursor.Remaining(), 0u);
}

TEST(LittleEndianTest, FixedStringsAreCutToLeaveATerminatorAndASizeZeroFieldWritesNothing) {
    std::vector<uint8_t> bytes;
    le::ByteSink sink(bytes);
    sink.FixedString("abcdef", 4);
    sink.FixedString("ignored", 0);
    // A field of size 4 keeps three characters and a zero; the second call adds no byte, not even
    // a terminator.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 'b', 'c', 0}));
}

TEST(LittleEndianTest, AStoredRecordIsReadAsFarAsTheRecordGoesAndTheRestSkipped) {
    struct Case {
        uint64_t stored, record, read, skip;
    };
    const Case cases[] = {{16, 16, 16, 0}, {8, 16, 8, 0}, {0, 16, 0, 0}, {40, 16, 16, 24},
                          {0xFFFFFFFFu, 16, 16, 0xFFFFFFEFu}};
    // The read part is the smaller of the two sizes and the skip is what the stored size has
    // beyond it: 40 stored against 16 gives 16 and 24, while 8 stored gives 8 and 0.
    for (const Case& c : cases) {
        const le::StoredRecordSplit split = le::SplitStoredRecord(c.stored, c.record);
        EXPECT_EQ(split.read, c.read) << c.stored;
        EXPECT_EQ(split.skip, c.skip) << c.stored;
    }
}

TEST(LittleEndianTest, WordsLoadAndStoreAtAnAddress) {
    uint8_t bytes[6] = {};
    le::Store32(bytes + 1, 0xDEADBEEFu);
    le::Store16(bytes + 4, 0x1234);
    // The stores overlap on purpose. The first puts EF BE AD DE at offsets 1 to 4, then the second
    // writes 34 12 at offsets 4 and 5, so the top byte DE becomes 34. Offset 1 also makes the
    // address odd.
    EXPECT_EQ(le::Load32(bytes + 1), 0x34ADBEEFu);
    EXPECT_EQ(le::Load16(bytes + 4), 0x1234);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 0xEF);
    EXPECT_EQ(le::BitsToFloat(le::FloatToBits(-2.5f)), -2.5f);
}
