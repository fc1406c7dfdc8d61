// Small text functions: the field splitter, an in-place replace, the string
// hash of item classes and two wide-character tests of the script compiler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Copies field number n of the text (fields separated by `separator`,
// numbered from 1; 0 gives the last field) into dest, with every LF removed.
// True when the field is followed by a separator. A field number beyond the
// last field gives an empty text. dest receives at most destSize - 1
// characters (longer fields are cut) and is always terminated; a null text
// gives an empty field.
bool GetDelimitedField(const char* text, int n, char separator, char* dest, size_t destSize);

// Replaces every occurrence of search in the terminated text (capacity bytes
// in all) by replacement, never searching inside an inserted replacement.
// A replacement that would not fit stops the replacing there; the text stays
// terminated. An empty search changes nothing. Answers text.
char* ReplaceAll(const char* search, const char* replacement, char* text, size_t capacity);
std::string ReplaceAll(const std::string& search, const std::string& replacement, std::string text);

// The 32-bit class-id hash: the sum over positions i of c*i*i + 128, c the
// character as a signed 8-bit value, wrapping. "abc" gives 878, "" gives 0,
// null gives 0.
int32_t HashString(const char* text);

// First character that is not U+0020 (tabs are not skipped).
const char16_t* SkipSpacesW(const char16_t* text);
char16_t* SkipSpacesW(char16_t* text);
// '0'..'9' and '-'.
bool IsNumberCharW(char16_t ch);
