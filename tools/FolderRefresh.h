// Writing an output folder afresh: the files of one run of a writer replace
// those of the last run, and a file the last run wrote that this run does
// not write is removed. Files the writer never wrote (the program placed
// beside the data, saved settings, logs) are left alone.
#pragma once

#include <functional>
#include <string>

namespace datakit {

// The list of the files the last run wrote, kept in the output folder: one
// path a line, relative to the folder, with '/' between its parts.
constexpr const char* kWrittenFilesList = "datakit-files.txt";

// Writes into a fresh staging folder, and on success copies everything it
// wrote into `out`, removes the files of `out`'s old list that were not
// written again (with the folders they leave empty) and writes the new list.
// A list entry that is absolute or climbs out of the folder ("..") is
// ignored. On failure `out` is left as it was; false with the reason.
using FolderWriter = std::function<bool(const std::string& folder, std::string* error)>;
bool WriteFolderAfresh(const std::string& out, const FolderWriter& write, std::string* error);

}  // namespace datakit
