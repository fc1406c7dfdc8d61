// Field splitting, in-place replace, the class-id hash and wide-character
// tests.
#include "core/TextFields.h"

#include <cstring>

namespace {

// Removes every LF from a terminated text, in place.
void RemoveLineFeeds(char* text) {
    // The write position never passes the read position, so the text can be compacted within its
    // own buffer.
    char* out = text;
    for (const char* in = text; *in; ++in) {
        if (*in != '\n') {
            *out++ = *in;
        }
    }
    *out = '\0';
}

} // namespace

// Works in one pass with dest as the scratch buffer: counter is the number of the field being
// collected, and dest is emptied at each separator that does not end the wanted field. For "a,b,c"
// and n = 2, the first comma drops "a", and the second raises counter to 3 and returns "b".
bool GetDelimitedField(const char* text, int n, char separator, char* dest, size_t destSize) {
    if (dest == nullptr || destSize == 0) {
        return false;
    }
    dest[0] = '\0';
    if (text == nullptr) {
        return false;
    }
    size_t length = 0;
    int counter = 1;
    for (const char* p = text; *p; ++p) {
        if (*p == separator) {
            ++counter;
            // For n = 0 this never holds, since counter is at least 2 here, so the scan runs to
            // the end and leaves the last field in dest.
            if (counter == n + 1) {
                dest[length] = '\0';
                RemoveLineFeeds(dest);
                return true;
            }
            length = 0;
            dest[0] = '\0';
        } else if (length + 1 < destSize) {
            // Line feeds take up room here and are removed only afterwards, so a field cut to size
            // can end up shorter than destSize - 1.
            dest[length++] = *p;
            dest[length] = '\0';
        }
    }
    // The text ended before field n was reached, so what dest holds belongs to an earlier field
    // and is dropped.
    if (counter < n) {
        length = 0;
    }
    dest[length] = '\0';
    RemoveLineFeeds(dest);
    return false;
}

char* ReplaceAll(const char* search, const char* replacement, char* text, size_t capacity) {
    if (text == nullptr || search == nullptr || *search == '\0' || replacement == nullptr || capacity == 0) {
        return text;
    }
    const size_t searchLength = std::strlen(search);
    const size_t replacementLength = std::strlen(replacement);
    size_t length = strnlen(text, capacity - 1);
    // Ensures a terminator inside the buffer before strstr runs, even if the text came without
    // one.
    text[length] = '\0';
    char* from = text;
    while (char* hit = std::strstr(from, search)) {
        if (length - searchLength + replacementLength + 1 > capacity) {
            break;
        }
        // The tail moves first, with its terminator, because a longer replacement would otherwise
        // overwrite it. Replacing "%" by "100" in "x=%;" moves one character and the terminator
        // from index 3 to 5, and length goes from 4 to 6.
        const size_t tail = length - size_t(hit - text) - searchLength;
        std::memmove(hit + replacementLength, hit + searchLength, tail + 1);
        std::memcpy(hit, replacement, replacementLength);
        length = length - searchLength + replacementLength;
        // Continuing behind the inserted text lets replacing "a" by "aa" come to an end.
        from = hit + replacementLength;
    }
    return text;
}

std::string ReplaceAll(const std::string& search, const std::string& replacement, std::string text) {
    if (search.empty()) {
        return text;
    }
    size_t from = 0;
    while ((from = text.find(search, from)) != std::string::npos) {
        text.replace(from, search.size(), replacement);
        from += replacement.size();
    }
    return text;
}

int32_t HashString(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    uint32_t sum = 0;
    uint32_t i = 0;
    for (const char* p = text; *p; ++p, ++i) {
        // The cast gives the same hash on platforms where plain char is unsigned.
        const int32_t c = static_cast<signed char>(*p);
        // Position 0 multiplies its character by 0, so the first character does not affect the
        // hash. For "abc" the terms are 128, 98 + 128 and 396 + 128, together 878.
        sum += uint32_t(c) * i * i + 128u;
    }
    return static_cast<int32_t>(sum);
}

const char16_t* SkipSpacesW(const char16_t* text) {
    if (text == nullptr) {
        return nullptr;
    }
    while (*text == u' ') {
        ++text;
    }
    return text;
}

char16_t* SkipSpacesW(char16_t* text) {
    // The cast to const selects the other overload; without it this function would call itself
    // without end.
    return const_cast<char16_t*>(SkipSpacesW(static_cast<const char16_t*>(text)));
}

bool IsNumberCharW(char16_t ch) { return (ch >= u'0' && ch <= u'9') || ch == u'-'; }
