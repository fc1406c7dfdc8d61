// Reading the data kit's description lines.
#include "tools/KitRecipeLines.h"

#include <cstdlib>
#include <sstream>

namespace datakit {

// Splits a description text into numbered lines and their fields, and offers the error text and
// the strict number parsing that readers of those lines need. Skipped lines still count, so an
// error names the line as an editor shows it.
std::vector<KitRecipeLine> ReadRecipeLines(const std::string& text) {
    std::vector<KitRecipeLine> lines;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        KitRecipeLine recipe{number, line, {}};
        std::istringstream fields(line);
        // An empty field between two separators is kept, but "a|b|" gives only two fields.
        std::string field;
        while (std::getline(fields, field, '|')) recipe.fields.push_back(field);
        lines.push_back(std::move(recipe));
    }
    return lines;
}

std::string BadRecipeLine(const std::string& what, const KitRecipeLine& line) {
    return "bad " + what + " line " + std::to_string(line.number) + ": " + line.text;
}

bool ParseWholeNumber(const std::string& field, int base, long long* out) {
    if (field.empty()) return false;
    char* end = nullptr;
    *out = std::strtoll(field.c_str(), &end, base);
    // For "12x" the answer is false, although *out already holds 12.
    return end != nullptr && *end == '\0';
}

}  // namespace datakit
