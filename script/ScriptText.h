// Small wide-text helpers of the script compiler and interpreter.
#pragma once

#include <cstddef>
#include <string>

namespace scripttext {

inline bool IsBlank(char16_t c) { return c == u' '; }
inline const char16_t* SkipBlanks(const char16_t* p) {
    while (*p == u' ') ++p;
    return p;
}
inline bool IsNumberChar(char16_t c) { return (c >= u'0' && c <= u'9') || c == u'-'; }
inline const char16_t* End(const char16_t* p) {
    while (*p) ++p;
    return p;
}
// True when the text starts with the ASCII word, without regard to case.
bool StartsWithNoCase(const char16_t* text, const char* word);
// The narrow (Windows-1252) form of [begin, end).
std::string Narrow(const char16_t* begin, const char16_t* end);
inline std::string Narrow(const char16_t* text) { return Narrow(text, End(text)); }
// The narrow form upper-cased (ASCII letters), cut to `max` characters.
std::string NarrowUpper(const char16_t* begin, const char16_t* end, size_t max = 31);
// Upper-cases ASCII letters of a narrow name in place and cuts it to `max`.
std::string UpperName(const char* name, size_t max = 31);

}  // namespace scripttext
