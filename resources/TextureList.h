// Parsing of the texture list ("data\textures.txt"): lines of
// "set_texture|<id>|<file>" giving fixed texture ids their files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TextureListEntry {
    int id = 0;
    std::string file;
};

// Longest field a line may hold; longer lines are refused.
constexpr size_t kTextureListFieldMax = 255;
// Fixed ids share the id space with on-demand ids, which start at 10001.
constexpr int kTextureListMaxId = 10000;

// Splits the text into lines (CR LF, LF or CR; the last line needs no end)
// and returns the entries of every line whose first field is exactly
// "set_texture". A line with a field over 255 characters, or whose id is not
// a number from 1 to 10000, is logged and skipped (the line names the
// list's `path` and the line number). Other lines are ignored.
std::vector<TextureListEntry> ParseTextureList(std::string_view text, const char* path = "data\\textures.txt");

// Parses one line of the list at `path` (without its line end; a trailing
// CR is dropped) and appends its entry when it is a valid "set_texture" line.
void ParseTextureListLine(const char* path, std::string_view line, int lineNumber, std::vector<TextureListEntry>& out);
