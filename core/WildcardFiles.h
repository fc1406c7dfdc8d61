// Enumerating the plain files of one folder that match a wildcard pattern
// ('*' and '?', without regard to case). The working folder is never
// changed: the answered names are without folder, so the caller opens
// folder + name (for example "data\" + "trees.ent").
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The next matching plain file of the folder, sorted by name without regard
// to case. True with the name in dest (cut to destSize - 1); false when none
// is left, which also ends the enumeration. Only one enumeration runs at a
// time: call until false before starting another (the folder and pattern of
// later calls are ignored while one runs). A missing folder answers false at
// once and logs "Error switching to dir %s, aborting wildcard delete command.".
bool GetNextWildcardFile(const char* folder, const char* pattern, char* dest, size_t destSize);

// All matching plain files at once, sorted the same way; empty for a missing
// folder (logged as above).
std::vector<std::string> ListWildcardFiles(const char* folder, const char* pattern);

// Windows-style wildcard match of a name, without regard to case.
bool WildcardMatch(const char* pattern, const char* name);
