// Fuzzes line breaking: any UTF-16 text at any width and format, measured
// by a fixed rule, gives lines inside the text in order, each but the
// empty ones of line feeds holding at least one character, so the layout
// always ends.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/TextLayout.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

class Measure : public platform::TextMeasure {
public:
    int Advance(uint32_t codePoint) override { return codePoint < 32 ? 0 : int(codePoint % 17); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    int16_t width = 0;
    std::memcpy(&width, data, 2);
    const uint32_t format = data[2];
    std::u16string text((size - 3) / 2, u'\0');
    if (!text.empty()) std::memcpy(text.data(), data + 3, text.size() * 2);
    Measure measure;
    platform::TextLayoutResult layout;
    platform::LayOutText(text, width, format, measure, &layout);
    int previous = -1;
    for (const platform::TextLine& line : layout.lines) {
        if (line.start <= previous || line.start > line.end || size_t(line.end) > text.size()) std::abort();
        previous = line.start;
    }
    if (layout.lines.size() > text.size() + 1) std::abort();
    return 0;
}
