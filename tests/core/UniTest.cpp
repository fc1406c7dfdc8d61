// Uni: wide text with its narrow copy.
#include "core/Uni.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

// Exercises Uni, which holds wide text and hands out a narrow copy in Windows-1252, where byte
// 0x80 is the euro sign. The tests go through conversion in both directions, the holder without
// text, moves, and Clear, after which the caller has to free the arrays.
TEST(Uni, ConvertsBothWaysThroughWindows1252) {
    Uni fromNarrow("Caf\xE9 \x80");
    ASSERT_NE(fromNarrow.US_data, nullptr);
    EXPECT_EQ(std::u16string(fromNarrow.US_data), u"Caf\u00E9 \u20AC");
    EXPECT_STREQ(fromNarrow.GetNarrow(), "Caf\xE9 \x80");

    // Neither outer character exists in Windows-1252, so each becomes a question mark.
    Uni fromWide(u"\u0100x\u4E2D");
    EXPECT_STREQ(fromWide.GetNarrow(), "?x?");
    EXPECT_STREQ(fromWide.SetWide(u"next"), "next");
    fromWide.SetNarrow("back");
    EXPECT_EQ(std::u16string(fromWide.US_data), u"back");
    fromWide.SetNarrow(nullptr);
    EXPECT_EQ(fromWide.US_data, nullptr);
}

TEST(Uni, EmptyHolderLogsAndAnswersNull) {
    Uni empty(0);
    EXPECT_EQ(empty.US_data, nullptr);
    LogCapture log;
    // Without wide text the answer is the literal word "NULL" and an error is logged, so callers
    // get a printable string and no null pointer.
    EXPECT_STREQ(empty.GetNarrow(), "NULL");
    EXPECT_TRUE(log.HasError("US_data equaled NULL in uni, trying to fix."));
    Uni sized(5);
    ASSERT_NE(sized.US_data, nullptr);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(sized.US_data[i], 0);
    }
    EXPECT_STREQ(sized.GetNarrow(), "");
}

TEST(Uni, ClearHandsOwnershipAway) {
    Uni u(u"own");
    char16_t* wide = u.US_data;
    // Both pointers have to be fetched before Clear, since the holder forgets them there. They
    // then belong to the test, which frees them with delete[].
    const char* narrow = u.GetNarrow();
    u.Clear();
    EXPECT_EQ(u.US_data, nullptr);
    EXPECT_EQ(std::u16string(wide), u"own");
    EXPECT_STREQ(narrow, "own");
    delete[] wide;
    delete[] narrow;
}

TEST(Uni, StringHelpers) {
    EXPECT_EQ(ToWide("a\xE9"), u"a\u00E9");
    EXPECT_EQ(ToWide(nullptr), u"");
    EXPECT_EQ(ToNarrow(u"a\u00E9\u0101"), "a\xE9?");
    EXPECT_EQ(ToNarrow(static_cast<const char16_t*>(nullptr)), "");
    EXPECT_EQ(WideLength(u"four"), 4u);
    EXPECT_EQ(WideLength(nullptr), 0u);
}

TEST(Uni, MovesTakeBothCopies) {
    Uni a(u"moved");
    Uni b(std::move(a));
    // The source must let go of its array, or both destructors would free it.
    EXPECT_EQ(a.US_data, nullptr);
    EXPECT_STREQ(b.GetNarrow(), "moved");
    Uni c("other");
    c = std::move(b);
    EXPECT_EQ(std::u16string(c.US_data), u"moved");
}
