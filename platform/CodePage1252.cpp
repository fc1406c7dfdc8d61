// Windows-1252 tables and conversions to UTF-16 and UTF-8.
#include "platform/CodePage1252.h"

namespace platform {
namespace {

// UTF-16 of the bytes 0x80..0x9F; the five bytes Windows leaves undefined map
// to the C1 control of the same value, as the system conversion does.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Writes three bytes at most, which covers every value the code page maps to. For example, 0x20AC
// becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

char16_t CodePage1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return kHigh[byte - 0x80];
    }
    return char16_t(byte);
}

char UnicodeToCodePage1252(char16_t ch) {
    // Values from 0x80 to 0x9F are left to the table search: 0x81 is found there and maps to
    // itself, while 0x80 is not and becomes a question mark.
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) {
        return char(ch);
    }
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == ch) {
            // The table index gives the byte back: 0x2122 sits at index 25, so it becomes 0x99.
            return char(0x80 + i);
        }
    }
    return '?';
}

std::u16string NarrowToWide(std::string_view narrow) {
    std::u16string out;
    out.reserve(narrow.size());
    for (const char c : narrow) {
        out += CodePage1252ToUnicode(static_cast<unsigned char>(c));
    }
    return out;
}

std::string WideToNarrow(std::u16string_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        const char16_t c = wide[i];
        // A surrogate pair is one character and gives one question mark, not two. A lone surrogate
        // falls through to the lookup, which does not find it and also answers with a question
        // mark.
        if (IsHighSurrogate(c) && i + 1 < wide.size() && IsLowSurrogate(wide[i + 1])) {
            ++i;  // one character outside the code page
            out += '?';
            continue;
        }
        out += UnicodeToCodePage1252(c);
    }
    return out;
}

std::string NarrowToUtf8(std::string_view narrow) {
    std::string out;
    // Only a lower bound, since a byte of 0x80 or above grows to two or three bytes; the string
    // extends itself as needed.
    out.reserve(narrow.size());
    for (const char c : narrow) {
        AppendUtf8(out, CodePage1252ToUnicode(static_cast<unsigned char>(c)));
    }
    return out;
}

} // namespace platform
