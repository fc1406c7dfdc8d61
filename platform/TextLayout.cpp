// One-pass line breaking.
#include "platform/TextLayout.h"

#include <algorithm>

namespace platform {
namespace {

// Breaks UTF-16 text into lines in one forward pass, recording each line's start, exclusive end
// and width. LayOutText resets the result and runs one Breaker, which emits the whole text as a
// single line or calls OneLine repeatedly, each call emitting a line and returning where the next
// starts. Offsets count 16-bit units, while widths are summed per code point from the caller's
// measure.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsLineFeed(char16_t c) { return c == u'\r' || c == u'\n'; }

// Breaks the text into lines; one object per layout.
class Breaker {
public:
    Breaker(std::u16string_view text, int width, uint32_t format, TextMeasure& measure, TextLayoutResult* out)
        : m_text(text), m_width(width), m_format(format), m_measure(measure), m_out(out) {
        m_blank = measure.Advance(u' ');
    }

    void Run() {
        if (m_text.empty()) return;
        if ((m_format & DT_SINGLELINE) != 0) {
            Emit(0, static_cast<int>(m_text.size()));
            return;
        }
        size_t pos = 0;
        while (pos < m_text.size()) pos = OneLine(pos);
    }

private:
    int AdvanceOf(uint32_t cp) {
        // A tab has a fixed width wherever it stands and does not run to a tab stop: with a blank
        // of 4, it is 32 or 4 wide.
        if (cp == u'\t') return (m_format & DT_EXPANDTABS) != 0 ? 8 * m_blank : m_blank;
        return m_measure.Advance(cp);
    }

    int WidthOf(int start, int end) {
        int width = 0;
        for (size_t i = static_cast<size_t>(start); i < static_cast<size_t>(end);) {
            int units = 1;
            width += AdvanceOf(CodePointAt(m_text, i, &units));
            i += static_cast<size_t>(units);
        }
        return width;
    }

    void Emit(int start, int end) {
        TextLine line;
        line.start = start;
        line.end = end;
        line.width = WidthOf(start, end);
        m_out->widest = std::max(m_out->widest, line.width);
        m_out->lines.push_back(line);
    }

    // Lays out the line starting at pos; returns where the next one starts.
    size_t OneLine(size_t pos) {
        const bool wrap = (m_format & DT_WORDBREAK) != 0;
        const size_t n = m_text.size();
        int x = 0;
        size_t runStart = 0, runEnd = 0;  // the last blank run after a word (runStart 0: none)
        size_t i = pos;
        while (i < n) {
            const char16_t c = m_text[i];
            if (IsLineFeed(c)) {
                Emit(static_cast<int>(pos), static_cast<int>(i));
                // A CR LF pair counts as one break. A break at the very end of the text adds no
                // empty line after it, because Run stops there.
                return i + (c == u'\r' && i + 1 < n && m_text[i + 1] == u'\n' ? 2 : 1);
            }
            int units = 1;
            const uint32_t cp = CodePointAt(m_text, i, &units);
            const int advance = AdvanceOf(cp);
            if (IsBlank(c)) {
                // Only a blank right after a non-blank opens a run, so blanks that lead a line are
                // no place to break.
                if (i > pos && !IsBlank(m_text[i - 1])) runStart = i;
            } else {
                if (runStart != 0 && IsBlank(m_text[i - 1])) runEnd = i;
                // Blanks never cause a wrap and may hang over the width. Requiring i > pos puts at
                // least one character on each line, so the layout advances even at width 0.
                if (wrap && i > pos && x + advance > m_width) return Wrap(pos, i, runStart, runEnd);
            }
            x += advance;
            i += static_cast<size_t>(units);
        }
        Emit(static_cast<int>(pos), static_cast<int>(n));
        return n;
    }

    // The character at i does not fit: break at the last blank run of the
    // line, or, inside a word longer than the line, right before i.
    size_t Wrap(size_t pos, size_t i, size_t runStart, size_t runEnd) {
        // The blanks at the break belong to neither line: "ab  cd" broken inside its second word
        // emits 0 to 2 and goes on at 4.
        if (runStart > pos && runEnd > runStart) {
            Emit(static_cast<int>(pos), static_cast<int>(runStart));
            return runEnd;
        }
        Emit(static_cast<int>(pos), static_cast<int>(i));
        return i;
    }

    std::u16string_view m_text;
    int m_width;
    uint32_t m_format;
    TextMeasure& m_measure;
    TextLayoutResult* m_out;
    int m_blank = 0;
};

}  // namespace

uint32_t CodePointAt(std::u16string_view text, size_t i, int* units) {
    *units = 1;
    const uint32_t c = text[i];
    // A surrogate without its partner falls through and is returned as it is, as one unit.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
        const uint32_t low = text[i + 1];
        if (low >= 0xDC00 && low <= 0xDFFF) {
            *units = 2;
            // Each half carries ten bits: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    return c;
}

void LayOutText(std::u16string_view text, int width, uint32_t format, TextMeasure& measure, TextLayoutResult* out) {
    out->lines.clear();
    out->widest = 0;
    Breaker(text, width, format, measure, out).Run();
}

}  // namespace platform
