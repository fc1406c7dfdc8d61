// The shape every description file of the data kit shares: UTF-8 lines
// (LF or CR LF), '#' starting a comment line, fields separated by '|'.
#pragma once

#include <string>
#include <vector>

namespace datakit {

struct KitRecipeLine {
    int number = 0;  // 1-based, in the whole text
    std::string text;
    std::vector<std::string> fields;
};

// The lines that are neither empty nor comments.
std::vector<KitRecipeLine> ReadRecipeLines(const std::string& text);

// "bad <what> line <number>: <text>".
std::string BadRecipeLine(const std::string& what, const KitRecipeLine& line);

// A whole field as a number in the base; false for an empty field or one
// with characters after the number.
bool ParseWholeNumber(const std::string& field, int base, long long* out);

}  // namespace datakit
