// Line breaking with a deterministic measure: every character 10 pixels
// wide, a blank 10, control characters 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TextLayout.h"

namespace {

// Drives the line breaker with a measure of fixed widths, so that each expected break can be
// counted by hand. A helper lays out one text and reduces the result to character ranges, which a
// table compares with the expected ones. A second test looks at the pixel widths and at the two
// treatments of tabs.
class FixedMeasure : public platform::TextMeasure {
public:
    int Advance(uint32_t codePoint) override { return codePoint < 32 ? 0 : 10; }
};

// Offsets count UTF-16 units, so a surrogate pair takes two of them but is measured once, as one
// code point. Gaps between two ranges are the blanks or line feeds that belong to no line.
struct LayoutCase {
    const char* name;
    std::u16string text;
    int width;
    uint32_t format;
    std::vector<std::pair<int, int>> lines;  // [start, end) of each line
};

std::vector<std::pair<int, int>> Lines(const std::u16string& text, int width, uint32_t format) {
    FixedMeasure measure;
    platform::TextLayoutResult result;
    platform::LayOutText(text, width, format, measure, &result);
    std::vector<std::pair<int, int>> out;
    for (const platform::TextLine& line : result.lines) out.push_back({line.start, line.end});
    return out;
}

}  // namespace

TEST(TextLayout, BreaksLikeTheDesktopTextDrawing) {
    // In "aaa bbb ccc" at 75 the first seven characters take 70 and the next word would not fit,
    // so the line ends at 7 and the next starts at 8, past the blank. Blanks before a line feed
    // stay in their line even beyond the edge, unlike those at a wrap. A width of 0 still takes
    // one character a line, so the layout always moves on.
    const LayoutCase cases[] = {
        {"empty text has no line", u"", 100, DT_WORDBREAK, {}},
        {"fits on one line", u"aaa bbb", 70, DT_WORDBREAK, {{0, 7}}},
        {"wraps at the blank before the word", u"aaa bbb ccc", 75, DT_WORDBREAK, {{0, 7}, {8, 11}}},
        {"blanks at the wrap are dropped", u"aa    bb", 40, DT_WORDBREAK, {{0, 2}, {6, 8}}},
        {"leading blanks stay", u"  aa", 100, DT_WORDBREAK, {{0, 4}}},
        {"a long word breaks where it overflows", u"abcdefghij", 35, DT_WORDBREAK, {{0, 3}, {3, 6}, {6, 9}, {9, 10}}},
        {"a long word after a short one", u"ab cdefgh", 40, DT_WORDBREAK, {{0, 2}, {3, 7}, {7, 9}}},
        {"width 0 gives one character a line", u"abc", 0, DT_WORDBREAK, {{0, 1}, {1, 2}, {2, 3}}},
        {"CR LF, LF and CR all end a line", u"ab\r\ncd\ne\rf", 100, DT_WORDBREAK, {{0, 2}, {4, 6}, {7, 8}, {9, 10}}},
        {"a final line feed adds no line", u"ab\r\n", 100, DT_WORDBREAK, {{0, 2}}},
        {"empty lines between feeds count", u"a\r\n\r\nb", 100, DT_WORDBREAK, {{0, 1}, {3, 3}, {5, 6}}},
        {"without word break only feeds break", u"aaa bbb ccc\nd", 20, 0, {{0, 11}, {12, 13}}},
        {"a single line ignores feeds", u"a\nb c", 10, DT_SINGLELINE | DT_WORDBREAK, {{0, 5}}},
        {"a surrogate pair is never split", u"a\U0001F600b", 20, DT_WORDBREAK, {{0, 3}, {3, 4}}},
        {"blanks may hang past the edge", u"ab      \ncd", 20, DT_WORDBREAK, {{0, 8}, {9, 11}}},
    };
    for (const LayoutCase& c : cases) EXPECT_EQ(Lines(c.text, c.width, c.format), c.lines) << c.name;
}

TEST(TextLayout, WidthsAndTabs) {
    FixedMeasure measure;
    platform::TextLayoutResult result;
    platform::LayOutText(u"ab\tc\nabcdef", 1000, DT_WORDBREAK, measure, &result);
    ASSERT_EQ(result.lines.size(), 2u);
    // Four characters of 10. The measure itself gives a tab 0, so the layout must be asking for
    // the width of a blank instead.
    EXPECT_EQ(result.lines[0].width, 40);  // a tab is one blank
    EXPECT_EQ(result.widest, 60);
    platform::LayOutText(u"ab\tc", 1000, DT_WORDBREAK | DT_EXPANDTABS, measure, &result);
    // Two letters, eight blanks and one letter make 11 times 10. The tab adds a fixed eight
    // blanks; running to the next stop at column 8 would give 90. The reused result holds the new
    // lines, not the earlier ones.
    EXPECT_EQ(result.lines[0].width, 110);  // 8 blanks
}
