// Small wide-text helpers of the script compiler and interpreter.
#include "script/ScriptText.h"

#include "core/Uni.h"

namespace scripttext {

// The end of the text needs no test of its own: its zero matches no letter of the word, so a
// shorter text fails there and nothing past it is read. An empty word matches every text.
bool StartsWithNoCase(const char16_t* text, const char* word) {
    for (; *word; ++word, ++text) {
        char16_t c = *text;
        if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
        char w = *word;
        if (w >= 'a' && w <= 'z') w = char(w - 'a' + 'A');
        if (c != char16_t(static_cast<unsigned char>(w))) return false;
    }
    return true;
}

std::string Narrow(const char16_t* begin, const char16_t* end) {
    std::string out;
    out.reserve(size_t(end - begin));
    bool ascii = true;
    for (const char16_t* p = begin; p < end; ++p)
        if (*p >= 0x80) ascii = false;
    // Codes below 0x80 are the same in Windows-1252, so plain narrowing is exact; a single higher
    // code sends the whole text through ToNarrow.
    if (ascii) {
        for (const char16_t* p = begin; p < end; ++p) out.push_back(char(*p));
        return out;
    }
    return ToNarrow(std::u16string(begin, end));
}

std::string NarrowUpper(const char16_t* begin, const char16_t* end, size_t max) {
    std::string s = Narrow(begin, end);
    return UpperName(s.c_str(), max);
}

std::string UpperName(const char* name, size_t max) {
    std::string s;
    // A null name gives an empty string.
    for (; name && *name && s.size() < max; ++name) {
        char c = *name;
        s.push_back((c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c);
    }
    return s;
}

}  // namespace scripttext
