// Fuzzes the text reader: any block is walked line by line, narrow and wide,
// with fields taken from each line; nothing reads or writes out of bounds and
// both walks end (they rewind after their last line).
#include "core/CTextParse.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CTextParse parse;
    parse.OpenFromMemory(data, size);
    char* line = nullptr;
    size_t lines = 0;
    while (parse.GetNextLine(&line)) {
        if (std::strlen(line) > CTextParse::kMaxNarrowLine || ++lines > size + 2) {
            std::abort();
        }
        (void)parse.GetField(int(lines % 5));
    }
    char16_t* wide = nullptr;
    lines = 0;
    while (parse.GetNextLineW(&wide)) {
        if (std::char_traits<char16_t>::length(wide) > CTextParse::kMaxWideLine || ++lines > size + 2) {
            std::abort();
        }
    }
    return 0;
}
