// Texture list lines and fields.
#include "resources/TextureList.h"

#include <cctype>
#include <cstdlib>

#include "core/Log.h"

namespace {

// A line with n bars gives n + 1 fields, so the result always holds at least one, even for an
// empty line; the caller relies on this when it reads the first field unchecked. The views point
// into the caller's line and own nothing.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t bar = line.find('|', start);
        fields.push_back(line.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) return fields;
        start = bar + 1;
    }
}

// The decimal value of an id field as atoi reads it; false when the field
// is not a number in 1..10000.
bool ParseId(std::string_view field, int& id) {
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
    long value = 0;
    size_t digits = 0;
    // The bound on value ends the loop before it can overflow: "99999999" stops at 99999, which
    // the range test below then refuses. Text after the digits is ignored, so "12abc" reads as 12.
    for (; i < field.size() && std::isdigit(static_cast<unsigned char>(field[i])) && value <= kTextureListMaxId; ++i, ++digits)
        value = value * 10 + (field[i] - '0');
    if (negative) value = -value;
    id = static_cast<int>(value);
    return digits > 0 && value >= 1 && value <= kTextureListMaxId;
}

}  // namespace

void ParseTextureListLine(const char* path, std::string_view line, int lineNumber, std::vector<TextureListEntry>& out) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> fields = SplitFields(line);
    // This test comes before the length check, so lines of other kinds are passed over without a
    // message however long they are.
    if (fields[0] != "set_texture") return;
    for (std::string_view f : fields) {
        if (f.size() > kTextureListFieldMax) {
            LogErrorMessage("Texture list %s line %d has a field longer than %d characters; skipped.", path,
                            lineNumber, static_cast<int>(kTextureListFieldMax));
            return;
        }
    }
    // A missing id becomes an empty field, which ParseId refuses, while a missing file is accepted
    // as an empty name.
    const std::string_view idField = fields.size() > 1 ? fields[1] : std::string_view{};
    const std::string_view file = fields.size() > 2 ? fields[2] : std::string_view{};
    int id = 0;
    if (!ParseId(idField, id)) {
        const std::string shown(idField);
        LogErrorMessage("Texture list %s line %d has a bad id \"%s\"; skipped.", path, lineNumber, shown.c_str());
        return;
    }
    out.push_back({id, std::string(file)});
}

std::vector<TextureListEntry> ParseTextureList(std::string_view text, const char* path) {
    std::vector<TextureListEntry> entries;
    size_t pos = 0;
    int lineNumber = 1;
    while (pos < text.size()) {
        size_t end = pos;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        ParseTextureListLine(path, text.substr(pos, end - pos), lineNumber++, entries);
        if (end < text.size() && text[end] == '\r') ++end;
        if (end < text.size() && text[end] == '\n') ++end;
        pos = end;
    }
    return entries;
}
