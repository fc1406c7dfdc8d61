// Field splitting, replace, the class-id hash and the wide-character tests.
#include "core/TextFields.h"

#include <gtest/gtest.h>

#include <cstring>

// Feeds the text helpers tables of input and expected output. The functions that write to a
// caller's buffer are given its size, and the tests fix what happens at that limit: a field is
// cut, while a replacement that would not fit is not made. The hash is compared with its formula,
// worked by hand for short texts and by a loop for a long one.
TEST(GetDelimitedField, TakesFieldsByNumber) {
    struct Case {
        const char* text;
        int n;
        const char* field;
        bool followed;
    };
    // Fields count from 1, and the result tells whether a delimiter follows the field. Number 0
    // gives the last field, a number past the end gives an empty one, and a newline closing a
    // field is dropped, so "b\n" reads as "b".
    const Case cases[] = {
        {"set_texture|12|tex.dds", 1, "set_texture", true},
        {"set_texture|12|tex.dds", 2, "12", true},
        {"set_texture|12|tex.dds", 3, "tex.dds", false},
        {"set_texture|12|tex.dds", 4, "", false},
        {"set_texture|12|tex.dds", 0, "tex.dds", false},
        {"a||c", 2, "", true},
        {"a|b\n|c\n", 2, "b", true},
        {"a|b|c\n", 3, "c", false},
        {"", 1, "", false},
        {"tail|", 2, "", false},
    };
    for (const Case& c : cases) {
        // The old content shows that the buffer is written even when the field is missing.
        char dest[64] = "junk";
        EXPECT_EQ(GetDelimitedField(c.text, c.n, '|', dest, sizeof dest), c.followed) << c.text << " " << c.n;
        EXPECT_STREQ(dest, c.field) << c.text << " " << c.n;
    }
}

TEST(GetDelimitedField, CutsLongFieldsToTheDestination) {
    char dest[4];
    // The answer is about the text and not the buffer: a delimiter follows the field, so it is
    // true although just three of eight characters fit.
    EXPECT_TRUE(GetDelimitedField("abcdefgh|x", 1, '|', dest, sizeof dest));
    EXPECT_STREQ(dest, "abc");
    EXPECT_FALSE(GetDelimitedField(nullptr, 1, '|', dest, sizeof dest));
    EXPECT_STREQ(dest, "");
    // Blank-separated words, as the command line is read.
    EXPECT_TRUE(GetDelimitedField("-debug now", 1, ' ', dest, sizeof dest));
    EXPECT_STREQ(dest, "-de");
}

TEST(ReplaceAll, ReplacesWithoutSearchingTheReplacement) {
    struct Case {
        const char* search;
        const char* replacement;
        const char* text;
        const char* result;
    };
    // In the first row the replacement contains the search text, so searching it again would never
    // end. An empty search text changes nothing.
    const Case cases[] = {
        {"a", "aa", "banana", "baanaanaa"},
        {"\\n", "\n", "one\\ntwo\\n", "one\ntwo\n"},
        {"xyz", "q", "abc", "abc"},
        {"", "q", "abc", "abc"},
        {"ab", "", "abab!", "!"},
    };
    for (const Case& c : cases) {
        char text[64];
        std::strcpy(text, c.text);
        EXPECT_STREQ(ReplaceAll(c.search, c.replacement, text, sizeof text), c.result) << c.text;
        EXPECT_EQ(ReplaceAll(std::string(c.search), std::string(c.replacement), std::string(c.text)), c.result);
    }
}

TEST(ReplaceAll, StopsWhenTheResultWouldNotFit) {
    char text[8] = "aaa";
    // The text grows from "aaa" to "bbbaa" and then "bbbbbba", which with its terminator fills all
    // 8 bytes. The replacements already made are kept.
    ReplaceAll("a", "bbb", text, sizeof text);
    EXPECT_STREQ(text, "bbbbbba");  // the third would need 10 bytes
}

TEST(HashString, MatchesTheClassIdFormula) {
    // Each character adds its value times its index squared, plus 128: 128 for 'a', 98 + 128 = 226
    // for 'b' and 99 * 4 + 128 = 524 for 'c', together 878.
    EXPECT_EQ(HashString("abc"), 878);
    EXPECT_EQ(HashString(""), 0);
    EXPECT_EQ(HashString(nullptr), 0);
    EXPECT_EQ(HashString("a"), 128);
    // A high byte counts as a negative value: 128 + (-23 * 1) for "a\xE9".
    EXPECT_EQ(HashString("a\xE9"), 128 + 128 - 23);
    // Long texts wrap as 32-bit integers instead of overflowing.
    const std::string longText(100000, 'z');
    // Unsigned arithmetic wraps by definition, where a signed sum would be undefined on overflow.
    // The cast at the end reads the same bits as a signed value.
    uint32_t expected = 0;
    for (uint32_t i = 0; i < longText.size(); ++i) {
        expected += uint32_t('z') * i * i + 128u;
    }
    EXPECT_EQ(HashString(longText.c_str()), int32_t(expected));
}

TEST(WideCharacterTests, SkipOnlyBlanksAndKnowNumbers) {
    EXPECT_EQ(*SkipSpacesW(u"   x"), u'x');
    // A tab is not skipped; just the space character is.
    EXPECT_EQ(*SkipSpacesW(u"\tx"), u'\t');
    EXPECT_EQ(*SkipSpacesW(u"  "), 0);
    // The minus sign counts as part of a number, while plus and the decimal point do not.
    for (char16_t c : std::u16string(u"0123456789-")) {
        EXPECT_TRUE(IsNumberCharW(c));
    }
    for (char16_t c : std::u16string(u"+.aZ ")) {
        EXPECT_FALSE(IsNumberCharW(c));
    }
}
