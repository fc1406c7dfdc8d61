// Windows-1252 conversions.
#include "platform/CodePage1252.h"

#include <gtest/gtest.h>

TEST(CodePage1252, MapsTheHighBlockBothWays) {
    struct Case {
        unsigned char byte;
        char16_t wide;
    };
    // 0x80 to 0x9F is where the code page departs from Latin-1; 0x81 has no character assigned and
    // maps to the same number, as do 0xA0 and above.
    const Case cases[] = {{0x41, u'A'}, {0x80, 0x20AC}, {0x92, 0x2019}, {0x9F, 0x0178},
                          {0x81, 0x0081}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF}};
    for (const Case& c : cases) {
        EXPECT_EQ(platform::CodePage1252ToUnicode(c.byte), c.wide) << int(c.byte);
        // Where char is signed, 0xE9 would compare as -23 without the cast.
        EXPECT_EQ(static_cast<unsigned char>(platform::UnicodeToCodePage1252(c.wide)), c.byte) << int(c.byte);
    }
}

TEST(CodePage1252, UnmappableCharactersBecomeQuestionMarks) {
    EXPECT_EQ(platform::UnicodeToCodePage1252(0x0100), '?');   // A with macron
    // Byte 0x80 belongs to the euro sign, so U+0080 has none, unlike U+0081.
    EXPECT_EQ(platform::UnicodeToCodePage1252(0x0080), '?');   // C1 control without a byte
    EXPECT_EQ(platform::UnicodeToCodePage1252(0x4E2D), '?');
    // A surrogate pair is one character: one '?'; a lone surrogate also one.
    const char16_t pair[] = {u'a', 0xD83D, 0xDE00, u'b', 0xDC00, 0};
    EXPECT_EQ(platform::WideToNarrow(pair), "a?b?");
}

TEST(CodePage1252, WholeTextsRoundTrip) {
    std::string all;
    // An int counter can reach 256 and end the loop.
    for (int b = 1; b < 256; ++b) {
        all += char(b);
    }
    EXPECT_EQ(platform::WideToNarrow(platform::NarrowToWide(all)), all);
    EXPECT_EQ(platform::NarrowToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
}
