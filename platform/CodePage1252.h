// Windows-1252, the narrow code page of the engine's text, to and from UTF-16
// (and UTF-8 for file names). A UTF-16 character without a 1252 byte becomes
// '?', as does an unpaired surrogate; a surrogate pair becomes one '?'.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The UTF-16 character of one narrow byte (every byte has one).
char16_t CodePage1252ToUnicode(unsigned char byte);
// The narrow byte of a UTF-16 character; '?' when it has none.
char UnicodeToCodePage1252(char16_t ch);

// Whole texts.
std::u16string NarrowToWide(std::string_view narrow);
std::string WideToNarrow(std::u16string_view wide);
// Narrow text as UTF-8 (for the names of real files).
std::string NarrowToUtf8(std::string_view narrow);

} // namespace platform
